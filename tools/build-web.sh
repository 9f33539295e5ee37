#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the web edition: calc/ and web/quorrin_web.cpp compiled to
# WebAssembly with Debian's emscripten (the CMake preset "web", whose set-up
# is cmake/WebEdition.cmake), and the page around it, into build/web/
# (index.html at its root). Installs emscripten and node-acorn first when
# they are missing.
# Usage: tools/build-web.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/web}")

# The compiler is the web edition's own; calc/'s libraries and rsvg-convert,
# which renders the icons, are in the common list.
tools/install-deps.sh emscripten node-acorn

cmake --preset web >/dev/null
cmake --build --preset web

rm -rf "$out"
mkdir -p "$out"
cp build/web-work/web/quorrin.js build/web-work/web/quorrin.wasm "$out/"
# The style sheet and the theme script go into index.html itself (see the script).
node web/inline-head.mjs web "$out"
cp web/app.js web/kit.js web/manifest.webmanifest "$out/"
cp data/icons/hicolor/scalable/apps/org.example.Quorrin.svg "$out/icon.svg"
for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" data/icons/hicolor/scalable/apps/org.example.Quorrin.svg \
        -o "$out/icon-$size.png"
done
cp COPYING "$out/LICENSE.txt"

version=$(web/stamp-sw.sh "$out")

weight=$(node --input-type=module -e "import { siteWeight } from './web/support/site.mjs';
console.log(await siteWeight(process.argv[1]));" "$out")
echo "build-web: $out, version $version, $weight bytes with gzip -9"
