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

# bench/ is built by the bench preset alone; when BUILD_DIR leaves it out,
# that preset is configured (not built) with BUILD_DIR's compiler in
# BUILD_DIR/bench-tidy, for its compile commands.
bench_build=$build
if ! grep -qF "\"file\": \"$PWD/bench/" "$database"; then
    tools/install-deps.sh --bench
    bench_build=$build/bench-tidy
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    cmake --preset bench -B "$bench_build" -DCMAKE_CXX_COMPILER="$compiler" >"$build/bench-tidy.log" ||
        { cat "$build/bench-tidy.log" >&2; exit 1; }
fi

# The tracked sources that each build compiles, as "BUILD_DIR FILE" lines.
pairs=()
for file in $(git ls-files '*.cpp'); do
    for dir in "$build" "$bench_build"; do
        if grep -qF "\"file\": \"$PWD/$file\"" "$dir/compile_commands.json"; then
            pairs+=("$dir" "$file")
            break
        fi
    done
done
echo "clang-tidy: $((${#pairs[@]} / 2)) files"
# Drops clang's "N warnings generated." counts of what the filters hide.
printf '%s\n' "${pairs[@]}" | xargs -P "$(nproc)" -n 2 sh -c 'clang-tidy -p "$0" --quiet "$1"' 2>&1 |
    { grep -vE '^[0-9]+ warnings? generated\.$' || true; }
echo "static checks passed"
