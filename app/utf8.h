// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 to and from calc/'s UTF-16, for the batch rows and everything
// quorrin-calc writes. Hand-written rather than Qt's, so that the batch path
// allocates nothing per row and its memory stays flat.
#pragma once

#include <string>
#include <string_view>

namespace quorrin::cli {

// Appends `text` in UTF-8; a lone surrogate, which an argument in a broken
// encoding can bring, becomes U+FFFD.
void appendUtf8(std::string &out, std::u16string_view text);
void appendUtf8(std::string &out, char32_t c);
std::string toUtf8(std::u16string_view text);

// Appends one code point in UTF-16.
void appendUtf16(std::u16string &out, char32_t c);

// Decodes strict UTF-8 (no overlong forms, no surrogates) into `out`,
// each byte that is not part of such a form as U+FFFD; returns whether
// there was none.
bool decodeUtf8(std::string_view text, std::u16string &out);
std::u16string fromUtf8(std::string_view text);

// Removes the first code point from `text`, which must not be empty, and
// returns it; a byte that does not start a strict form is removed alone
// and read as U+FFFD, as decodeUtf8 reads it.
char32_t takeCodePoint(std::string_view &text);

} // namespace quorrin::cli
