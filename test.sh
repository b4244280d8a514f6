#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. GUI tests run under
# Xvfb with a private D-Bus session when there is no display.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Developers' and CI's builds treat warnings as errors; a packager's does not.
TOLM_CONFIGURE_ARGS=(-DTOLM_WERROR=ON)
source "$ROOT/Tools/setup.sh"

# No retry: a test that fails once shows, to be mended rather than hidden.
ctest_cmd=(ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$ROOT/Tools/with-private-session.sh" "${ctest_cmd[@]}"
fi
exec "${ctest_cmd[@]}"
