#!/usr/bin/env bash
# Writes the NIF files the project ships, as the plug-in saves them from the
# default world: game/data/Meshes/Lantern.nif and Shrine.nif, and the NIF
# fuzz target's seeds in tests/fuzz/corpus/nif_file, with the seed that the
# root-parent test saves from a graph of its own. Run it after a change to
# the file format (with a new version in game/include/game/NifFormat.h) or
# to the default world's shrine, then commit what it wrote:
#   scripts/write-nifs.sh [BUILD_DIR]   (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
"$root/scripts/build.sh" "$build" -- vtl_write_nifs vtl_scene_tests
"$build/bin/vtl_write_nifs" "$root"
VTL_WRITE_CORPUS=1 "$build/bin/vtl_scene_tests" --gtest_brief=1 \
  --gtest_filter=RootParentLink.TheFuzzCorpusHoldsThePanelsFile
