#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs reuse lint over the files the project ships: every file names its
# copyright and licence. In a git checkout reuse leaves out what .gitignore
# lists (the build folders, web/node_modules) by itself; in a tree without
# git (a release tarball, git archive) it would lint those too, so there it
# lints a copy of the files that git would not ignore.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    exec reuse lint
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A git folder of its own lists the tree's files by its .gitignore files,
# with no one's personal ignore rules.
git init --quiet --bare "$work/git"
git --git-dir="$work/git" --work-tree=. -c core.excludesFile=/dev/null \
    ls-files -z --others --exclude-standard >"$work/files"
mkdir "$work/tree"
tar --null -T "$work/files" -cf - | tar -C "$work/tree" -xf -
reuse --root "$work/tree" lint
