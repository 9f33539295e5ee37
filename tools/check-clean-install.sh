#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package on a minimal Debian 12, made on the spot with
# mmdebstrap from the package archive that this machine uses, as Debian's QA
# does it, and checks that:
#   - apt installs it together with everything it depends on;
#   - quorrin-calc 100 41 prints its five lines;
#   - fontconfig's choice for Simplified Chinese covers Simplified Chinese;
#   - the window comes up (on an Xvfb that runs outside the new system,
#     which this machine's xwininfo watches) and stays up, with nothing on
#     its standard error, no missing-font line;
#   - apt purge leaves none of the package's files behind.
# Needs root (sudo is used otherwise), mmdebstrap, Xvfb and the network.
# Usage: tools/check-clean-install.sh PACKAGE.deb
set -euo pipefail
sources_dir=$(realpath "$(dirname "$0")/..")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { printf '\n---- %s\n' "$*"; }

install_and_run() {
    # Run by mmdebstrap inside the new system, with /proc and /dev mounted.
    export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
    local deb=$1 lines=$2

    step "apt install $deb"
    apt-get update -qq
    apt-get install -y -q --no-install-recommends "$deb" >/tmp/install.log 2>&1 ||
        { cat /tmp/install.log; fail "apt could not install the package"; }
    tail -n 3 /tmp/install.log
    dpkg-query -W -f='${Status} ${Version}\n' quorrin

    step "quorrin-calc 100 41"
    local expected actual
    expected=$(<"$lines")
    actual=$(quorrin-calc 100 41) || fail "quorrin-calc 100 41 exited with $?"
    echo "$actual"
    [[ $actual == "$expected" ]] || fail "quorrin-calc 100 41 printed other lines"

    step "fc-match 'sans-serif:lang=zh-cn'"
    fc-match 'sans-serif:lang=zh-cn'
    fc-match --format='%{lang}' 'sans-serif:lang=zh-cn' | tr '|' '\n' | grep -qx zh-cn ||
        fail "the font chosen for Simplified Chinese does not cover it"
}

window() {
    # Run on this machine, with the new system at $1: the window is started
    # in it, and watched from here, where xwininfo is.
    local root=$1 display=$2 runtime pid
    step "the window on display :$display"
    runtime=$(chroot "$root" mktemp -d) # Qt wants a private runtime folder, as a session has
    chroot "$root" env -i HOME=/root PATH=/usr/bin:/bin LC_ALL=C.UTF-8 DISPLAY=":$display" \
        XDG_RUNTIME_DIR="$runtime" quorrin 2>"$root/tmp/window.err" &
    pid=$!
    local waited=0
    until xwininfo -display ":$display" -name Quorrin >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { cat "$root/tmp/window.err"; fail "the window ended before it came up"; }
        ((++waited <= 600)) || fail "the window did not come up within 60 s"
        sleep 0.1
    done
    # Up: what it says at start (a missing font) is said; and it stays up.
    sleep 3
    kill -0 "$pid" 2>/dev/null || { cat "$root/tmp/window.err"; fail "the window did not stay up"; }
    kill "$pid"
    wait "$pid" || true
    if [[ -s $root/tmp/window.err ]]; then
        cat "$root/tmp/window.err"
        fail "the window wrote to its standard error (a missing font, plugin or library)"
    fi
    echo "came up and stayed up for 3 s; standard error empty"
}

purge() {
    # Run inside the new system again.
    export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
    step "apt purge quorrin"
    dpkg-query -L quorrin >/tmp/files
    apt-get purge -y -q quorrin >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "apt purge failed"; }
    ! dpkg-query -W -f='${db:Status-Abbrev}' quorrin 2>/dev/null | grep -q . ||
        fail "dpkg still knows the package: $(dpkg-query -W -f='${db:Status-Abbrev}' quorrin)"
    local left=0 path
    while read -r path; do
        [[ -e $path || -L $path ]] || continue
        # A folder may stay if another package owns it too.
        [[ -d $path && ! -L $path ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
        echo "left behind: $path"
        left=1
    done </tmp/files
    [[ $left -eq 0 ]] || fail "apt purge left files of the package behind"
    echo "nothing of the package is left"
}

case ${1:-} in
--install-and-run) shift && install_and_run "$@" && exit ;;
--window) shift && window "$@" && exit ;;
--purge) purge && exit ;;
esac

deb=$(realpath "${1:?usage: tools/check-clean-install.sh PACKAGE.deb}")
[[ -f $deb ]] || { echo "no such package: $deb" >&2; exit 2; }
if [[ $(id -u) -ne 0 ]]; then
    exec sudo "$0" "$deb"
fi
# The window draws on an Xvfb outside the new system; the chroot reaches it
# through the abstract socket, which a chroot shares with this machine.
if [[ ${QUORRIN_XVFB_FOR:-} != "$0" ]]; then
    exec "$(dirname "$0")/run-under-xvfb.sh" "$0" "$deb"
fi
display=${DISPLAY#:}
started=$(date +%s)
# shellcheck source=tools/minimal-debian.sh
source "$(dirname "$0")/minimal-debian.sh"

work=$(mktemp -d)
trap 'remove_new_system "$work"' EXIT
trap 'exit 143' TERM INT HUP

# What quorrin-calc 100 41 must print: the shared table's row "typical".
cmake -DTABLE="$sources_dir/web/tests/shared-table.json" -DOUT="$work/typical-lines.txt" \
    -P "$sources_dir/packaging/typical-lines.cmake"

mmdebstrap --variant=apt --mode=root --format=directory --skip=essential/unlink \
    --setup-hook="$cache_in_hook" \
    --customize-hook="upload '$deb' /tmp/$(basename "$deb")" \
    --customize-hook="upload '$(realpath "$0")' /tmp/check-clean-install.sh" \
    --customize-hook="upload '$work/typical-lines.txt' /tmp/typical-lines.txt" \
    --customize-hook="chroot \"\$1\" bash /tmp/check-clean-install.sh --install-and-run /tmp/$(basename "$deb") /tmp/typical-lines.txt" \
    --customize-hook="'$(realpath "$0")' --window \"\$1\" $display" \
    --customize-hook="chroot \"\$1\" bash /tmp/check-clean-install.sh --purge" \
    --customize-hook="$cache_out_hook" \
    bookworm "$work/root" "${apt_sources[@]}"

echo "== clean install, run and purge passed in $(($(date +%s) - started)) s"
