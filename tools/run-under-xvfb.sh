#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a command as an X11 client of an Xvfb of its own, then stops that Xvfb:
# the one way the tests, the benchmarks and the scripts get a display.
# The server takes the first free display number (-displayfd), so any number
# of these can run side by side; clients reach it through the abstract socket,
# from a chroot too. QUORRIN_XVFB_SCREEN sets the screen (1024x768x24).
# QUORRIN_XVFB_FOR names the COMMAND this Xvfb is for: a script that re-runs
# itself here (`exec tools/run-under-xvfb.sh "$0" "$@"`) knows by it that it
# now stands on its own display, and a script it starts in turn does not.
# Usage: tools/run-under-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
: "${1:?usage: tools/run-under-xvfb.sh COMMAND [ARGUMENTS...]}"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 "${QUORRIN_XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
    5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "run-under-xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

export DISPLAY=:$(<"$work/display") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work QUORRIN_XVFB_FOR=$1
unset WAYLAND_DISPLAY
# Not exec: the trap stops Xvfb when the command ends.
"$@"
