#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The test command (.ci/run calls it; this list is the one place its steps
# are written). Installs what is missing, then builds and runs every check,
# headless, stopping at the first failure:
#   1. reuse lint: every file names its copyright and licence
#      (tools/check-licences.sh);
#   2. the normal build (gcc) and its tests (CTest), the Debian package's
#      test among them;
#   3. the web edition, built and tested in Chromium, Firefox ESR and
#      WebKitGTK (tools/test-web.sh, whose header says what the web tests
#      check);
#   4. the released package, built twice: byte-identical, lintian-clean and
#      hardened (packaging/check-release-package.sh);
#   5. a clang build with AddressSanitizer and UBSan (build/asan), and the
#      static checks on it: clang-format and clang-tidy
#      (tools/check-static.sh);
#   6. the whole test suite in the sanitizer build, with the fuzzers running
#      for QUORRIN_FUZZ_SECONDS (60 s) alongside.
# Any failure, sanitizer report or fuzzer finding fails the run.
#
# Where they run: on a new, minimal Debian 12 made on the spot, where nothing
# was installed before the README's commands (tools/check-fresh-machine.sh,
# which first runs those commands there, then this script with
# QUORRIN_SKIP_CLEAN_INSTALL=1). That run is the test run: steps 1 to 6 are
# not repeated on this machine, which could only hide a package that the
# set-up lacks, and would double the time. Then:
#   7. the package that run built is installed, run and purged on another
#      minimal Debian 12 (tools/check-clean-install.sh).
# Both need the Debian archive. Without it, or to try a change quickly,
# QUORRIN_SKIP_CLEAN_INSTALL=1 runs steps 1 to 6 here, and no new Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
step() { printf '\n==== %s\n' "$*"; }

if [[ ${QUORRIN_SKIP_CLEAN_INSTALL:-0} != 1 ]]; then
    step "The README's commands and steps 1 to 6 on a fresh Debian 12 (tools/check-fresh-machine.sh)"
    rm -rf build/fresh-machine
    tools/check-fresh-machine.sh build/fresh-machine

    step "Clean install, run and purge on a minimal Debian 12"
    tools/check-clean-install.sh build/fresh-machine/quorrin_*.deb
    exit 0
fi

jobs=$(nproc)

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

step "Sanitizer build (clang, ASan + UBSan, fuzz target) and static checks"
cmake --preset asan
cmake --build --preset asan
tools/check-static.sh build/asan

step "Tests under the sanitizers, and the fuzzers"
ctest --preset asan -j "$jobs"
grep -E '^Done [0-9]+ runs' build/asan/fuzz/run/fuzz.log
grep -E '^Done [0-9]+ runs' build/asan/fuzz/run-kit/fuzz.log
