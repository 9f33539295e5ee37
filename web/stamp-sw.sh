#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes SITE_DIR/sw.js from web/sw.js: its cache is named after a hash of
# every other file of the site and of web/sw.js, and it lists those files,
# each with its SHA-256, so each build that changes anything gets a cache of
# its own and the worker takes no file of another build into it.
# Run by tools/build-web.sh.
# Usage: web/stamp-sw.sh SITE_DIR
set -euo pipefail
site=$(realpath "${1:?usage: web/stamp-sw.sh SITE_DIR}")
template=$(dirname "$0")/sw.js

mapfile -t files < <(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
mapfile -t sums < <(cd "$site" && sha256sum "${files[@]}")
# The worker's own code counts too: a new worker must not refill an old cache.
version=$({ printf '%s\n' "${sums[@]}" && sha256sum <"$template"; } | sha256sum | cut -c1-16)
# Each line of sha256sum reads "HASH  FILE"; the names have no quote or blank.
list=$(printf '%s\n' "${sums[@]}" | sed -E "s|^([0-9a-f]{64})  (.*)$|['\2', '\1']|" | paste -sd, | sed 's/\],\[/], [/g')
grep -q "/\* @FILES@ \*/" "$template"
sed -e "s|@VERSION@|$version|" -e "s|/\* @FILES@ \*/|$list|" "$template" >"$site/sw.js"
echo "$version"
