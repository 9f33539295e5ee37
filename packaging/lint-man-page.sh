#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A manual page lints clean when neither mandoc nor groff (as man renders it
# for a UTF-8 terminal) says anything about it.
# Usage: lint-man-page.sh PAGE
set -euo pipefail
page=$1
messages=$(
    mandoc -T lint -W all "$page" 2>&1 || true
    groff -ww -z -man -Tutf8 -Kutf8 "$page" 2>&1 || true
)
if [[ -n $messages ]]; then
    echo "$messages"
    echo "FAIL: $page does not lint clean" >&2
    exit 1
fi
echo "$page lints clean"
