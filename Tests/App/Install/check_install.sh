#!/bin/sh
# Installs the build into a temporary prefix, as `cmake --install` does for a
# user, and checks what a GNOME desktop reads there: every file in place, the
# desktop files and the MIME entry valid, and the AppStream metainfo valid but
# for the one warning the application id gives (it is not three-part
# reverse-DNS, and stays as it is so the shell matches windows to it).
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for file in \
    bin/tolm-markdown \
    share/applications/app.tolmmarkdown.desktop \
    share/metainfo/app.tolmmarkdown.metainfo.xml \
    share/icons/hicolor/scalable/apps/app.tolmmarkdown.svg \
    share/icons/hicolor/symbolic/apps/app.tolmmarkdown-symbolic.svg \
    share/mime/packages/app.tolmmarkdown.xml; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

for desktop in "$prefix"/share/applications/*.desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
done

# A MIME package is XML that update-mime-database reads.
if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
    grep -q '\*\.mdown' "$prefix/share/mime/globs2" || fail "the *.mdown glob is not registered"
fi

report=$(appstreamcli validate --no-net --no-color "$prefix/share/metainfo/app.tolmmarkdown.metainfo.xml" || true)
echo "$report"
# Errors and warnings ("E:" and "W:" lines) other than the accepted one fail.
unexpected=$(echo "$report" | grep -E '^[EW]: ' | grep -v ': cid-desktopapp-is-not-rdns ' || true)
[ -z "$unexpected" ] || fail "appstreamcli: $unexpected"

# What a software centre shows of the program.
for tag in '<id>app.tolmmarkdown</id>' '<name>' '<summary>' '<description>' \
    '<launchable type="desktop-id">app.tolmmarkdown.desktop</launchable>' '<content_rating' '<release '; do
    grep -q "$tag" "$prefix/share/metainfo/app.tolmmarkdown.metainfo.xml" || fail "metainfo lacks $tag"
done

exit $failed
