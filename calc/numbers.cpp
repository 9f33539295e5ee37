#include "calc/numbers.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

namespace quorrin {
namespace {

constexpr int kSignificantDigits = 15;

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Brings what Chinese input methods type to plain ASCII where it has a plain
// meaning: full-width digits, signs, letters and the ideographic space fold
// under NFKC; the ideographic full stop and the minus sign are mapped by hand.
QString foldWideForms(QStringView text)
{
    QString folded = text.toString().normalized(QString::NormalizationForm_KC);
    folded.replace(QChar(0x3002), QLatin1Char('.')); // 。 ideographic full stop
    folded.replace(QChar(0x2212), QLatin1Char('-')); // − minus sign
    return folded;
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The default locale's decimal separator, when it is a single character other
// than "."; 0 otherwise. Only asked for when the text holds something that is
// not plain number syntax, so ordinary input never builds a QLocale.
char16_t localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    if (point.size() != 1 || point.at(0) == QLatin1Char('.'))
        return 0;
    return point.at(0).unicode();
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
bool toCanonicalAscii(QStringView text, AsciiWriter &out)
{
    char16_t localePoint = 0;
    bool localePointKnown = false;
    auto isDecimalPoint = [&](char16_t c) {
        if (c == u'.')
            return true;
        if (!localePointKnown) {
            localePoint = localeDecimalSeparator();
            localePointKnown = true;
        }
        return localePoint != 0 && c == localePoint;
    };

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
    QString folded;
    if (!isAscii(text)) {
        folded = foldWideForms(text);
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
    if (!toCanonicalAscii(text, writer))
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
    std::array<char, 32> digits{};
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
