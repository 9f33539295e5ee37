#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as it is released (Release build, hardening flags
# from dpkg-buildflags) twice, from two copies of the sources in different
# folders, one after the other, and checks that:
#   - the two .deb files are byte-identical (else says which file differs);
#   - lintian reports no error, warning or info tag;
#   - hardening-check passes on both programs.
# Leaves the package in OUT_DIR, for tools/check-clean-install.sh.
# Usage: packaging/check-release-package.sh OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$PWD
out=$(realpath -m "${1:?usage: packaging/check-release-package.sh OUT_DIR}")
# The modes of the package's members must not depend on who builds it.
umask 022

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# build_package SOURCE_DIR: a fresh build of the preset "package" in
# SOURCE_DIR/build/release-package, which then holds the package.
build_package() {
    local log=$work/build.log build=$1/build/release-package
    rm -rf "$build"
    if ! (cd "$1" && cmake --workflow --preset package) >"$log" 2>&1; then
        cat "$log"
        fail "building the package in $build failed"
    fi
    local debs=("$build"/quorrin_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one quorrin_*.deb in $build"
}

# explain_difference DEB DEB: which members, files, modes or dates differ.
explain_difference() {
    echo "-- the .deb's members (mode, owner, size, date, name):"
    diff <(ar tv "$1") <(ar tv "$2") || true
    echo "-- control.tar:"
    diff <(dpkg-deb --ctrl-tarfile "$1" | tar tv --full-time) <(dpkg-deb --ctrl-tarfile "$2" | tar tv --full-time) || true
    echo "-- data.tar:"
    diff <(dpkg-deb --fsys-tarfile "$1" | tar tv --full-time) <(dpkg-deb --fsys-tarfile "$2" | tar tv --full-time) || true
    echo "-- files whose contents differ:"
    dpkg-deb -R "$1" "$work/unpacked-first"
    dpkg-deb -R "$2" "$work/unpacked-second"
    diff -rq "$work/unpacked-first" "$work/unpacked-second" || true
}

echo "== building the package twice"
# Each is built in a folder inside its own sources; the second from a copy elsewhere.
copy=$work/elsewhere/copy-of-the-sources
mkdir -p "$copy"
tar -C "$sources" --exclude=./build -cf - . | tar -C "$copy" -xf -
build_package "$sources"
sleep 1 # the second build is later, by at least a second
build_package "$copy"
first=$(echo "$sources"/build/release-package/quorrin_*.deb)
second=$(echo "$copy"/build/release-package/quorrin_*.deb)
if ! cmp "$first" "$second"; then
    explain_difference "$first" "$second"
    fail "two builds of the package differ"
fi
echo "== the two builds are byte-identical: $(sha256sum "$first" | cut -d' ' -f1)"

mkdir -p "$out"
cp "$first" "$out/"
deb=$out/$(basename "$first")

echo "== lintian $(basename "$deb")"
# Info tags count too: one that does not apply is overridden with the reason.
lintian --info --display-info --fail-on error,warning,info "$deb" || fail "lintian reported tags"
echo "lintian: no tags"

echo "== hardening-check"
root=$work/root
dpkg-deb -x "$deb" "$root"
# Two checks cannot pass on Debian 12 and are left out:
#  --nocfprotection: Debian's Qt libraries are not built with control-flow
#    protection, so the linked program is not marked as having it;
#  --nofortify: the programs call only functions that cannot be fortified,
#    which hardening-check reports as "only unprotected functions found".
hardening-check --nocfprotection --nofortify "$root/usr/bin/quorrin" "$root/usr/bin/quorrin-calc" ||
    fail "hardening-check"
echo "== the released package is reproducible, lintian-clean and hardened: $deb"
