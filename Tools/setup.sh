#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and builds into build/.
# Sourced by test.sh and run.sh; quick when nothing changed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TOLM_BUILD_DIR:-$ROOT/build}"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_debian_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -Ev '^\s*(#|$)' "$ROOT/Tools/debian-packages.txt")
  # npm comes with Node.js from whichever source the machine uses; only a
  # machine without it gets Debian's.
  command -v npm >/dev/null 2>&1 || wanted+=(nodejs npm)
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

install_page_scripts() {
  local stamp="$ROOT/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$ROOT/package-lock.json" -nt "$stamp" ]; then
    (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# Configures every time: cheap when nothing changed, and a configure step that
# failed before (leaving CMakeCache.txt behind) runs again. The build type is
# chosen only for a new build folder, so one chosen by hand stays.
# TOLM_CONFIGURE_ARGS (an array set by the caller) adds options.
build() {
  local args=(-S "$ROOT" -B "$BUILD_DIR")
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    # Several work trees rebuild the same sources; ccache, where present, shares them.
    if command -v ccache >/dev/null 2>&1; then
      args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
  fi
  cmake "${args[@]}" ${TOLM_CONFIGURE_ARGS[@]+"${TOLM_CONFIGURE_ARGS[@]}"}
  cmake --build "$BUILD_DIR" -j "${TOLM_BUILD_JOBS:-$(nproc)}"
}

install_debian_packages
install_page_scripts
build
