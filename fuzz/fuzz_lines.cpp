// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as the aperture and magnification texts.
//
// The input is split at its first NUL byte: what comes before is the aperture,
// what follows (NUL bytes included) the magnification. Each part is decoded
// with QString::fromUtf8, so invalid UTF-8 arrives as replacement characters.
// Besides crashes and sanitizer reports, the run stops on any result that
// contradicts what is known independently of calc/:
// - ParseNumber agrees with the simple reader below, in what it accepts and in
//   the exact value, on every text that is plain ASCII, and on every text that
//   folds to plain ASCII when normalized as a whole and holds no compatibility
//   characters but full-width and half-width forms;
// - texts with other compatibility characters (superscripts, circled digits)
//   are refused;
// - every line produced is its prefix, a number and its suffix; the number
//   reads back as a finite double, is never "-0", and is whole on lines 1, 2
//   and 5;
// - a line is produced only from a text that reads as a number;
// - each line's formula, given any double (the input's first eight bytes),
//   fails with CalculationFailure or gives a finite number, whole on lines
//   1, 2 and 5;
// - the only exception that leaves calc/ is CalculationFailure (any other one
//   ends the process);
// - quorrin::Ln, and its accurate phase alone, agree with GNU MPFR's mpfr_log
//   (53 bits, round to nearest) bit for bit: on D ÷ 6 for every aperture that
//   reads as a positive number, and on the input's first eight bytes taken
//   as a double, so that every double is within the fuzzer's reach.
#include "calctext.h"
#include "ln.h"
#include "numbers.h"
#include "telescope.h"

#include <mpfr.h>

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h> // NOLINT(modernize-deprecated-headers): POSIX newlocale, strtod_l
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

struct LineShape
{
    const char16_t *prefix;
    const char16_t *suffix;
    bool whole; // the number is rounded down to a whole number
    bool fromAperture; // computed from the aperture text, else from the magnification
};

// What each result line looks like, written out here independently of calc/,
// in the order the lines are run.
constexpr std::array<LineShape, 5> kLineShapes{{
    {u"最大放大倍率=", u" 倍", true, true},
    {u"最小放大倍率=", u" 倍", true, true},
    {u"Quorrin目视极限星等=", u" 等", false, true},
    {u"Quorrin分辨角=", u" 角秒", false, true},
    {u"照相底片上的一毫米代表天空的 ", u" 角秒", true, false},
}};

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "\n*** check failed: %s\n*** text (UTF-8 hex): %s\n", what,
                 text.toUtf8().toHex(' ').constData());
    std::abort();
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAscii(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
}

// The number syntax [+-]?(digits[.digits?]|.digits)([eE][+-]?digits)? with
// blanks around it. Returns the number without the blanks and without a "+"
// (std::from_chars takes none), or nothing when the text is not a number.
std::optional<std::string> referenceSyntax(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);

    size_t i = 0;
    auto skipDigits = [&] {
        const size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        return i - start;
    };
    auto skipOneOf = [&](std::string_view chars) {
        if (i < s.size() && chars.find(s[i]) != std::string_view::npos) {
            ++i;
            return true;
        }
        return false;
    };

    skipOneOf("+-");
    size_t mantissaDigits = skipDigits();
    if (skipOneOf("."))
        mantissaDigits += skipDigits();
    if (mantissaDigits == 0)
        return std::nullopt;
    if (skipOneOf("eE")) {
        skipOneOf("+-");
        if (skipDigits() == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    if (s.front() == '+')
        s.remove_prefix(1);
    return std::string(s);
}

// Reads ASCII text the simple way: the syntax above, then std::from_chars;
// out of its range, strtod in the C locale tells an underflow (zero or a
// subnormal, accepted) from an overflow (infinity, refused).
std::optional<double> referenceParse(std::string_view text, const QString &original)
{
    const std::optional<std::string> number = referenceSyntax(text);
    if (!number)
        return std::nullopt;
    const char *first = number->data();
    const char *last = first + number->size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        value = strtod_l(number->c_str(), nullptr, cLocale);
        if (std::isinf(value))
            return std::nullopt;
        if (value != 0.0 && std::isnormal(value))
            fail("strtod gave a normal number where from_chars found one out of range", original);
    } else if (error != std::errc{} || end != last) {
        fail("from_chars refused a text of number syntax", original);
    }
    return value;
}

std::optional<double> parseNumber(const QString &text)
{
    try {
        return quorrin::ParseNumber(quorrin::toCalcText(text));
    } catch (const quorrin::CalculationFailure &) {
        return std::nullopt;
    }
}

void compareWithReference(const QString &text, const QString &asciiForm)
{
    const std::string ascii = asciiForm.toStdString();
    const std::optional<double> expected = referenceParse(ascii, text);
    const std::optional<double> actual = parseNumber(text);
    if (expected.has_value() != actual.has_value())
        fail(actual ? "ParseNumber accepted what the simple reader refuses"
                    : "ParseNumber refused what the simple reader accepts",
             text);
    if (actual && std::bit_cast<std::uint64_t>(*actual) != std::bit_cast<std::uint64_t>(*expected))
        fail("ParseNumber and the simple reader read different values", text);
}

// Whether every character beyond ASCII is one that a Chinese input method
// types for a plain one: a full-width or half-width form, the ideographic
// full stop, the minus sign, or a blank.
bool onlyWideForms(const QString &text)
{
    return std::ranges::all_of(text, [](QChar c) {
        return c.unicode() < 0x80 || c.isSpace() || c.decompositionTag() == QChar::Wide ||
            c.decompositionTag() == QChar::Narrow || c.unicode() == 0x3002 || c.unicode() == 0x2212;
    });
}

void checkParse(const QString &text)
{
    if (isAscii(text)) {
        compareWithReference(text, text);
        return;
    }
    if (!onlyWideForms(text)) {
        // Superscripts, circled digits and the like are never read as digits.
        if (parseNumber(text))
            fail("ParseNumber accepted a compatibility character other than a wide form", text);
        return;
    }
    // Full-width forms: NFKC over the whole text, then the two characters that
    // calc/ maps by hand. When that leaves plain ASCII, the text must read as
    // its folded form does. (The inputs here are at most a few kilobytes, so
    // normalizing them whole is cheap.)
    QString folded = text.normalized(QString::NormalizationForm_KC);
    folded.replace(QChar(0x3002), QLatin1Char('.')); // 。 ideographic full stop
    folded.replace(QChar(0x2212), QLatin1Char('-')); // − minus sign
    if (isAscii(folded))
        compareWithReference(text, folded);
    else
        parseNumber(text); // must merely not crash
}

void checkLine(const QString &line, const LineShape &shape)
{
    const QString prefix = QString::fromUtf16(shape.prefix);
    const QString suffix = QString::fromUtf16(shape.suffix);
    if (!line.startsWith(prefix) || !line.endsWith(suffix) || line.size() <= prefix.size() + suffix.size())
        fail("line is not prefix + number + suffix", line);

    const QString number = line.mid(prefix.size(), line.size() - prefix.size() - suffix.size());
    constexpr std::u16string_view kNumberCharacters = u"0123456789.+-e";
    for (const QChar c : number) {
        if (kNumberCharacters.find(c.unicode()) == std::u16string_view::npos)
            fail("line's number has a character numbers are not written with", line);
    }
    const std::string ascii = number.toStdString();
    double value = 0.0;
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc{} || end != last || !std::isfinite(value))
        fail("line's number does not read back as a finite double", line);
    if (value == 0.0 && std::signbit(value))
        fail("line shows -0", line);
    if (shape.whole && std::floor(value) != value)
        fail("line's number is not whole", line);
}

void checkLines(const QString &aperture, const QString &magnification)
{
    const auto check = [&](std::size_t index, const std::u16string &line) {
        const LineShape &shape = kLineShapes.at(index);
        const QString &text = shape.fromAperture ? aperture : magnification;
        if (!parseNumber(text))
            fail("a line was produced from a text that is not a number", text);
        checkLine(quorrin::fromCalcText(line), shape);
    };
    try {
        quorrin::RunResultLines(quorrin::toCalcText(aperture), quorrin::toCalcText(magnification), u'.',
                                check);
    } catch (const quorrin::CalculationFailure &) {
        // A run stops at its first failure.
    }
}

// The input's first eight bytes as a double, when there are eight.
std::optional<double> leadingDouble(QByteArrayView bytes)
{
    std::array<char, sizeof(double)> raw{};
    if (bytes.size() < qsizetype(raw.size()))
        return std::nullopt;
    std::memcpy(raw.data(), bytes.data(), raw.size());
    return std::bit_cast<double>(raw);
}

void checkFormulas(double input)
{
    for (std::size_t index = 0; index < quorrin::kResultLines.size(); ++index) {
        double value = 0.0;
        try {
            value = quorrin::kResultLines.at(index).formula(input);
        } catch (const quorrin::CalculationFailure &) {
            continue;
        }
        if (!std::isfinite(value) || (kLineShapes.at(index).whole && std::floor(value) != value)) {
            std::fprintf(stderr, "\n*** check failed: line %zu's formula gives %a from %a\n", index + 1,
                         value, input);
            std::abort();
        }
    }
}

void checkLn(double x)
{
    if (!(x > 0.0) || std::isinf(x))
        return;
    mpfr_t reference;
    mpfr_init2(reference, 53);
    mpfr_set_d(reference, x, MPFR_RNDN);
    mpfr_log(reference, reference, MPFR_RNDN);
    const auto expected = std::bit_cast<std::uint64_t>(mpfr_get_d(reference, MPFR_RNDN));
    mpfr_clear(reference);
    const double fast = quorrin::Ln(x);
    const double accurate = quorrin::detail::LnAccurate(x);
    if (std::bit_cast<std::uint64_t>(fast) != expected ||
        std::bit_cast<std::uint64_t>(accurate) != expected) {
        std::fprintf(stderr, "\n*** check failed: ln(%a) is %a (accurate phase %a), MPFR says %a\n", x, fast,
                     accurate, std::bit_cast<double>(expected));
        std::abort();
    }
}

void checkLogarithms(std::optional<double> leading, const QString &aperture)
{
    if (const std::optional<double> d = parseNumber(aperture))
        checkLn(*d / 6.0);
    if (leading)
        checkLn(std::fabs(*leading));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString aperture = QString::fromUtf8(split < 0 ? bytes : bytes.first(split));
    const QString magnification = QString::fromUtf8(split < 0 ? QByteArrayView() : bytes.sliced(split + 1));

    checkParse(aperture);
    checkParse(magnification);
    checkLines(aperture, magnification);
    const std::optional<double> leading = leadingDouble(bytes);
    if (leading)
        checkFormulas(*leading);
    checkLogarithms(leading, aperture);
    return 0;
}
