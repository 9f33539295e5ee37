#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png from the real program: starts it on its own X
# server, types 100 and 41 as a user would, presses the compute button and
# captures the window.
set -euo pipefail
cd "$(dirname "$0")/.."

# Built once, then the rest runs on an X server of its own.
if [[ ${QUORRIN_XVFB_FOR:-} != tools/screenshot.sh ]]; then
    tools/install-deps.sh xdotool imagemagick
    cmake --preset release
    cmake --build --preset release --target quorrin quorrin-control-rect
    QUORRIN_XVFB_SCREEN=640x480x24 exec tools/run-under-xvfb.sh tools/screenshot.sh
fi

build/release/app/quorrin &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

# look CONTROL [FORMAT]: the control's pixels on the screen, summed up by
# ImageMagick's FORMAT (default: a digest). Places come from the window's own
# table (ui/layout.h).
look() {
    local x y width height
    read -r x y width height < <(build/release/tools/quorrin-control-rect "$1")
    import -window "$window" -crop "${width}x${height}+${x}+${y}" +repage -format "${2:-%#}" info:
}
# wait_for WHAT COMMAND...: runs COMMAND until it succeeds, for up to 60 s.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 600); do
        "$@" && return 0
        kill -0 "$program" 2>/dev/null || { echo "the program ended before $what" >&2; exit 1; }
        sleep 0.1
    done
    echo "$what did not happen within 60 s" >&2
    exit 1
}

window=
found() { window=$(xdotool search --onlyvisible --name '^Quorrin$' 2>/dev/null | head -n 1) && [[ -n $window ]]; }
wait_for "the window's appearing" found
# Drawn once its button is: the unpainted window is a single colour.
drawn() { [[ $(look Command1 '%k') -gt 1 ]]; }
wait_for "the window's first paint" drawn

xdotool type --window "$window" 100
xdotool key --window "$window" Tab
xdotool type --window "$window" 41
before=$(look Text8)
# The compute button's centre.
read -r x y width height < <(build/release/tools/quorrin-control-rect Command1)
xdotool mousemove --window "$window" $((x + width / 2)) $((y + height / 2)) click 1
# The last line is drawn last.
computed() { [[ $(look Text8) != "$before" ]]; }
wait_for "the five lines' showing" computed
import -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
