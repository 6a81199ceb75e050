#!/usr/bin/env bash
# Makes the screenshots of docs/screens/: the erase game's first level and its result, headless, on a 9:16 and a
# 20:9 phone in English, Chinese and Japanese. Needs a built game (scripts/build.sh default).
set -euo pipefail
cd "$(dirname "$0")/.."
game=./build/default/src/quenbrollet
out=docs/screens
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

for size in 1080x1920 1080x2400; do
    width=${size%x*}
    height=${size#*x}
    # The level's picture is centred on the screen: on a screen narrower than 9:16 the canvas is taller than 1920
    # units, and the stroke over the picture moves down by half the extra height.
    python3 - "$width" "$height" tests/fixtures/input/win-level-1.json "$work/win-$size.json" <<'EOF'
import json, sys
width, height = int(sys.argv[1]), int(sys.argv[2])
canvas_height = max(1920.0, 1080.0 * height / width)
shift = (canvas_height - 1920.0) / 2
script = json.load(open(sys.argv[3]))
for event in script["events"]:
    if "y" in event:
        event["y"] += shift
json.dump(script, open(sys.argv[4], "w"))
EOF
    for lang in en zh ja; do
        rm -rf "$work/data"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --window "$size" --frames 250 --lang "$lang" \
            --data-dir "$work/data" --input "$work/win-$size.json" \
            --screenshot-at "28:$out/game-$lang-$size.png" --screenshot-at "250:$out/result-$lang-$size.png" \
            >"$work/log.txt" 2>&1 || {
            cat "$work/log.txt"
            exit 1
        }
    done
done
ls -l "$out"
