#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the web edition: calc/ and web/quorrin_web.cpp compiled to
# WebAssembly with Debian's emscripten, and the page around it, into
# build/web/ (index.html at its root). Installs emscripten and node-acorn
# first when they are missing.
# Usage: tools/build-web.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/web}")
work=$root/build/web-work

# The compiler is the web edition's own; calc/'s libraries and rsvg-convert,
# which renders the icons, are in the common list.
tools/install-deps.sh emscripten node-acorn

# Debian's emscripten finds acorn through NODE_PATH. Its prebuilt system
# libraries are used as they are (the cache is frozen); only the cache's lock
# and index live here, so the build writes nothing outside build/.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE=$work/emscripten-cache
system_cache=/usr/share/emscripten/cache
mkdir -p "$EM_CACHE" "$work/include"
ln -sfn "$system_cache/sysroot" "$EM_CACHE/sysroot"
cp "$system_cache/sysroot_install.stamp" "$EM_CACHE/"

# Only these two libraries' headers: all of /usr/include would bring glibc's
# headers in, which break under emscripten.
ln -sfn /usr/include/fmt "$work/include/fmt"
ln -sfn /usr/include/fast_float "$work/include/fast_float"

# Exceptions on, or a failing line would lose the lines before it; no fused
# multiply-adds, as on the desktop, so the digits are the same.
flags=(-std=c++20 -Os -ffp-contract=off -fexceptions -Wall -Wextra -Wpedantic
       -DFMT_HEADER_ONLY=1 -DFMT_STATIC_THOUSANDS_SEPARATOR=1 -I"$root" -I"$work/include")
sources=(calc/*.cpp web/quorrin_web.cpp)

rm -rf "$out"
mkdir -p "$out"
em++ "${flags[@]}" "${sources[@]}" -o "$out/quorrin.js" \
    -sENVIRONMENT=web -sMODULARIZE -sEXPORT_NAME=createQuorrin -sFILESYSTEM=0 \
    -sDYNAMIC_EXECUTION=0 -sEXPORTED_FUNCTIONS=_quorrin_compute,_quorrin_line,_quorrin_observing,_malloc,_free

# The style sheet and the theme script go into index.html itself (see the script).
node web/inline-head.mjs web "$out"
cp web/app.js web/manifest.webmanifest "$out/"
cp data/icons/hicolor/scalable/apps/org.example.Quorrin.svg "$out/icon.svg"
for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" data/icons/hicolor/scalable/apps/org.example.Quorrin.svg \
        -o "$out/icon-$size.png"
done
cp COPYING "$out/LICENSE.txt"

version=$(web/stamp-sw.sh "$out")

weight=0
for file in "$out"/*; do
    weight=$((weight + $(gzip -9c "$file" | wc -c)))
done
echo "build-web: $out, version $version, $weight bytes with gzip -9"
