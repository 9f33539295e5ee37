#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every check, headless:
#   1. reuse lint: every file names its copyright and licence;
#   2. the normal build (gcc) and its tests, the Debian package test included;
#   3. the web edition, built and tested in headless Chromium (tools/test-web.sh);
#   4. the released package, built twice: byte-identical, lintian-clean and
#      hardened (packaging/check-release-package.sh);
#   5. that package installed, run and purged on a minimal Debian 12 made on
#      the spot (tools/check-clean-install.sh);
#   6. the README's commands on another minimal Debian 12 with nothing but a
#      fresh clone of HEAD (tools/check-fresh-machine.sh), run alongside the
#      steps here from the start; this and the step before need the package
#      archive, and QUORRIN_SKIP_CLEAN_INSTALL=1 leaves both out;
#   7. a clang build with AddressSanitizer and UBSan (build/asan);
#   8. the static checks: clang-format and clang-tidy (tools/check-static.sh);
#   9. the whole test suite in the sanitizer build, with the fuzzers running
#      for QUORRIN_FUZZ_SECONDS (60 s) alongside.
# Any failure, sanitizer report or fuzzer finding stops the run with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

# The fresh machine: started first, it mostly waits on the archive and dpkg
# while the builds here use the processors; its own process group, so that
# a failure here stops all of it.
fresh_pid=
fresh_log=build/fresh-machine.log
if [[ ${QUORRIN_SKIP_CLEAN_INSTALL:-0} != 1 ]]; then
    mkdir -p build
    setsid tools/check-fresh-machine.sh >"$fresh_log" 2>&1 &
    fresh_pid=$!
    trap '[[ -n $fresh_pid ]] && kill -- "-$fresh_pid" 2>/dev/null; true' EXIT
fi

step "Licences: every file names its copyright and licence (reuse lint)"
tools/check-licences.sh

step "Normal build and tests"
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$jobs"

step "Web edition: build and browser tests"
tools/test-web.sh build/test

step "Released package: reproducible, lintian-clean, hardened"
rm -rf build/package
packaging/check-release-package.sh build/package

step "Clean install, run and purge on a minimal Debian 12"
if [[ ${QUORRIN_SKIP_CLEAN_INSTALL:-0} == 1 ]]; then
    echo "left out (QUORRIN_SKIP_CLEAN_INSTALL=1)"
else
    tools/check-clean-install.sh build/package/quorrin_*.deb
fi

step "Sanitizer build (clang, ASan + UBSan, fuzz targets)"
cmake --preset asan
cmake --build --preset asan

step "Static checks"
tools/check-static.sh build/asan

step "Tests under the sanitizers, and the fuzzers"
ctest --preset asan -j "$jobs"
grep -E '^Done [0-9]+ runs' build/asan/fuzz/run/fuzz.log
grep -E '^Done [0-9]+ runs' build/asan/fuzz/run-kit/fuzz.log

step "The README's commands on a fresh Debian 12 (started first, log: $fresh_log)"
if [[ -z $fresh_pid ]]; then
    echo "left out (QUORRIN_SKIP_CLEAN_INSTALL=1)"
else
    fresh_status=0
    wait "$fresh_pid" || fresh_status=$?
    fresh_pid=
    cat "$fresh_log"
    [[ $fresh_status -eq 0 ]]
fi
