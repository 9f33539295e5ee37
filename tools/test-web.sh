#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the web edition and runs its tests in the three engines Debian
# ships: Chromium and Firefox ESR, headless, driven by puppeteer-core from
# web/package-lock.json (which downloads no browser), and WebKitGTK's
# MiniBrowser through WebKitWebDriver on tools/run-under-xvfb.sh's Xvfb (WebKit takes its
# language from a locale that the tests compile with localedef). BUILD_DIR
# is a desktop build with quorrin-calc and calc-lines, which the tests
# compare the page with. axe-core and Lighthouse, from the same lock file,
# audit the page in Chromium.
# With --setup-only it installs, builds the site and sets up puppeteer-core,
# and runs no test (bench/run uses that).
# Usage: tools/test-web.sh [--setup-only | BUILD_DIR]   (default: build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
setup_only=false
[[ ${1:-} == --setup-only ]] && setup_only=true && shift
build=$(realpath "${1:-build/test}")

extra=(chromium) # all that the page's benchmarks and screenshots need
$setup_only || extra+=(firefox-esr webkit2gtk-driver locales)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
tools/install-deps.sh "${extra[@]}"

tools/build-web.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)
$setup_only && exit 0

export QUORRIN_WEB_DIR=$PWD/build/web
export QUORRIN_CALC=$build/app/quorrin-calc
export QUORRIN_CALC_LINES=$build/tests/calc-lines
# WebKit's MiniBrowser needs an X display; the headless browsers ignore it.
QUORRIN_XVFB_SCREEN=1600x1200x24 tools/run-under-xvfb.sh node --test web/tests/*.test.mjs
