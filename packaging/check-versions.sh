#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The version that CMake's project() sets is the newest entry of the package's
# changelog, the newest release of the AppStream metainfo (same day too), and
# the version that both manual pages name.
# Usage: check-versions.sh PROJECT_VERSION SOURCE_DIR
set -euo pipefail
version=$1
source=$2
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

changelog=$source/packaging/changelog
changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
changelog_day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
[[ $changelog_version == "$version" ]] ||
    fail "packaging/changelog's newest entry is $changelog_version, project() says $version"

# The first <release> is the newest.
release=$(grep -m1 -o '<release [^>]*>' "$source/data/org.example.Quorrin.metainfo.xml" || true)
[[ $release == *"version=\"$version\""* ]] || fail "the metainfo's newest release is not $version: $release"
[[ $release == *"date=\"$changelog_day\""* ]] ||
    fail "the metainfo's newest release is not dated $changelog_day as the changelog: $release"

for page in "$source"/docs/man/*.1; do
    grep -q "^\.TH .* \"Quorrin $version\"" "$page" || fail "$(basename "$page") does not name Quorrin $version"
done
[[ $status -eq 0 ]] && echo "version $version everywhere"
exit "$status"
