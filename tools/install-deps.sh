#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from the Debian archive, whatever is missing of what the normal
# build, tools/run.sh, the tests, the Debian package and the checks in
# tools/test.sh need: the one list of them. Scripts that need more for a part
# of their own (the web edition's compiler, the browsers, the benchmarks) pass
# those extra package names as arguments.
set -euo pipefail

# --bench: also what the benchmarks' build needs, for bench/run and for
# tools/check-static.sh, which reads bench/ as that build compiles it.
if [[ ${1:-} == --bench ]]; then
    shift
    set -- libbenchmark-dev libx11-dev libxdamage-dev libxfixes-dev libxcomposite-dev libxtst-dev "$@"
fi

packages=(
    cmake ninja-build g++        # build
    qt6-base-dev                 # Qt Core, Widgets and Test
    libfmt-dev libfast-float-dev # calc/'s number formatting and parsing
    libfontconfig-dev            # asks the font system for the Chinese face
    fonts-wqy-microhei           # a font that shows Simplified Chinese
    fonts-noto-cjk               # the other usual one; the window tests check both
    qt6-translations-l10n        # Qt's own texts in Simplified Chinese
    xvfb x11-utils               # an X server and xprop, for the window's WM_CLASS test
    weston qt6-wayland           # a headless Wayland compositor and Qt's Wayland platform
    libx11-dev libxcb1-dev xclip # the X11 clipboard's size; another program's clipboard in tests
    fonts-symbola                # has U+2B90, the compute button's glyph
    xdg-utils                    # opens the home page in the default browser
    clang libclang-rt-14-dev     # the sanitizer build and the fuzzer (libFuzzer)
    clang-format clang-tidy      # static checks
    libmpfr-dev pkg-config       # GNU MPFR, the reference the logarithm's tests compare with
    dpkg-dev                     # dpkg-shlibdeps, for the Debian package's dependencies
    file                         # CPack DEB runs file(1) to find the binaries for dpkg-shlibdeps
    appstream desktop-file-utils # validate the metainfo and the desktop entry
    librsvg2-bin                 # rsvg-convert: tools/render-icon.sh, the web edition's icons
    reuse git                    # checks that every file names its copyright and licence,
                                 # of the files git would not ignore; dates the package
    mandoc groff                 # lint the manual pages
    locales                      # localedef's sources: tests compile the locales they need
    lintian devscripts           # Debian's checks of the package; hardening-check
    mmdebstrap                   # the clean-install and fresh-machine checks: a minimal Debian 12
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
