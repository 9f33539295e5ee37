#!/usr/bin/env bash
# Installs what is missing, then builds and runs every check, headless:
#   1. the normal build (gcc) and its tests, the Debian package test included;
#      then the web edition, built and tested in headless Chromium
#      (tools/test-web.sh);
#   2. a clang build with AddressSanitizer and UBSan (build/asan);
#   3. the static checks: clang-format and clang-tidy (tools/check-static.sh);
#   4. the whole test suite in the sanitizer build, with the fuzzer running
#      for QUORRIN_FUZZ_SECONDS (60 s) alongside.
# Any failure, sanitizer report or fuzzer finding stops the run with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

step "Normal build and tests"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$jobs"

step "Web edition: build and browser tests"
tools/test-web.sh build/test

step "Sanitizer build (clang, ASan + UBSan, fuzz target)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUORRIN_SANITIZE=ON -DQUORRIN_BUILD_FUZZ=ON
cmake --build build/asan

step "Static checks"
tools/check-static.sh build/asan

step "Tests under the sanitizers, and the fuzzer"
ctest --test-dir build/asan --output-on-failure -j "$jobs"
grep -E '^Done [0-9]+ runs' build/asan/fuzz/run/fuzz.log
