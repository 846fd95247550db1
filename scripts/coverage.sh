#!/usr/bin/env bash
# Line coverage of src/, folder by folder (gcovr): a build with gcov's counts
# in build-coverage/, then the whole test suite, then the soak alone:
#   scripts/coverage.sh
# VTL_SOAK_SEED (default 1) and VTL_SOAK_STEPS (default 3000) choose the
# soak's run. Each part's report lands in build-coverage/coverage-*.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-coverage"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" -DVTL_COVERAGE=ON -DVTL_BENCH=OFF

# The lines of src/ each folder holds with its sub-folders and those that
# ran, from gcovr's summary of every file; and the editor's windows with the
# record writers together.
report() {
  local name=$1
  gcovr --root "$root" --object-directory "$build" --filter "$root/src/" --json-summary "$build/coverage-$name.json" >/dev/null
  python3 - "$build/coverage-$name.json" "$name" <<'PY' | tee "$build/coverage-$name.txt"
import json, os, sys
files = json.load(open(sys.argv[1]))["files"]
folders = {}
for f in files:
    folder = os.path.dirname(f["filename"]) or "."
    keys = {"src (all)"}
    while folder not in ("", ".", "src"):
        keys.add(folder)
        folder = os.path.dirname(folder)
    if keys & {"src/Gui", "src/Serialization"}:
        keys.add("src/Gui + src/Serialization")
    for key in keys:
        total, covered = folders.get(key, (0, 0))
        folders[key] = (total + f["line_total"], covered + f["line_covered"])
print(f"line coverage, {sys.argv[2]}:")
for folder in sorted(folders):
    total, covered = folders[folder]
    print(f"  {folder:<28} {covered:>6} / {total:<6} {100.0 * covered / max(total, 1):5.1f} %")
PY
}

find "$build" -name '*.gcda' -delete
rm -rf "$build/test-tmp"
# A failing test still leaves its counts; the run fails at the end.
suite=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || suite=$?
report suite

find "$build" -name '*.gcda' -delete
mkdir -p "$build/test-tmp"
TMPDIR="$build/test-tmp" "$build/bin/vtl_soak" --seed "${VTL_SOAK_SEED:-1}" --steps "${VTL_SOAK_STEPS:-3000}"
report soak
exit "$suite"
