// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "utf8.h"

#include <array>
#include <cstddef>
#include <utility>

namespace quorrin::cli {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr unsigned kSurrogateBits = 10; // each surrogate carries as many bits
constexpr char32_t kSurrogateMask = 0x3FF;
constexpr char32_t kSupplementaryFirst = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr unsigned kContinuationBits = 6;
constexpr char32_t kContinuationMask = 0x3F;
constexpr unsigned kContinuationTag = 0x80;
constexpr unsigned kContinuationTagMask = 0xC0;
constexpr std::size_t kLongestForm = 4;
// By length of the form (1 to 4 bytes): the lead byte's tag, the bits of the
// lead byte that are not the tag, and the first code point that needs it.
constexpr std::array<unsigned, kLongestForm + 1> kLeadTag{0, 0x00, 0xC0, 0xE0, 0xF0};
constexpr std::array<unsigned, kLongestForm + 1> kLeadTagMask{0, 0x80, 0xE0, 0xF0, 0xF8};
constexpr std::array<char32_t, kLongestForm + 1> kFirstOfLength{0, 0x00, 0x80, 0x800, 0x10000};

bool isSurrogate(char32_t c)
{
    return c >= kHighSurrogateFirst && c <= kSurrogateLast;
}

bool isHighSurrogate(char32_t c)
{
    return c >= kHighSurrogateFirst && c < kLowSurrogateFirst;
}

} // namespace

void appendUtf8(std::string &out, char32_t c)
{
    std::size_t length = 1;
    while (length < kLongestForm && c >= kFirstOfLength.at(length + 1))
        ++length;
    const auto shift = [](std::size_t bytes) { return static_cast<unsigned>(bytes) * kContinuationBits; };
    out.push_back(static_cast<char>(kLeadTag.at(length) | (c >> shift(length - 1))));
    for (std::size_t k = length - 1; k > 0; --k)
        out.push_back(static_cast<char>(kContinuationTag | ((c >> shift(k - 1)) & kContinuationMask)));
}

// A lone surrogate, which an argument in a broken encoding can bring, becomes U+FFFD.
void appendUtf8(std::string &out, std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool pair = isHighSurrogate(c) && i + 1 < text.size() && isSurrogate(text[i + 1]) &&
            !isHighSurrogate(text[i + 1]);
        if (pair)
            appendUtf8(out,
                       kSupplementaryFirst + ((c - kHighSurrogateFirst) << kSurrogateBits) +
                           (text[++i] - kLowSurrogateFirst));
        else
            appendUtf8(out, isSurrogate(c) ? kReplacementCharacter : c);
    }
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    appendUtf8(out, text);
    return out;
}

void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < kSupplementaryFirst) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= kSupplementaryFirst;
    out.push_back(static_cast<char16_t>(kHighSurrogateFirst + (c >> kSurrogateBits)));
    out.push_back(static_cast<char16_t>(kLowSurrogateFirst + (c & kSurrogateMask)));
}

namespace {

// The code point of the strict UTF-8 form (no overlong forms, no
// surrogates) at the start of `text`, and its length; a length of 0 when
// there is none.
std::pair<char32_t, std::size_t> decodeOne(std::string_view text)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(0);
    std::size_t length = 1;
    while (length <= kLongestForm && (lead & kLeadTagMask.at(length)) != kLeadTag.at(length))
        ++length;
    if (length > kLongestForm || length > text.size())
        return {0, 0};
    char32_t c = lead & ~kLeadTagMask.at(length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & kContinuationTagMask) != kContinuationTag)
            return {0, 0};
        c = (c << kContinuationBits) | (byte(k) & kContinuationMask);
    }
    if (c < kFirstOfLength.at(length) || c > kLastCodePoint || isSurrogate(c))
        return {0, 0};
    return {c, length};
}

} // namespace

bool decodeUtf8(std::string_view text, std::u16string &out)
{
    out.clear();
    bool valid = true;
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) < kContinuationTag) { // ASCII, most of every table
            out.push_back(static_cast<char16_t>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        const auto [c, length] = decodeOne(text);
        if (length == 0) {
            valid = false;
            appendUtf16(out, kReplacementCharacter);
            text.remove_prefix(1);
        } else {
            appendUtf16(out, c);
            text.remove_prefix(length);
        }
    }
    return valid;
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    decodeUtf8(text, out);
    return out;
}

char32_t takeCodePoint(std::string_view &text)
{
    const auto [c, length] = decodeOne(text);
    text.remove_prefix(length == 0 ? 1 : length);
    return length == 0 ? kReplacementCharacter : c;
}

} // namespace quorrin::cli
