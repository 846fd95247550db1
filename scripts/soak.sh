#!/usr/bin/env bash
# Runs the soak (tests/soak: the game with the plug-in on its threads, every
# panel worked at random) of one build folder for a bounded time:
#   scripts/soak.sh BUILD_DIR
# VTL_SOAK_SECONDS (default 60) is the run's time, VTL_SOAK_SEED its seed
# (default: one drawn and printed). A sanitizer stops at its first report;
# the run then names its seed and step, and fails.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/soak.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=${VTL_SOAK_SECONDS:-60}
seed=${VTL_SOAK_SEED:-$(( (RANDOM << 15 | RANDOM) + 1 ))}

symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
sanitizer_options=${symbolizer:+:external_symbolizer_path=$symbolizer}

mkdir -p "$build/test-tmp"
echo "soaking $(basename "$build") for ${seconds}s, --seed $seed"
TMPDIR="$build/test-tmp" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1$sanitizer_options \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1$sanitizer_options \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1$sanitizer_options \
  "$build/bin/vtl_soak" --seed "$seed" --seconds "$seconds"
