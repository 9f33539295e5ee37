// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two character properties that reading a number needs, from the Unicode
// data, without any Unicode library: the fold of full-width and half-width
// forms, and which characters are blanks.
#pragma once

namespace quorrin {

// The plain form of a full-width or half-width character (its <wide> or
// <narrow> decomposition: "１" gives "1", the ideographic space a blank, "ｱ"
// its full-width katakana); every other code unit is returned unchanged.
char16_t FoldWidthForm(char16_t c);

// Whether a code unit is a blank that may stand around a number: the ASCII
// controls from tab to carriage return, U+0085, and every space, line and
// paragraph separator (Unicode categories Zs, Zl and Zp).
bool IsBlank(char16_t c);

} // namespace quorrin
