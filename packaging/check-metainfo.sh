#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the AppStream metainfo as software centres read it: appstreamcli
# validate --pedantic finds nothing but what is known and kept (below); the
# home page is the window's (ui/layout.h), the source address the web page's
# (web/index.html); the summary fits the 35 characters that Flathub allows,
# with no full stop; and each screenshot is a picture in this tree, at the
# address of the source, of the size it declares and at most 1000×700.
# Usage: check-metainfo.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8 # ${#…} counts characters
source=${1:?usage: check-metainfo.sh SOURCE_DIR}
metainfo=$source/data/org.example.Quorrin.metainfo.xml
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Findings kept on purpose, as "SEVERITY TAG DETAIL":
known=(
    # Renaming the id would break installed systems.
    "P cid-contains-uppercase-letter org.example.Quorrin"
    # AppStream 1.0's tag, which Debian 12's 0.16 does not know yet; the
    # metainfo carries <developer_name> for it too.
    "I unknown-tag developer"
    # The author's home page, as the window links it, has no https address.
    "I url-not-secure http://yoxa.example.com/"
)
report=$(appstreamcli validate --pedantic --no-net "$metainfo") || {
    echo "$report"
    fail "appstreamcli validate --pedantic failed"
}
# "P: org.example.Quorrin:5: TAG DETAIL" without the component and line.
findings=$(sed -nE 's/^([EWIP]): [^:]+:[0-9]*: (.*)$/\1 \2/p' <<<"$report")
unexpected=$(grep -vxF -f <(printf '%s\n' "${known[@]}") <<<"$findings" || true)
if [[ -n $unexpected ]]; then
    echo "$report"
    fail "appstreamcli validate --pedantic found more than the known findings: $unexpected"
fi

# The text of the one <TAG ATTRIBUTES>…</TAG> whose opening tag matches.
element() { grep -oE "<$1>[^<]*<" "$metainfo" | sed -E 's/^<[^>]*>(.*)<$/\1/'; }
summary=$(element summary)
((${#summary} <= 35)) || fail "the summary has ${#summary} characters, more than 35: $summary"
[[ $summary != *. ]] || fail "the summary ends with a full stop: $summary"
homepage=$(element 'url type="homepage"')
window_homepage=$(grep -oP 'kHomePageAddress = u"\K[^"]*' "$source/ui/layout.h")
[[ $homepage == "$window_homepage" ]] || fail "the home page is $homepage, the window's $window_homepage"
vcs=$(element 'url type="vcs-browser"')
grep -qF "源代码: $vcs<" "$source/web/index.html" || fail "the web page does not give $vcs as the source"

# <image type="source" width="W" height="H">URL</image>, one a line.
images=$(grep -oE '<image [^>]*>[^<]*</image>' "$metainfo")
while read -r image; do
    url=$(sed -E 's/.*>([^<]*)<.*/\1/' <<<"$image")
    width=$(grep -oP 'width="\K[0-9]+' <<<"$image")
    height=$(grep -oP 'height="\K[0-9]+' <<<"$image")
    [[ $url == "$vcs"/* ]] || fail "$url is not in the source at $vcs"
    file=$source/${url#"$vcs"/}
    [[ -f $file ]] || fail "$url names no file of this tree ($file)"
    # A PNG's width and height: the first two big-endian words after its
    # 8-byte signature and the IHDR chunk's length and type.
    read -r actual_width actual_height < <(od -An -tu4 --endian=big -j16 -N8 "$file")
    [[ $actual_width == "$width" && $actual_height == "$height" ]] ||
        fail "$file is ${actual_width}x$actual_height, the metainfo says ${width}x$height"
    ((width <= 1000 && height <= 700)) || fail "$file is ${width}x$height, larger than 1000x700"
done <<<"$images"
echo "the metainfo validates, and its addresses and screenshots hold"
