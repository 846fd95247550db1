#!/usr/bin/env bash
# Set up, build and run the test suite: a plain build, every target built in
# Release (compile and link only: -O3 brings warnings of its own), then one under
# AddressSanitizer with UndefinedBehaviorSanitizer, then the tests that run
# threads (label "tsan") under ThreadSanitizer, the soak for a bounded time
# under each of the two (scripts/soak.sh), then each fuzz target for a
# bounded time from its corpus (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build"
rm -rf "$root/build/test-tmp"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

"$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release

"$root/scripts/build.sh" "$root/build-asan" -DVTL_SANITIZE=ON -DVTL_BENCH=OFF
rm -rf "$root/build-asan/test-tmp"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
"$root/scripts/soak.sh" "$root/build-asan"

"$root/scripts/build.sh" "$root/build-tsan" -DVTL_TSAN=ON -DVTL_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" -L tsan --output-on-failure -j "$jobs"
"$root/scripts/soak.sh" "$root/build-tsan"

"$root/scripts/fuzz.sh"
