#!/usr/bin/env bash
# Builds the fuzz targets with clang 16 (libFuzzer, ASan, UBSan) in
# build-fuzz/ and runs each for a bounded time from its corpus:
#   scripts/fuzz.sh [TARGET...]
# VTL_FUZZ_SECONDS (default 20) is each target's time, VTL_FUZZ_SEED its seed
# (default: one drawn and printed), VTL_FUZZ_JOBS the build's jobs (default:
# all cores). New inputs go to build-fuzz/fuzz/TARGET/corpus; an input that
# finds a fault is saved in build-fuzz/fuzz/TARGET/ and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${VTL_FUZZ_SECONDS:-20}

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTL_FUZZ=ON >/dev/null
mapfile -t targets < <(if [ $# -gt 0 ]; then printf '%s\n' "$@"; else cat "$build/fuzz-targets.txt"; fi)
names=()
for target in "${targets[@]}"; do
  names+=(--target "vtl_fuzz_$target")
done
cmake --build "$build" -j "${VTL_FUZZ_JOBS:-$(nproc)}" "${names[@]}"

# Stack traces name functions when a symbolizer is at hand.
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
sanitizer_options=${symbolizer:+:external_symbolizer_path=$symbolizer}

failed=()
for target in "${targets[@]}"; do
  out="$build/fuzz/$target"
  mkdir -p "$out/corpus" "$build/test-tmp"
  seed=${VTL_FUZZ_SEED:-$(( (RANDOM << 15 | RANDOM) + 1 ))}
  dict=()
  [ -f "$root/tests/fuzz/$target.dict" ] && dict=(-dict="$root/tests/fuzz/$target.dict")
  echo "fuzzing $target for ${seconds}s, -seed=$seed"
  # New inputs land in the first folder (the build's), never among the seeds.
  if ! TMPDIR="$build/test-tmp" ASAN_OPTIONS=detect_leaks=1:abort_on_error=0$sanitizer_options \
      UBSAN_OPTIONS=print_stacktrace=1$sanitizer_options \
      "$build/bin/vtl_fuzz_$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 "${dict[@]}" -artifact_prefix="$out/" "$out/corpus" "$root/tests/fuzz/corpus/$target" \
      >"$out/log.txt" 2>&1; then
    tail -n 60 "$out/log.txt"
    echo "fuzzing $target found a fault (-seed=$seed); the input is in $out/"
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units' "$out/log.txt" | sed "s/^/$target /"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "faults found by: ${failed[*]}"
  exit 1
fi
