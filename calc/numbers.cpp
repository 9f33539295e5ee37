#include "calc/numbers.h"

#include <QLocale>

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

// Checks the number syntax and copies the number to `out` as ASCII with "."
// as its decimal point. Returns false when the text is not a number.
bool toCanonicalAscii(QStringView text, std::string &out)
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

    out.clear();
    out.reserve(static_cast<size_t>(text.size()));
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

    std::string ascii;
    if (!toCanonicalAscii(text, ascii))
        throw CalculationFailure{};

    double value = 0.0;
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = parseOutOfRange(ascii);
    else if (error != std::errc{} || end != last)
        throw CalculationFailure{};
    if (!std::isfinite(value))
        throw CalculationFailure{};
    return value;
}

QString FormatNumber(double value)
{
    if (value == 0.0)
        value = 0.0; // drops the sign of a negative zero
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::general, kSignificantDigits);
    Q_ASSERT(error == std::errc{});
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

} // namespace quorrin
