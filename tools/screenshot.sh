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
window=
for _ in $(seq 50); do
    window=$(xdotool search --name '^Quorrin$' 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the window did not appear" >&2; exit 1; }

sleep 0.5
xdotool type --window "$window" 100
xdotool key --window "$window" Tab
xdotool type --window "$window" 41
# The compute button's centre, from the window's own table of places.
read -r x y width height < <(build/release/tools/quorrin-control-rect Command1)
xdotool mousemove --window "$window" $((x + width / 2)) $((y + height / 2)) click 1
sleep 0.5
import -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
