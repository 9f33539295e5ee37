// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/numbers.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h> // NOLINT(modernize-deprecated-headers): POSIX newlocale, strtod_l
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace quorrin {
namespace {

constexpr int kSignificantDigits = 15;
// The longest number written, such as "-1.23456789012345e-308", takes 22 characters.
constexpr size_t kFormatBufferSize = 32;
constexpr char16_t kFirstNonAscii = 0x80;
constexpr char16_t kIdeographicFullStop = 0x3002; // 。
constexpr char16_t kMinusSign = 0x2212; // −

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The default locale's decimal separator, when it is a single character other
// than "."; none otherwise. Looked up once per text at most, and only when the
// text holds something that is not plain number syntax, so ordinary input
// never builds a QLocale.
class LocaleDecimalPoint
{
public:
    bool matches(char16_t c)
    {
        if (!known_) {
            const QString point = QLocale().decimalPoint();
            if (point.size() == 1 && point.at(0) != QLatin1Char('.'))
                point_ = point.at(0).unicode();
            known_ = true;
        }
        return point_ != 0 && c == point_;
    }

private:
    char16_t point_ = 0;
    bool known_ = false;
};

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= kFirstNonAscii)
            return false;
    }
    return true;
}

// Brings what Chinese input methods type to plain ASCII: the full-width and
// half-width forms of digits, signs, letters and blanks fold to their plain
// forms, as NFKC folds them, and the ideographic full stop and the minus sign
// are mapped by hand. Other compatibility characters are not folded, so
// "10²" is refused rather than read as 102. Returns nothing as soon as a
// character can be no part of a number.
std::optional<QString> foldWideForms(QStringView text, LocaleDecimalPoint &localePoint)
{
    auto plain = [](QChar c) -> QChar {
        if (c.decompositionTag() == QChar::Wide || c.decompositionTag() == QChar::Narrow) {
            const QString decomposed = c.decomposition();
            if (decomposed.size() == 1)
                c = decomposed.front();
        }
        if (c.unicode() == kIdeographicFullStop) // also what ｡ (U+FF61) folds to
            return QLatin1Char('.');
        if (c.unicode() == kMinusSign)
            return QLatin1Char('-');
        return c;
    };

    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        const QChar f = c.unicode() < kFirstNonAscii ? c : plain(c);
        // Blanks are kept for trimming; the locale's decimal separator for the syntax check.
        if (f.unicode() >= kFirstNonAscii && !f.isSpace() && !localePoint.matches(f.unicode()))
            return std::nullopt;
        folded.append(f);
    }
    return folded;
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
bool toCanonicalAscii(QStringView text, LocaleDecimalPoint &localePoint, AsciiWriter &out)
{
    auto isDecimalPoint = [&](char16_t c) { return c == u'.' || localePoint.matches(c); };

    qsizetype i = 0;
    const qsizetype n = text.size();
    auto at = [&](qsizetype k) { return k < n ? text[k].unicode() : char16_t(0); };

    if (at(i) == u'+' || at(i) == u'-') {
        if (at(i) == u'-')
            out.push_back('-'); // from_chars takes no "+"
        ++i;
    }
    qsizetype mantissaDigits = 0;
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

// from_chars reports an underflow and an overflow alike and leaves the value
// untouched; strtod in the C locale tells them apart (an underflow gives zero
// or a subnormal, an overflow gives infinity) and rounds subnormals correctly.
double parseOutOfRange(const std::string &ascii)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(ascii.c_str(), nullptr, cLocale);
}

} // namespace

double ParseNumber(QStringView text)
{
    LocaleDecimalPoint localePoint;
    QString folded;
    if (!isAscii(text)) {
        std::optional<QString> wide = foldWideForms(text, localePoint);
        if (!wide)
            throw CalculationFailure{};
        folded = std::move(*wide);
        text = folded;
    }
    text = text.trimmed();

    // Typed numbers are short: those fit on the stack, longer ones go to the heap.
    constexpr qsizetype kShortText = 64;
    std::array<char, kShortText> shortBuffer;
    std::string longBuffer;
    char *first = shortBuffer.data();
    if (text.size() > kShortText) {
        longBuffer.resize(static_cast<size_t>(text.size()));
        first = longBuffer.data();
    }
    AsciiWriter writer{first};
    if (!toCanonicalAscii(text, localePoint, writer))
        throw CalculationFailure{};
    char *last = writer.next;

    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = parseOutOfRange(std::string(first, last));
    else if (error != std::errc{} || end != last)
        throw CalculationFailure{};
    if (!std::isfinite(value))
        throw CalculationFailure{};
    return value;
}

QString FormatNumber(double value)
{
    return FormatNumberBetween({}, value, {});
}

QString FormatNumberBetween(QStringView prefix, double value, QStringView suffix)
{
    if (value == 0.0)
        value = 0.0; // drops the sign of a negative zero
    std::array<char, kFormatBufferSize> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::general, kSignificantDigits);
    Q_ASSERT(error == std::errc{});
    const qsizetype length = end - digits.data();

    QString text(prefix.size() + length + suffix.size(), Qt::Uninitialized);
    QChar *out = std::copy(prefix.begin(), prefix.end(), text.data());
    out = std::transform(digits.data(), end, out, [](char c) { return QLatin1Char(c); });
    std::copy(suffix.begin(), suffix.end(), out);
    return text;
}

} // namespace quorrin
