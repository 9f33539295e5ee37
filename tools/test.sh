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
#      the spot (tools/check-clean-install.sh; needs the package archive, and
#      QUORRIN_SKIP_CLEAN_INSTALL=1 leaves it out);
#   6. a clang build with AddressSanitizer and UBSan (build/asan);
#   7. the static checks: clang-format and clang-tidy (tools/check-static.sh);
#   8. the whole test suite in the sanitizer build, with the fuzzer running
#      for QUORRIN_FUZZ_SECONDS (60 s) alongside.
# Any failure, sanitizer report or fuzzer finding stops the run with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

step "Licences: every file names its copyright and licence (reuse lint)"
reuse lint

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

step "Sanitizer build (clang, ASan + UBSan, fuzz target)"
cmake --preset asan
cmake --build --preset asan

step "Static checks"
tools/check-static.sh build/asan

step "Tests under the sanitizers, and the fuzzer"
ctest --preset asan -j "$jobs"
grep -E '^Done [0-9]+ runs' build/asan/fuzz/run/fuzz.log
