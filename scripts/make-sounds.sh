#!/usr/bin/env bash
# Synthesises the game's sounds with sox into assets/Audio/ (mono 22050 Hz Ogg Vorbis).
# Not run by the build: run it by hand after changing a sound, then commit the files.
#   scripts/make-sounds.sh [output-dir]
set -euo pipefail

command -v sox >/dev/null || { echo "sox is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/assets/Audio}"
RATE=22050
QUALITY=3 # Vorbis quality: small files, no audible artefacts on these soft tones
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

SOX=(sox -V1 --no-dither)
FMT=(-r "$RATE" -c 1 -b 16)

# calc EXPR : floating-point arithmetic.
calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }

# note FILE START LENGTH WAVE PITCH VOLUME ATTACK RELEASE
# One tone placed at START seconds: PITCH in semitones from A4 (sox's %n), attack and release fades.
note() {
    local file=$1 start=$2 length=$3 wave=$4 pitch=$5 volume=$6 attack=$7 release=$8
    "${SOX[@]}" -n "${FMT[@]}" "$file" synth "$length" "$wave" "%$pitch" \
        fade q "$attack" "$length" "$release" vol "$volume" pad "$start"
}

# mix OUT FILE... : sums the inputs without sox's automatic 1/n scaling.
mix() {
    local out=$1
    shift
    local args=()
    for f in "$@"; do args+=(-v 1 "$f"); done
    if [ $# -eq 1 ]; then cp "$1" "$out"; else "${SOX[@]}" -m "${args[@]}" "$out"; fi
}

# encode IN NAME PEAK_DB : normalises the peak to PEAK_DB dBFS and writes NAME.ogg.
encode() {
    "${SOX[@]}" "$1" -C "$QUALITY" "$OUT/$2.ogg" gain -n "$3"
}

# ---- BGM: a calm 12 s loop, I-vi-IV-V in C at 80 beats per minute ----
# Soft sine pads, a sine bass and a quiet plucked arpeggio; the reverb tail past the loop end is
# folded back onto the start so the loop has no seam.
make_bgm() {
    local dir="$WORK/bgm" beat=0.75 bar=3 loop=12
    mkdir -p "$dir"
    # chord tones per bar: pad voices | bass | arpeggio (four quarter notes)
    local chords=(
        "-9 -5 -2|-21|3 7 10 7"     # C:  C4 E4 G4 | C3 | C5 E5 G5 E5
        "-12 -9 -5|-24|0 3 7 3"     # Am: A3 C4 E4 | A2 | A4 C5 E5 C5
        "-12 -9 -4|-28|0 3 8 3"     # F:  A3 C4 F4 | F2 | A4 C5 F5 C5
        "-14 -10 -7|-26|-2 2 5 2"   # G:  G3 B3 D4 | G2 | G4 B4 D5 B4
    )
    local files=() i=0 n=0
    for chord in "${chords[@]}"; do
        IFS='|' read -r pads bass arp <<<"$chord"
        local start
        start=$(calc "$i * $bar")
        for p in $pads; do
            note "$dir/n$n.wav" "$start" 3.6 sine "$p" 0.10 0.5 1.6
            files+=("$dir/n$n.wav"); n=$((n + 1))
        done
        note "$dir/n$n.wav" "$start" 3.2 sine "$bass" 0.16 0.08 1.4
        files+=("$dir/n$n.wav"); n=$((n + 1))
        local j=0
        for p in $arp; do
            local at
            at=$(calc "$start + $j * $beat")
            "${SOX[@]}" -n "${FMT[@]}" "$dir/n$n.wav" synth 1.4 pluck "%$p" \
                fade q 0.005 1.4 1.2 vol 0.07 pad "$at"
            files+=("$dir/n$n.wav"); n=$((n + 1)); j=$((j + 1))
        done
        i=$((i + 1))
    done
    mix "$dir/dry.wav" "${files[@]}"
    "${SOX[@]}" "$dir/dry.wav" "$dir/wet.wav" pad 0 3 reverb 40 50 60 trim 0 "$((loop + 3))"
    "${SOX[@]}" "$dir/wet.wav" "$dir/body.wav" trim 0 "$loop"
    "${SOX[@]}" "$dir/wet.wav" "$dir/tail.wav" trim "$loop"
    mix "$dir/loop.wav" "$dir/body.wav" "$dir/tail.wav"
    encode "$dir/loop.wav" BGM -14
}

# ---- Wrong: a soft low "bonk", a falling sine with a quiet octave ----
make_wrong() {
    local dir="$WORK/wrong"
    mkdir -p "$dir"
    "${SOX[@]}" -n "${FMT[@]}" "$dir/a.wav" synth 0.32 sine 220/110 fade q 0.006 0.32 0.28 vol 0.5
    "${SOX[@]}" -n "${FMT[@]}" "$dir/b.wav" synth 0.22 triangle 110/70 fade q 0.006 0.22 0.2 vol 0.25
    mix "$dir/mix.wav" "$dir/a.wav" "$dir/b.wav"
    "${SOX[@]}" "$dir/mix.wav" "$dir/out.wav" highpass 40 lowpass 900 pad 0 0.05
    encode "$dir/out.wav" Wrong -12
}

# ---- Right: a bright rising three-note chime (C6 E6 G6) with a soft octave shimmer ----
make_right() {
    local dir="$WORK/right" n=0 files=()
    mkdir -p "$dir"
    local i=0
    for p in 15 19 22; do
        local at
        at=$(calc "$i * 0.09")
        note "$dir/n$n.wav" "$at" 0.7 sine "$p" 0.30 0.004 0.62
        files+=("$dir/n$n.wav"); n=$((n + 1))
        note "$dir/n$n.wav" "$at" 0.45 sine "$((p + 12))" 0.06 0.004 0.42
        files+=("$dir/n$n.wav"); n=$((n + 1))
        i=$((i + 1))
    done
    mix "$dir/mix.wav" "${files[@]}"
    "${SOX[@]}" "$dir/mix.wav" "$dir/out.wav" reverb 25 50 40 pad 0 0.1 trim 0 1.0 fade q 0 1.0 0.15
    encode "$dir/out.wav" Right -8
}

# ---- GetCoin: a quick two-note blip (B5 then E6) with a sparkle on top ----
make_coin() {
    local dir="$WORK/coin"
    mkdir -p "$dir"
    note "$dir/a.wav" 0 0.09 triangle 14 0.25 0.003 0.02
    note "$dir/b.wav" 0.07 0.38 triangle 19 0.25 0.003 0.34
    note "$dir/c.wav" 0.07 0.30 sine 31 0.06 0.003 0.28
    note "$dir/d.wav" 0.12 0.22 sine 38 0.04 0.003 0.2
    mix "$dir/mix.wav" "$dir/a.wav" "$dir/b.wav" "$dir/c.wav" "$dir/d.wav"
    "${SOX[@]}" "$dir/mix.wav" "$dir/out.wav" lowpass 7000 pad 0 0.03
    encode "$dir/out.wav" GetCoin -9
}

# ---- PrizeWheel: four soft wooden ticks in 0.5 s, each over before the next, so it loops cleanly ----
make_wheel() {
    local dir="$WORK/wheel" files=() i=0
    mkdir -p "$dir"
    for p in 27 24 27 24; do
        local at
        at=$(calc "$i * 0.125")
        "${SOX[@]}" -n "${FMT[@]}" "$dir/t$i.wav" synth 0.05 sine "%$p" fade q 0.001 0.05 0.045 vol 0.4 pad "$at"
        files+=("$dir/t$i.wav")
        i=$((i + 1))
    done
    mix "$dir/mix.wav" "${files[@]}"
    "${SOX[@]}" "$dir/mix.wav" "$dir/out.wav" pad 0 0.5 trim 0 0.5
    encode "$dir/out.wav" PrizeWheel -14
}

make_bgm
make_wrong
make_right
make_coin
make_wheel

for f in BGM Wrong Right GetCoin PrizeWheel; do
    printf '%-11s %s\n' "$f" "$(soxi -d "$OUT/$f.ogg")"
done
