#!/usr/bin/env bash
# Builds the renderMarkdown fuzzer with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs it.
# Usage: Fuzz/run.sh [SECONDS [LIBFUZZER FLAGS...]] (default 300 s); later flags
# win, e.g. -len_control=0 to try long inputs at once. The corpus grows in
# build-fuzz/corpus/; crashing, leaking and slow inputs land in build-fuzz/findings/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
SECONDS_TO_RUN="${1:-300}"
shift $(( $# > 0 ? 1 : 0 ))

# The libFuzzer runtime ships in clang's compiler-rt package.
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed'; then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev
fi
[ -d "$ROOT/node_modules" ] || (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLM_BUILD_FUZZERS=ON -DTOLM_BUILD_TESTS=OFF -DTOLM_BUILD_BENCHMARKS=OFF -DTOLM_WERROR=OFF
fi
cmake --build "$BUILD" --target tolm_render_fuzzer -j 3

mkdir -p "$BUILD/corpus" "$BUILD/findings"
# With -jobs, libFuzzer writes fuzz-N.log into the working folder.
cd "$BUILD"
exec "$BUILD/bin/tolm_render_fuzzer" "$BUILD/corpus" "$ROOT/Fuzz/seeds" \
  -dict="$ROOT/Fuzz/markdown.dict" -artifact_prefix="$BUILD/findings/" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$@"
