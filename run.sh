#!/usr/bin/env bash
# Installs what is missing, builds, and runs the newest runnable deliverable:
# today the preview host, which renders a Markdown file into a self-contained
# MHTML page (the sample project's README when no path is given).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/Tools/setup.sh"

[ "$#" -gt 0 ] || set -- "$ROOT/Resources/SampleProject/README.md"
mkdir -p "$BUILD_DIR/previews"
for file in "$@"; do
  out="$BUILD_DIR/previews/$(basename "$file").mhtml"
  "$BUILD_DIR/bin/tolm-markdown-preview" "$file" "$out"
  echo "Preview of $file written to $out (open it in Chromium)"
done
