// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text <-> number conversions: what reads as a number, and how numbers are written.
#include "calctext.h"
#include "characters.h"
#include "numbers.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <utility>

using namespace Qt::StringLiterals;
using quorrin::CalculationFailure;

namespace {

// The conversions as the window calls them: Qt's texts, the default locale's separator.
double ParseNumber(QStringView text)
{
    return quorrin::ParseNumber(quorrin::toCalcText(text), quorrin::decimalSeparatorOf(QLocale()));
}

QString FormatNumber(double value)
{
    return quorrin::fromCalcText(quorrin::FormatNumber(value));
}

QString FormatNumberBetween(QStringView prefix, double value, QStringView suffix)
{
    return quorrin::fromCalcText(
        quorrin::FormatNumberBetween(quorrin::toCalcText(prefix), value, quorrin::toCalcText(suffix)));
}

// Width folding from Qt's Unicode data: the reference that calc/'s own table is checked against.
char16_t qtWidthFold(char16_t unit)
{
    const QChar c(unit);
    if (c.decompositionTag() == QChar::Wide || c.decompositionTag() == QChar::Narrow) {
        const QString decomposed = c.decomposition();
        if (decomposed.size() == 1)
            return decomposed.front().unicode();
    }
    return unit;
}

} // namespace

// What a user might paste into a field: a megabyte of text.
constexpr int kLongPaste = 1 << 20;

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parse_accepts_numbers_data();
    void parse_accepts_numbers();
    void parse_rejects_data();
    void parse_rejects();
    void parse_accepts_the_locale_decimal_separator_data();
    void parse_accepts_the_locale_decimal_separator();
    void parse_keeps_the_sign_of_zero();

    void format_data();
    void format();
    void format_ignores_a_decimal_comma_locale();

    void width_fold_matches_qt_for_every_code_unit();
    void blanks_match_qt_for_every_code_unit();
    void format_rounds_as_printf_near_midpoints();
};

void TestNumbers::parse_accepts_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("whole") << "100" << 100.0;
    QTest::newRow("fraction") << "80.5" << 80.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("minus sign") << "-5" << -5.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("signed upper-case exponent") << "2.5E-2" << 0.025;
    QTest::newRow("blanks around") << "  41 \t" << 41.0;
    QTest::newRow("point then exponent") << "5.e1" << 50.0;
    QTest::newRow("grouping-like point is a decimal point") << "1.000" << 1.0;
    QTest::newRow("largest double") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    QTest::newRow("subnormal") << "1e-310" << 1e-310;
    QTest::newRow("smallest subnormal") << "5e-324" << std::numeric_limits<double>::denorm_min();
    QTest::newRow("underflow reads zero") << "1e-400" << 0.0;
    QTest::newRow("huge negative exponent reads zero") << "1e-99999999999999999999" << 0.0;
    QTest::newRow("zero with huge exponent") << "0e99999999999" << 0.0;
    QTest::newRow("many digits") << QString(400, QLatin1Char('0')) + "12.5" << 12.5;
    QTest::newRow("64 characters") << QString(61, QLatin1Char('0')) + "2.5" << 2.5;
    QTest::newRow("65 characters") << QString(62, QLatin1Char('0')) + "2.5" << 2.5;
    QTest::newRow("long text that underflows") << QString(70, QLatin1Char('0')) + "1e-400" << 0.0;
    QTest::newRow("full-width digits") << u"１００"_s << 100.0;
    QTest::newRow("full-width fraction") << u"８０．５"_s << 80.5;
    QTest::newRow("full-width minus") << u"－５"_s << -5.0;
    QTest::newRow("full-width exponent") << u"１ｅ３"_s << 1000.0;
    QTest::newRow("ideographic space around") << u"\u3000４１\u3000"_s << 41.0;
    QTest::newRow("ideographic full stop") << u"80。5"_s << 80.5;
    QTest::newRow("minus sign U+2212") << u"\u22125"_s << -5.0;
    QTest::newRow("half-width ideographic full stop") << u"80\uFF615"_s << 80.5;
}

void TestNumbers::parse_accepts_numbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ParseNumber(text), expected);
}

void TestNumbers::parse_rejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("ideographic space only") << u"\u3000"_s;
    QTest::newRow("letters") << "abc";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("point alone") << ".";
    QTest::newRow("sign and point") << "+.";
    QTest::newRow("two signs") << "--5";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent sign without digits") << "1e+";
    QTest::newRow("exponent alone") << "e5";
    QTest::newRow("fractional exponent") << "1e2.5";
    QTest::newRow("trailing text") << "100mm";
    QTest::newRow("long text with trailing text") << QString(70, QLatin1Char('1')) + "mm";
    QTest::newRow("blank inside") << "1 00";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("digit grouping") << "1,000";
    QTest::newRow("inf") << "inf";
    QTest::newRow("infinity") << "-Infinity";
    QTest::newRow("nan") << "nan";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("hexadecimal float") << "0x1p3";
    QTest::newRow("too large") << "1e309";
    QTest::newRow("too large negative") << "-1e309";
    QTest::newRow("huge exponent") << "1e99999999999999999999";
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s;
    QTest::newRow("embedded NUL") << QString::fromUtf16(u"1\u00002", 3);
    QTest::newRow("unpaired surrogate") << QString(QChar(0xD800));
    // Compatibility characters other than the full-width and half-width forms
    // would fold to digits under NFKC and give a wrong number.
    QTest::newRow("superscript two") << u"10\u00B2"_s;
    QTest::newRow("superscript minus") << u"\u207B5"_s;
    QTest::newRow("circled digits") << u"\u2460\u24EA\u24EA"_s;
    QTest::newRow("vulgar fraction") << u"\u00BD"_s;
    QTest::newRow("mathematical bold digits") << QString::fromUcs4(U"\U0001D7CF\U0001D7CE");
    // Both once took time quadratic in their length to refuse (the test's
    // time limit then fails them): a run of combining marks of two classes,
    // and a character that decomposes into two such marks.
    QString marks = u"1"_s;
    for (int k = 0; k < kLongPaste / 2; ++k)
        marks += u"\u0301\u0316"_s;
    QTest::newRow("a megabyte of combining marks") << marks;
    QTest::newRow("a megabyte of Tibetan vowel signs") << u"1"_s + QString(kLongPaste, QChar(0x0F73));
}

void TestNumbers::parse_rejects()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(CalculationFailure, ParseNumber(text));
}

void TestNumbers::parse_accepts_the_locale_decimal_separator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("comma in a comma locale") << german << "80,5" << 80.5;
    QTest::newRow("point in a comma locale") << german << "80.5" << 80.5;
    QTest::newRow("comma fraction with exponent") << german << "2,5e1" << 25.0;
    QTest::newRow("no grouping in a comma locale") << german << "1.000" << 1.0;
    QTest::newRow("comma reads as decimal, not grouping") << german << "1,000" << 1.0;
    QTest::newRow("full-width comma in a comma locale") << german << u"８０，５"_s << 80.5;
    QTest::newRow("point in a point locale") << english << "80.5" << 80.5;
}

void TestNumbers::parse_accepts_the_locale_decimal_separator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, expected);
    QLocale::setDefault(locale);
    QCOMPARE(ParseNumber(text), expected);
}

void TestNumbers::parse_keeps_the_sign_of_zero()
{
    // 140 ÷ -0 must fail as a division by zero, so -0 stays negative.
    QVERIFY(std::signbit(ParseNumber(u"-0")));
}

// The expected texts are C's printf("%.15g") of the same doubles, except for
// negative zero, which the program writes as "0" where printf writes "-0".
void TestNumbers::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 171.0 << "171";
    QTest::newRow("negative whole") << -9.0 << "-9";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("fifteen digits") << 12.054621874040896 << "12.0546218740409";
    QTest::newRow("short fraction") << 1.4 << "1.4";
    QTest::newRow("repeating fraction") << 140.0 / 6.0 << "23.3333333333333";
    QTest::newRow("fifteen-digit whole") << 999999999999999.0 << "999999999999999";
    QTest::newRow("sixteen-digit whole") << 1e15 << "1e+15";
    QTest::newRow("large") << 1.7142857142857142e20 << "1.71428571428571e+20";
    QTest::newRow("small") << 1.4e-305 << "1.4e-305";
    QTest::newRow("just below exponent form") << 0.0001 << "0.0001";
    QTest::newRow("exponent form") << 0.00001 << "1e-05";
    QTest::newRow("three-digit exponent") << 1.5e300 << "1.5e+300";
    QTest::newRow("longest: sign, fifteen digits, three-digit exponent")
        << -1.2345678901234567e-300 << "-1.23456789012346e-300";
}

void TestNumbers::format()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value), expected);
    // The same text framed as a result line frames it.
    QCOMPARE(FormatNumberBetween(u"分辨角=", value, u" 角秒"), u"分辨角="_s + expected + u" 角秒"_s);
}

// Under de_DE.UTF-8 printf writes "12,0546218740409"; the lines never do.
// A machine has no such locale unless someone made it, so it is compiled
// here (localedef, from Debian's locales), and the test fails rather than
// pass without it.
void TestNumbers::format_ignores_a_decimal_comma_locale()
{
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    localedef.start(u"localedef"_s,
                    {u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s, locales.filePath(u"de_DE.UTF-8"_s)});
    QVERIFY2(localedef.waitForFinished(-1) && localedef.exitStatus() == QProcess::NormalExit &&
                 localedef.exitCode() == 0,
             qPrintable(u"localedef could not compile de_DE.UTF-8 (Debian: locales): "_s +
                        localedef.errorString() + u"\n"_s + QString::fromLocal8Bit(localedef.readAll())));

    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const auto restore = qScopeGuard([] {
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
    });
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "setlocale refused the de_DE.UTF-8 just compiled");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // One number laid out from its shortest digits, and one, a subnormal,
    // rounded from its exact value; printf shows that the locale is in force.
    const std::array<std::pair<double, const char *>, 2> numbers{{
        {12.054621874040896, "12.0546218740409"},
        {1.2345678901234567e-310, "1.23456789012346e-310"},
    }};
    for (const auto &[value, expected] : numbers) {
        std::array<char, 64> printed{};
        std::snprintf(printed.data(), printed.size(), "%.15g", value);
        QCOMPARE(QString::fromLatin1(printed.data()), QString::fromLatin1(expected).replace(u'.', u','));
        QCOMPARE(FormatNumber(value), QString::fromLatin1(expected));
    }
}

void TestNumbers::width_fold_matches_qt_for_every_code_unit()
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        if (quorrin::FoldWidthForm(c) != qtWidthFold(c))
            QFAIL(qPrintable(u"U+%1 folds differently"_s.arg(unit, 4, 16, QLatin1Char('0'))));
    }
}

void TestNumbers::blanks_match_qt_for_every_code_unit()
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        if (quorrin::IsBlank(c) != QChar(c).isSpace())
            QFAIL(
                qPrintable(u"U+%1 is a blank to one and not the other"_s.arg(unit, 4, 16, QLatin1Char('0'))));
    }
}

// The number form is read off the shortest digits when they settle the
// rounding to 15 digits, and rounded exactly otherwise. The hard cases lie
// next to a midpoint between two 15-digit decimals, and among subnormals,
// whose shortest digits are coarser: C's printf("%.15g") is the reference.
void TestNumbers::format_rounds_as_printf_near_midpoints()
{
    std::mt19937_64 random(1); // the same values every run
    std::uniform_int_distribution<long long> fifteenDigits(100000000000000LL, 999999999999999LL);
    std::uniform_int_distribution<int> exponent(-330, 300);
    for (int i = 0; i < 20000; ++i) {
        const QByteArray midpoint =
            QByteArray::number(fifteenDigits(random)) + "5e" + QByteArray::number(exponent(random));
        double value = std::strtod(midpoint.constData(), nullptr);
        for (int step = 0; step < 5; ++step, value = std::nextafter(value, 0.0)) {
            std::array<char, 64> expected{};
            std::snprintf(expected.data(), expected.size(), "%.15g", value);
            QCOMPARE(quorrin::FormatNumber(value), QString::fromLatin1(expected.data()).toStdU16String());
        }
    }
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
