#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack, unpacks it into a temporary root, and
# checks its files and dependencies and that quorrin-calc runs from there,
# printing LINES_FILE's lines for 100 mm at 41x.
# Usage: test-package.sh BUILD_DIR LINES_FILE
set -euo pipefail
umask 022 # the package's folders take their modes from it
build=$1
expected=$(<"$2")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    fail "cpack failed"
fi
debs=("$tmp"/out/quorrin_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one quorrin_*.deb, got: $(ls "$tmp/out")"
deb=${debs[0]}
echo "== $(basename "$deb")"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

root=$tmp/root
dpkg-deb -x "$deb" "$root"

app_id=org.example.Quorrin
files=(
    usr/bin/quorrin
    usr/bin/quorrin-calc
    usr/share/applications/$app_id.desktop
    usr/share/metainfo/$app_id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$app_id.svg
    usr/share/icons/hicolor/48x48/apps/$app_id.png
    usr/share/man/man1/quorrin.1.gz
    usr/share/man/man1/quorrin-calc.1.gz
    usr/share/doc/quorrin/copyright
    usr/share/doc/quorrin/changelog.gz
)
depends_needed=(libc6 libqt6core6 libqt6widgets6 xdg-utils fonts-wqy-microhei fonts-symbola qt6-qpa-plugins)
for file in "${files[@]}"; do
    [[ -f $root/$file ]] || fail "the package lacks /$file"
done

depends=$(dpkg-deb --field "$deb" Depends)
for package in "${depends_needed[@]}"; do
    grep -qE "(^|[ ,|])$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# The metainfo, the desktop entry and the icons as installed, together.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

actual=$("$root/usr/bin/quorrin-calc" 100 41) || fail "quorrin-calc 100 41 exited with $?"
if [[ $actual != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$actual") || true
    fail "quorrin-calc 100 41 printed other lines"
fi
echo "== the package holds what it should, and quorrin-calc runs from it"
