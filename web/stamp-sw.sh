#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes SITE_DIR/sw.js from web/sw.js: its cache is named after a hash of
# every other file of the site and of web/sw.js, and it lists those files, so each build that
# changes anything gets a cache of its own. Run by tools/build-web.sh.
# Usage: web/stamp-sw.sh SITE_DIR
set -euo pipefail
site=$(realpath "${1:?usage: web/stamp-sw.sh SITE_DIR}")
template=$(dirname "$0")/sw.js

mapfile -t files < <(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
# The worker's own code counts too: a new worker must not refill an old cache.
version=$({ (cd "$site" && sha256sum "${files[@]}") && sha256sum <"$template"; } | sha256sum | cut -c1-16)
list=$(printf "%s', '" "${files[@]}")
list=${list%"', '"}
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$template" >"$site/sw.js"
echo "$version"
