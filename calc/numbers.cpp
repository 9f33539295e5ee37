// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers.h"

#include "characters.h"

#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace quorrin {
namespace {

constexpr size_t kFormatBufferSize = kNumberTextSize;
constexpr char16_t kFirstNonAscii = 0x80;
constexpr char16_t kIdeographicFullStop = 0x3002; // 。
constexpr char16_t kMinusSign = 0x2212; // −

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isAscii(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < kFirstNonAscii; });
}

// Brings what Chinese input methods type to plain ASCII: the full-width and
// half-width forms of digits, signs, letters and blanks fold to their plain
// forms, as NFKC folds them, and the ideographic full stop and the minus sign
// are mapped by hand. Other compatibility characters are not folded, so
// "10²" is refused rather than read as 102. Returns nothing as soon as a
// character can be no part of a number.
std::optional<std::u16string> foldWideForms(std::u16string_view text, char16_t decimalSeparator)
{
    auto plain = [](char16_t c) -> char16_t {
        c = FoldWidthForm(c);
        if (c == kIdeographicFullStop) // also what ｡ (U+FF61) folds to
            return u'.';
        if (c == kMinusSign)
            return u'-';
        return c;
    };

    std::u16string folded;
    folded.reserve(text.size());
    for (const char16_t c : text) {
        const char16_t f = c < kFirstNonAscii ? c : plain(c);
        // Blanks are kept for trimming; the locale's decimal separator for the syntax check.
        if (f >= kFirstNonAscii && !IsBlank(f) && f != decimalSeparator)
            return std::nullopt;
        folded.push_back(f);
    }
    return folded;
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Where toCanonicalAscii writes: a buffer with room for as many characters as
// the text has, which is always enough (each character gives at most one).
struct AsciiWriter
{
    char *next;
    void push_back(char c) { *next++ = c; }
};

// Checks the number syntax and copies the number to `out` as ASCII with "."
// as its decimal point. Returns false when the text is not a number.
bool toCanonicalAscii(std::u16string_view text, char16_t decimalSeparator, AsciiWriter &out)
{
    auto isDecimalPoint = [&](char16_t c) { return c == u'.' || c == decimalSeparator; };

    size_t i = 0;
    const size_t n = text.size();
    auto at = [&](size_t k) { return k < n ? text[k] : char16_t(0); };

    if (at(i) == u'+' || at(i) == u'-') {
        if (at(i) == u'-')
            out.push_back('-'); // from_chars takes no "+"
        ++i;
    }
    size_t mantissaDigits = 0;
    while (isAsciiDigit(at(i))) {
        out.push_back(static_cast<char>(at(i++)));
        ++mantissaDigits;
    }
    if (i < n && isDecimalPoint(at(i))) {
        out.push_back('.');
        ++i;
        while (isAsciiDigit(at(i))) {
            out.push_back(static_cast<char>(at(i++)));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (at(i) == u'e' || at(i) == u'E') {
        out.push_back('e');
        ++i;
        if (at(i) == u'+' || at(i) == u'-') {
            out.push_back(static_cast<char>(at(i)));
            ++i;
        }
        if (!isAsciiDigit(at(i)))
            return false;
        while (isAsciiDigit(at(i)))
            out.push_back(static_cast<char>(at(i++)));
    }
    return i == n;
}

constexpr int kSignificantDigits = 15;
// printf's %g writes the exponent form below this decimal exponent, and from kSignificantDigits on.
constexpr int kLowestFixedExponent = -4;
constexpr std::uint64_t kDecimalBase = 10;
constexpr double kSixteenDigits = 1e15; // the least number of 16 digits

// ±significand × 10^exponent, the significand without trailing zeros.
struct Decimal
{
    std::uint64_t significand;
    int exponent;
};

int digitCount(std::uint64_t n)
{
    int count = 1;
    while (n >= kDecimalBase) {
        n /= kDecimalBase;
        ++count;
    }
    return count;
}

Decimal withoutTrailingZeros(Decimal decimal)
{
    while (decimal.significand % kDecimalBase == 0) {
        decimal.significand /= kDecimalBase;
        ++decimal.exponent;
    }
    return decimal;
}

// The shortest digits that read back as `value`, which is positive: {fmt}'s
// default format writes them ("as many digits as needed to represent the
// value"), in the plain or the exponent form, and they are read off that text.
// (std::to_chars would give the same digits, but the web build's libc++,
// emscripten's, has no floating-point to_chars.)
Decimal shortestDigits(double value)
{
    // At most 23 characters ("2.2250738585072014e-308"), so format_to, which
    // is several times faster than format_to_n, cannot overrun.
    std::array<char, kFormatBufferSize> text{};
    const char *end = fmt::format_to(text.data(), FMT_COMPILE("{}"), value);
    assert(end <= text.data() + text.size());
    Decimal decimal{0, 0};
    const char *c = text.data();
    bool afterPoint = false;
    for (; c != end && *c != 'e'; ++c) {
        if (*c == '.') {
            afterPoint = true;
            continue;
        }
        decimal.significand = decimal.significand * kDecimalBase + static_cast<std::uint64_t>(*c - '0');
        if (afterPoint)
            --decimal.exponent;
    }
    if (c != end) { // "e+NN" or "e-NN"
        const bool negative = *++c == '-';
        int exponent = 0;
        while (++c != end)
            exponent = exponent * static_cast<int>(kDecimalBase) + (*c - '0');
        decimal.exponent += negative ? -exponent : exponent;
    }
    return withoutTrailingZeros(decimal);
}

// The shortest digits of a normal value are, when there are at most 15 of
// them, also the value rounded to 15 significant digits: half a unit in the
// last place of a normal double is less than half a unit in the 15th digit,
// so no other 15-digit decimal lies nearer. (A subnormal has fewer bits, so
// that does not hold.) 16 or 17 digits rounded to 15 round the value the
// same way unless the value lies within its half-ulp, under 1.12 units of
// the 16th digit, of the midpoint between two 15-digit decimals. Returns
// nothing for those and for subnormals: only the exact binary value can
// decide.
std::optional<Decimal> roundedFromShortest(double value)
{
    if (!std::isnormal(value))
        return std::nullopt;
    // A whole number below 10^15, such as the three lines rounded down, is
    // its own 15 digits, without the cost of finding the shortest ones.
    const double magnitude = std::fabs(value);
    if (magnitude < kSixteenDigits && magnitude == std::floor(magnitude))
        return withoutTrailingZeros({static_cast<std::uint64_t>(magnitude), 0});
    Decimal decimal = shortestDigits(magnitude);
    const int count = digitCount(decimal.significand);
    if (count <= kSignificantDigits)
        return decimal;
    std::uint64_t scale = 1;
    for (int i = kSignificantDigits; i < count; ++i)
        scale *= kDecimalBase;
    const std::uint64_t dropped = decimal.significand % scale;
    const std::uint64_t half = scale / 2;
    const std::uint64_t margin = scale / kDecimalBase * 2; // 2 units of the 16th digit
    if (dropped + margin > half && dropped < half + margin)
        return std::nullopt;
    decimal.significand = decimal.significand / scale + (dropped > half ? 1 : 0);
    decimal.exponent += count - kSignificantDigits;
    return withoutTrailingZeros(decimal); // also a carry to 10^15
}

// Lays out at most 15 digits as %g does: the exponent form for very large
// and very small numbers, else the plain form, no trailing zeros after the point.
char *layOutGeneral(bool negative, Decimal decimal, char *out)
{
    const int count = digitCount(decimal.significand);
    std::array<char, kSignificantDigits> text{};
    for (int i = count - 1; i >= 0; --i) {
        text.at(static_cast<size_t>(i)) = static_cast<char>('0' + decimal.significand % kDecimalBase);
        decimal.significand /= kDecimalBase;
    }
    const auto digit = [&](int i) { return text.at(static_cast<size_t>(i)); };
    const int firstExponent = decimal.exponent + count - 1; // of the first digit
    if (negative)
        *out++ = '-';
    if (firstExponent < kLowestFixedExponent || firstExponent >= kSignificantDigits) {
        *out++ = digit(0);
        if (count > 1)
            *out++ = '.';
        for (int i = 1; i < count; ++i)
            *out++ = digit(i);
        return fmt::format_to_n(out, kFormatBufferSize, FMT_COMPILE("e{:+03d}"), firstExponent).out;
    }
    if (firstExponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = firstExponent + 1; i < 0; ++i)
            *out++ = '0';
        for (int i = 0; i < count; ++i)
            *out++ = digit(i);
        return out;
    }
    for (int i = 0; i <= firstExponent || i < count; ++i) {
        if (i == firstExponent + 1)
            *out++ = '.';
        *out++ = i < count ? digit(i) : '0';
    }
    return out;
}

} // namespace

double ParseNumber(std::u16string_view text, char16_t decimalSeparator)
{
    std::u16string folded;
    if (!isAscii(text)) {
        std::optional<std::u16string> wide = foldWideForms(text, decimalSeparator);
        if (!wide)
            throw CalculationFailure{};
        folded = std::move(*wide);
        text = folded;
    }
    text = trimmed(text);

    // Typed numbers are short: those fit on the stack, longer ones go to the heap.
    constexpr size_t kShortText = 64;
    std::array<char, kShortText> shortBuffer;
    std::string longBuffer;
    char *first = shortBuffer.data();
    if (text.size() > kShortText) {
        longBuffer.resize(text.size());
        first = longBuffer.data();
    }
    AsciiWriter writer{first};
    if (!toCanonicalAscii(text, decimalSeparator, writer))
        throw CalculationFailure{};
    char *last = writer.next;

    // fast_float rounds correctly, subnormals included, and reads a number
    // too large as infinity and one too small as zero, without an error: the
    // finiteness check below decides.
    double value = 0.0;
    const auto [end, error] = fast_float::from_chars(first, last, value, fast_float::chars_format::general);
    if (error != std::errc{} || end != last || !std::isfinite(value))
        throw CalculationFailure{};
    return value;
}

// Written as printf("%.15g") writes a finite value, except that zero of
// either sign is "0". Laid out from the shortest digits when they settle the
// rounding, about twice as fast as rounding the exact binary value, as
// {fmt} does otherwise. The compiled format never touches std::locale, which
// keeps the WebAssembly build small.
char *WriteNumber(double value, char *out)
{
    if (value == 0.0) { // true for -0 too
        *out++ = '0';
        return out;
    }
    if (const std::optional<Decimal> decimal = roundedFromShortest(value))
        return layOutGeneral(value < 0, *decimal, out);
    const auto result = fmt::format_to_n(out, kFormatBufferSize, FMT_COMPILE("{:.15g}"), value);
    assert(result.size <= kFormatBufferSize);
    return result.out;
}

std::u16string FormatNumber(double value)
{
    return FormatNumberBetween({}, value, {});
}

std::u16string FormatNumberBetween(std::u16string_view prefix, double value, std::u16string_view suffix)
{
    std::array<char, kFormatBufferSize> digits{};
    const char *begin = digits.data();
    const char *end = WriteNumber(value, digits.data());

    std::u16string text;
    text.reserve(prefix.size() + static_cast<size_t>(end - begin) + suffix.size());
    text.append(prefix);
    text.append(begin, end); // ASCII digits widen one to one
    text.append(suffix);
    return text;
}

} // namespace quorrin
