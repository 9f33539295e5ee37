// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How many terminal columns a text takes, for tables that line up with
// Chinese names in them.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorrin::cli {

// The columns of a UTF-8 text: 2 for each East Asian Wide or Fullwidth
// code point (Unicode's EastAsianWidth W and F: Chinese characters,
// full-width forms, most emoji), 1 for every other, and 1 for each byte
// that is not part of a valid form.
std::size_t DisplayWidth(std::string_view utf8);

} // namespace quorrin::cli
