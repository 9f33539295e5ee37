#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Static checks: clang-format over every tracked C++ file, then clang-tidy
# (.clang-tidy) over the project's own sources as BUILD_DIR compiles them;
# generated files (moc, uic, autogen) are left out. Needs a finished build,
# since the tests include their generated .moc files.
# Usage: tools/check-static.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?usage: tools/check-static.sh BUILD_DIR}")
database=$build/compile_commands.json
[[ -f $database ]] || { echo "no $database: configure and build $build first" >&2; exit 1; }

mapfile -t files < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"

# The tracked sources that this build compiles (bench/ only when it is enabled).
sources=()
for file in $(git ls-files '*.cpp'); do
    grep -qF "\"file\": \"$PWD/$file\"" "$database" && sources+=("$file")
done
echo "clang-tidy: ${#sources[@]} files"
# Drops clang's "N warnings generated." counts of what the filters hide.
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>&1 |
    { grep -vE '^[0-9]+ warnings? generated\.$' || true; }
echo "static checks passed"
