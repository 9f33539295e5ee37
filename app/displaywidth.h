// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How many terminal columns a text takes, for tables that line up with
// Chinese names in them.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorrin::cli {

// Columns of one code point: 2 for the East Asian Wide and Fullwidth ones
// (Unicode's EastAsianWidth W and F: Chinese characters, full-width forms,
// most emoji), 1 for every other.
std::size_t DisplayWidth(char32_t c);

// The columns of a UTF-8 text, each byte that is not part of a valid form
// taking one.
std::size_t DisplayWidth(std::string_view utf8);

} // namespace quorrin::cli
