// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "localeencoding.h"

#include "utf8.h"

#include <langinfo.h>

#include <clocale>
#include <cstddef>
#include <cwchar>

namespace quorrin::cli {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// mbrtowc's answers for a byte sequence that is not a character, and for
// one cut short.
constexpr auto kInvalid = static_cast<std::size_t>(-1);
constexpr auto kIncomplete = static_cast<std::size_t>(-2);

bool localeIsUtf8OrAscii()
{
    const std::string_view codeset = ::nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "ANSI_X3.4-1968";
}

} // namespace

void useLocaleEncoding()
{
    std::setlocale(LC_CTYPE, "");
}

std::u16string fromLocaleEncoding(std::string_view text)
{
    if (localeIsUtf8OrAscii())
        return fromUtf8(text);
    // glibc's wchar_t holds code points, in every locale.
    static_assert(sizeof(wchar_t) == sizeof(char32_t));
    std::u16string out;
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t c = 0;
        const std::size_t length = std::mbrtowc(&c, text.data(), text.size(), &state);
        if (length == kInvalid || length == kIncomplete || length == 0) {
            appendUtf16(out, kReplacementCharacter);
            text.remove_prefix(1);
            state = {};
        } else {
            appendUtf16(out, static_cast<char32_t>(c));
            text.remove_prefix(length);
        }
    }
    return out;
}

} // namespace quorrin::cli
