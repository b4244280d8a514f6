#!/usr/bin/env bash
# Runs a test program on an X server of its own that openbox manages: stacking
# and focus are the window manager's to decide, and the shared test display has
# none. The program waits for the manager itself (TOLM_TEST_WINDOW_MANAGER).
# Usage: with-window-manager.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ -z "${TOLM_TEST_WINDOW_MANAGER:-}" ]; then
  export TOLM_TEST_WINDOW_MANAGER=1
  exec "$(dirname "$0")/../../Tools/with-private-session.sh" "$0" "$@"
fi
openbox --sm-disable &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT
"$@"
