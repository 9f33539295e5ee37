#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the web edition and runs its tests (web/tests/; this is the one
# place that says what they check) in the three engines Debian ships.
# One test body, engines.test.mjs, runs in each engine through the small
# drivers of engines.mjs: Chromium and Firefox ESR headless through
# puppeteer-core (web/package-lock.json, which downloads no browser), and
# WebKitGTK's MiniBrowser through WebKitWebDriver on tools/run-under-xvfb.sh's
# Xvfb, once more under LANG=C.UTF-8 (WebKit takes its language from a
# locale that the tests compile with localedef). It checks the page against
# quorrin-calc on the shared table (web/tests/shared-table.json), the
# failure dialog, night mode's pixels, an offline reload, and the message
# for each fault that stops the page (a .wasm answered with 404 or blocked,
# no WebAssembly, a missing script, an error in the page's code, a language
# that is no valid tag). Chromium alone also runs the WebAssembly build
# against the desktop's on 20,000 random texts, the Tab order, the
# accessible names, the update flow of the service worker, the layout, and
# the audit: axe-core (from the same lock file) finds no violation in day
# mode, night mode and with the dialog open, and Lighthouse scores
# accessibility, best practices and SEO at 1.
# BUILD_DIR is a desktop build with quorrin-calc and calc-lines, which the
# tests compare the page with.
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
