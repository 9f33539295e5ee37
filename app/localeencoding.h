// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments' encoding: the locale's (LC_CTYPE), as the manual page
// says, such as GB18030 under zh_CN.GB18030.
#pragma once

#include <string>
#include <string_view>

namespace quorrin::cli {

// Takes the character encoding from the environment (setlocale LC_CTYPE).
void useLocaleEncoding();

// `text` decoded from the locale's encoding, each byte that does not decode
// as U+FFFD. UTF-8 when the locale names plain ASCII (C, POSIX), of which
// UTF-8 is the one extension in use.
std::u16string fromLocaleEncoding(std::string_view text);

} // namespace quorrin::cli
