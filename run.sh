#!/usr/bin/env bash
# Installs what is missing, builds, and opens the application: the sample
# project's README when no path is given, else the given files and folders.
#
#   ./run.sh [FILE|FOLDER]...            opens them in Tolm Markdown
#   ./run.sh --preview [FILE]...         writes the preview plug-in's page of each
#                                        file as MHTML (open it in Chromium)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
preview=false
if [ "${1:-}" = "--preview" ]; then
  preview=true
  shift
fi
source "$ROOT/Tools/setup.sh"

[ "$#" -gt 0 ] || set -- "$ROOT/Resources/SampleProject/README.md"
if ! $preview; then
  exec "$BUILD_DIR/bin/tolm-markdown" "$@"
fi
mkdir -p "$BUILD_DIR/previews"
for file in "$@"; do
  out="$BUILD_DIR/previews/$(basename "$file").mhtml"
  "$BUILD_DIR/bin/tolm-markdown-preview" "$file" "$out"
  echo "Preview of $file written to $out (open it in Chromium)"
done
