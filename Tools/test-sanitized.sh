#!/usr/bin/env bash
# Builds the headless test programs with AddressSanitizer and UBSan in a second
# build folder and runs them (the "unit" tests). Any report fails the run.
# Run after ./test.sh, which installs what the build needs.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TOLM_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"

# Leak reports stay on; GLib's type system and caches hold memory until exit on
# purpose, and Tools/lsan-suppressions.txt names those.
# intercept_tls_get_addr=0: the leak checker misreads the thread-local blocks of
# modules loaded later (GIO's TLS module, for libsoup's HTTPS) under this glibc
# and crashes on exit ("Tracer caught signal 11") after any test that used HTTPS.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$ROOT/Tools/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Debug keeps the scheduler's main-thread check on and compiles quickest.
args=(-S "$ROOT" -B "$BUILD_DIR" -DTOLM_SANITIZE=ON -DTOLM_WERROR=ON -DTOLM_BUILD_BENCHMARKS=OFF)
[ -f "$BUILD_DIR/CMakeCache.txt" ] || args+=(-DCMAKE_BUILD_TYPE=Debug)
cmake "${args[@]}"
cmake --build "$BUILD_DIR" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target tolm_unit_tests
exec ctest --test-dir "$BUILD_DIR" --output-on-failure -L unit -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
