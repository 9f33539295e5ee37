#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon's 48 × 48 PNG from its SVG with rsvg-convert,
# and the window's XPM copy from that with ImageMagick; installs both when
# they are missing. Run it after changing the SVG and commit all three.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh imagemagick

icons=data/icons/hicolor
rsvg-convert --width 48 --height 48 --format png \
    --output "$icons/48x48/apps/org.example.Quorrin.png" \
    "$icons/scalable/apps/org.example.Quorrin.svg"

# The window's own copy, as XPM: Qt reads it without looking for image-format
# plugins, which would cost the window about a millisecond at start-up.
# XPM has no partial transparency, so the edge is cut at half.
# The copy carries the same licence header as every other source file.
# REUSE-IgnoreStart
convert "$icons/48x48/apps/org.example.Quorrin.png" -channel A -threshold 50% +channel xpm:- |
    sed -e 's/^static .*\[\] = {/static const char *const quorrin_icon_xpm[] = {/' \
        -e '1a /* SPDX-FileCopyrightText: 2026 The Quorrin developers */' \
        -e '1a /* SPDX-License-Identifier: GPL-3.0-or-later */' > app/quorrin-icon.xpm
# REUSE-IgnoreEnd
