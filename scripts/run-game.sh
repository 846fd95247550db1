#!/usr/bin/env bash
# The main job: set up, build, and run the simulated game with the plug-in on
# its default world. Without options it plays the default session script
# (game/scripts/show-editor.txt: F7 shows the editor, a screenshot is kept);
# options go to the game (--help lists them). Its game folder is
# build/game-folder (exports and screenshots land there); the plug-in's log
# and the host's own (skse64.log) go to
# $HOME/Documents/My Games/Skyrim Special Edition/SKSE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -- vtl_runtime
# Without options it plays the default session script.
[ $# -gt 0 ] || set -- --script "$root/game/scripts/show-editor.txt"
"$root/build/bin/vantorel_game" "$@"
echo "log: $HOME/Documents/My Games/Skyrim Special Edition/SKSE/Vantorel.log"
echo "host log: $HOME/Documents/My Games/Skyrim Special Edition/SKSE/skse64.log"
