#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a command as a Wayland client of its own headless Weston, then stops
# Weston. Usage: run-under-weston.sh COMMAND [ARGUMENTS...]
set -euo pipefail

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
socket=quorrin-test
weston --backend=headless-backend.so --socket="$socket" --width=1024 --height=768 --idle-time=0 \
    --no-config >"$runtime/weston.log" 2>&1 &
weston_pid=$!
# It makes its socket once it listens; 30 s for a busy machine, as for Xvfb.
for _ in $(seq 300); do
    [[ -S $runtime/$socket ]] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -S $runtime/$socket ]]; then
    echo "run-under-weston.sh: Weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
