#!/usr/bin/env bash
# Runs a program on an X server and a D-Bus session of its own, with a runtime
# folder of its own. The session's document portal mounts its file system in
# the runtime folder; without one it falls back to ~/.cache/doc, which every
# session of the user shares. A portal that finds that mount left dead by
# another session waits for it forever, holding the program's output open.
# Usage: with-private-session.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
runtime="$(mktemp -d "${TMPDIR:-/tmp}/tolm-session.XXXXXX")"
cleanup() {
  # The portal leaves with its bus; should it not have yet, its mount is
  # detached first so that nothing below is removed through it.
  if mountpoint -q "$runtime/doc" 2>/dev/null; then
    fusermount3 -u -z "$runtime/doc" 2>/dev/null || umount -l "$runtime/doc" 2>/dev/null || true
  fi
  rm -rf --one-file-system "$runtime" 2>/dev/null || true
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime"
xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$@"
