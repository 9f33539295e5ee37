#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the README's commands work on a machine where nothing was
# installed before them. Makes a minimal Debian 12 on the spot with mmdebstrap
# (the base system and git; this machine's package sources and extra
# certificate authorities, as a new machine on the same network has them;
# nothing else), puts a fresh clone of HEAD in it, and there, as root:
#   1. tools/run.sh installs, builds and starts the window, which comes up on
#      an X display and is still up 3 s later;
#   2. quorrin-calc 100 41 from that build prints the five lines;
#   3. the README's Installing commands build the package, apt installs it,
#      the installed quorrin-calc runs, and apt removes it;
#   4. tools/screenshot.sh draws the window;
#   5. tools/test.sh, the README's second command, with
#      QUORRIN_SKIP_CLEAN_INSTALL=1: every test and check but the two that
#      make a new Debian 12 (this one and the clean install);
#   6. tools/build-web.sh builds the site and node web/serve.mjs serves it.
# With --bench it then also runs there the README's quick bench/run trial,
# too long for every test run.
# A package missing from tools/install-deps.sh fails one of these; the
# failing step is named, with the last lines of its log. OUT_DIR (default
# build/fresh-machine) receives every step's log (logs/) and the package
# that step 5 built, for tools/check-clean-install.sh.
# Packages come from this machine's apt cache when it has them, and the ones
# downloaded here are put there, for the next run and the clean-install check.
# Needs root (sudo is used otherwise), mmdebstrap, git, Xvfb and the network.
# Usage: tools/check-fresh-machine.sh [--bench] [OUT_DIR]
set -euo pipefail

inside() {
    # Run inside the new system, as root, in the fresh clone.
    local display=$1 bench=$2 out=/root/out logs=/root/out/logs
    mkdir -p "$logs"

    # step NAME COMMAND...: runs COMMAND with its output in a log of its own,
    # in a subshell of its own, so that its first failing command stops it.
    local number=0
    step() {
        local name=$1 started=$SECONDS log
        shift
        number=$((number + 1))
        log=$logs/$number.log
        printf -- '---- %s: %s\n' "$number" "$name"
        (
            set -e
            "$@"
        ) >"$log" 2>&1 &
        if ! wait $!; then
            echo "FAIL: on a fresh Debian 12, step $number ($name) failed; the last lines of its log" \
                "(all of it: logs/$number.log in the output folder):"
            tail -n 40 "$log" | sed 's/^/    /'
            exit 1
        fi
        echo "     passed in $((SECONDS - started)) s"
    }

    window() {
        local runtime
        runtime=$(mktemp -d) # Qt wants a private runtime folder, as a session has
        DISPLAY=:$display XDG_RUNTIME_DIR=$runtime tools/run.sh &
        step_pid=$!
        trap 'kill $step_pid 2>/dev/null || true' EXIT
        # tools/run.sh ends by replacing itself with the program.
        while [[ $(readlink "/proc/$step_pid/exe" 2>/dev/null) != "$PWD/build/release/app/quorrin" ]]; do
            if ! kill -0 "$step_pid" 2>/dev/null; then
                wait "$step_pid" && echo "tools/run.sh ended without starting the window" ||
                    echo "tools/run.sh failed with status $?"
                return 1
            fi
            sleep 1
        done
        command -v xwininfo >/dev/null || { echo "no xwininfo: tools/install-deps.sh lacks x11-utils"; return 1; }
        for _ in $(seq 600); do
            DISPLAY=:$display xwininfo -name Quorrin >/dev/null 2>&1 && break
            sleep 0.1
        done
        DISPLAY=:$display xwininfo -name Quorrin || { echo "the window did not come up within 60 s"; return 1; }
        sleep 3
        kill -0 "$step_pid" 2>/dev/null || { echo "the window did not stay up 3 s"; return 1; }
        DISPLAY=:$display xwininfo -name Quorrin >/dev/null || { echo "the window went away within 3 s"; return 1; }
        kill "$step_pid"
        wait "$step_pid" || true
        echo "the window was up and still up 3 s later"
    }

    five_lines() {
        local expected actual
        # The shared table's row "typical" (cmake is there once run.sh has run).
        cmake -DTABLE=web/tests/shared-table.json -DOUT=/tmp/typical-lines.txt -P packaging/typical-lines.cmake
        expected=$(</tmp/typical-lines.txt)
        actual=$("$1" 100 41) || { echo "$1 100 41 exited with status $?"; return 1; }
        echo "$actual"
        [[ $actual == "$expected" ]] || { printf 'expected:\n%s\n' "$expected"; return 1; }
    }

    # The README's Installing section, as written there; apt is run as root.
    installing() {
        (umask 022 && cmake --workflow --preset package)
        apt install -y ./build/release-package/quorrin_*.deb
        five_lines /usr/bin/quorrin-calc
        apt remove -y quorrin
    }

    test_command() {
        QUORRIN_SKIP_CLEAN_INSTALL=1 tools/test.sh
        cp build/package/quorrin_*.deb "$out/"
    }

    web() {
        tools/build-web.sh
        local port=8080 url
        # The README's port, unless something on this machine already has it.
        node -e 'require("net").createServer().listen(8080, "127.0.0.1", function () { this.close(); })' ||
            port=$((20000 + RANDOM % 20000))
        node web/serve.mjs build/web "$port" >/tmp/serve.log 2>&1 &
        step_pid=$!
        trap 'kill $step_pid 2>/dev/null || true' EXIT
        # It says so once it listens.
        until grep -q '^Serving ' /tmp/serve.log; do
            kill -0 "$step_pid" 2>/dev/null || { cat /tmp/serve.log; echo "node web/serve.mjs ended"; return 1; }
            sleep 0.1
        done
        url=http://127.0.0.1:$port
        node - "$url" <<'EOF'
const url = process.argv[2];
const expect = { '/': 'text/html', '/quorrin.wasm': 'application/wasm' };
(async () => {
  for (const [path, type] of Object.entries(expect)) {
    const response = await fetch(url + path);
    const got = response.headers.get('content-type') ?? '';
    if (!response.ok || !got.startsWith(type)) {
      console.error(`node web/serve.mjs: ${path}: status ${response.status}, ${got}; expected 200, ${type}`);
      process.exit(1);
    }
    console.log(`${path}: ${response.status} ${got}`);
  }
})();
EOF
    }

    step "tools/run.sh, until the window is up and 3 s later" window
    step "quorrin-calc 100 41 from that build" five_lines build/release/app/quorrin-calc
    step "the README's Installing commands" installing
    step "tools/screenshot.sh" tools/screenshot.sh
    step "tools/test.sh (QUORRIN_SKIP_CLEAN_INSTALL=1)" test_command
    step "tools/build-web.sh and node web/serve.mjs build/web 8080" web
    [[ $bench == --bench ]] || return 0
    step "the quick bench/run trial" env QUORRIN_BENCH_RUNS=3 QUORRIN_BENCH_IDLE_RUNS=1 \
        QUORRIN_BENCH_IDLE_SECONDS=5 QUORRIN_BENCH_PASTE_RUNS=1 bench/run
}

if [[ ${1:-} == --inside ]]; then
    cd /root/quorrin
    inside "$2" "${3:-}"
    exit
fi

if [[ $(id -u) -ne 0 ]]; then
    exec sudo "$0" "$@"
fi
bench=
[[ ${1:-} == --bench ]] && bench=$1 && shift
[[ $# -le 1 && ${1:-} != -* ]] || { echo "usage: tools/check-fresh-machine.sh [--bench] [OUT_DIR]" >&2; exit 2; }
# The window draws on an Xvfb outside the new system; the chroot reaches it
# through the abstract socket, which a chroot shares with this machine.
if [[ ${QUORRIN_XVFB_FOR:-} != "$0" ]]; then
    exec "$(dirname "$0")/run-under-xvfb.sh" "$0" "$@"
fi
display=${DISPLAY#:}
started=$(date +%s)
# shellcheck source=tools/minimal-debian.sh
source "$(dirname "$0")/minimal-debian.sh"
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
head=$(git -C "$repo" rev-parse HEAD)
script=$(realpath "$0")
out=$(realpath -m "${1:-$repo/build/fresh-machine}")
mkdir -p "$out"

work=$(mktemp -d)
trap 'remove_new_system "$work"' EXIT
trap 'exit 143' TERM INT HUP

echo "== a fresh Debian 12 with a clone of $head"
mmdebstrap --quiet --variant=apt --mode=root --format=directory --include=git \
    --skip=essential/unlink --dpkgopt=force-unsafe-io \
    --setup-hook="$cache_in_hook" \
    --customize-hook="mkdir -p \"\$1/usr/local/share/ca-certificates\"" \
    --customize-hook="find /usr/local/share/ca-certificates -name '*.crt' -exec cp -t \"\$1/usr/local/share/ca-certificates\" {} +" \
    --customize-hook="git clone --quiet --no-checkout '$repo' \"\$1/root/quorrin\"" \
    --customize-hook="chroot \"\$1\" git -C /root/quorrin checkout --quiet --detach $head" \
    --customize-hook="upload '$script' /root/check-fresh-machine.sh" \
    --customize-hook="chroot \"\$1\" env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash /root/check-fresh-machine.sh --inside $display '$bench' || touch \"\$1/root/failed\"" \
    --customize-hook="sync-out /root/out '$out'" \
    --customize-hook="$cache_out_hook" \
    bookworm "$work/root" "${apt_sources[@]}"

# What came out belongs to whoever ran this script, not to root.
chown -R "${SUDO_UID:-0}:${SUDO_GID:-0}" "$out"
if [[ -e $work/root/root/failed ]]; then
    echo "FAIL: the README's commands do not work on a fresh Debian 12 (above: the step, and the end of its log)" >&2
    exit 1
fi
echo "== the README's commands work on a fresh Debian 12: passed in $(($(date +%s) - started)) s"
