// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The five result lines: order of operations, rounding, and where a run stops.
#include "calctext.h"
#include "telescope.h"

#include <QLocale>
#include <QTest>

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Runs the lines as the window does and returns those produced before the
// first failure; `failed` tells whether one occurred.
QStringList runLines(const QString &aperture, const QString &magnification, bool &failed)
{
    QStringList produced;
    failed = false;
    const char16_t decimalSeparator = quorrin::decimalSeparatorOf(QLocale());
    try {
        const auto keep = [&produced](std::size_t /*index*/, const std::u16string &line) {
            produced << quorrin::fromCalcText(line);
        };
        quorrin::RunResultLines(quorrin::toCalcText(aperture), quorrin::toCalcText(magnification),
                                decimalSeparator, keep);
    } catch (const quorrin::CalculationFailure &) {
        failed = true;
    }
    return produced;
}

// Each line's text before and after its figure, typed out here as the
// reference for calc/'s table.
const std::array<std::pair<QString, QString>, 5> kLineTexts{{
    {u"最大放大倍率="_s, u" 倍"_s},
    {u"最小放大倍率="_s, u" 倍"_s},
    {u"Quorrin目视极限星等="_s, u" 等"_s},
    {u"Quorrin分辨角="_s, u" 角秒"_s},
    {u"照相底片上的一毫米代表天空的 "_s, u" 角秒"_s},
}};

// Line `index` (0 to 4) with `figure` written in it.
QString line(std::size_t index, const char *figure)
{
    const auto &[prefix, suffix] = kLineTexts.at(index);
    return prefix + QLatin1String(figure) + suffix;
}

// The first lines, with these figures in order.
QStringList linesWith(std::initializer_list<const char *> figures)
{
    QStringList written;
    for (const char *figure : figures)
        written << line(static_cast<std::size_t>(written.size()), figure);
    return written;
}

} // namespace

class TestTelescope : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void lines_data();
    void lines();
    void same_lines_under_a_decimal_comma_locale();
    void limiting_magnitude_is_correctly_rounded_data();
    void limiting_magnitude_is_correctly_rounded();
    void formulas_fail_on_a_number_that_is_not_finite_data();
    void formulas_fail_on_a_number_that_is_not_finite();
};

// Every expected figure was recomputed outside the program: the same
// operations in the same order in IEEE double (Python floats), each
// logarithm from mpmath at 300 bits rounded once to double, the results
// written with "%.15g". A change that moves a figure is a regression unless
// that recomputation moves with it.
void TestTelescope::lines_data()
{
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fails");

    // 100 mm: the first four lines of every row with that aperture, and all
    // five with the plate scale of line 5.
    const QStringList fourLines = linesWith({"171", "16", "12.0546218740409", "1.4"});
    const auto fiveLines = [&fourLines](const char *plateScale) {
        return QStringList(fourLines) << line(4, plateScale);
    };

    QTest::newRow("100 mm at 41x") << "100"
                                   << "41" << fiveLines("100") << false;
    QTest::newRow("7 mm: 7 x 240/140 is exactly 12")
        << "7"
        << "1" << linesWith({"12", "1", "6.28011207411217", "20", "4125"}) << false;
    QTest::newRow("287 mm: quotient before product gives 492")
        << "287"
        << "41" << linesWith({"492", "47", "14.3440313577109", "0.48780487804878", "100"}) << false;
    QTest::newRow("6 mm: aperture term is zero")
        << "6"
        << "41" << linesWith({"10", "1", "5.94537812595911", "23.3333333333333", "100"}) << false;
    QTest::newRow("3 mm: negative logarithm")
        << "3"
        << "41" << linesWith({"5", "0", "4.4402281476392", "46.6666666666667", "100"}) << false;
    QTest::newRow("41.253x gives exactly 100 with the whole constant")
        << "100"
        << "41.253" << fiveLines("100") << false;
    QTest::newRow("negative magnification rounds down") << "100"
                                                        << "-41" << fiveLines("-101") << false;
    QTest::newRow("1e307 mm: D x 240 alone would overflow")
        << "1e307"
        << "1"
        << linesWith(
               {"1.71428571428571e+307", "1.66666666666667e+306", "1537.05462187404", "1.4e-305", "4125"})
        << false;
    QTest::newRow("tiny result rounds down to 0, not -0") << "100"
                                                          << "1e300" << fiveLines("0") << false;
    QTest::newRow("negative tiny result rounds down to -1") << "-0.0001"
                                                            << "1" << linesWith({"-1", "-1"}) << true;

    QTest::newRow("aperture 0: log of zero fails line 3") << "0"
                                                          << "41" << linesWith({"0", "0"}) << true;
    QTest::newRow("aperture -5: rounds down, then log fails") << "-5"
                                                              << "41" << linesWith({"-9", "-1"}) << true;
    QTest::newRow("aperture -0: log fails like 0") << "-0"
                                                   << "41" << linesWith({"0", "0"}) << true;
    QTest::newRow("aperture 5e-324: D / 6 underflows to zero, log fails")
        << "5e-324"
        << "41" << linesWith({"0", "0"}) << true;
    QTest::newRow("aperture 1e-310: 140 / D overflows")
        << "1e-310"
        << "41" << linesWith({"0", "0", "-1547.94537812596"}) << true;
    QTest::newRow("aperture 1.5e308: D x q overflows") << "1.5e308"
                                                       << "41" << QStringList{} << true;
    QTest::newRow("empty aperture") << ""
                                    << "41" << QStringList{} << true;
    QTest::newRow("aperture not a number") << "abc"
                                           << "41" << QStringList{} << true;
    QTest::newRow("aperture too large to read") << "1e309"
                                                << "41" << QStringList{} << true;

    QTest::newRow("magnification 0: division by zero") << "100"
                                                       << "0" << fourLines << true;
    QTest::newRow("magnification -0: division by zero") << "100"
                                                        << "-0" << fourLines << true;
    QTest::newRow("magnification 1e307: M x 50 overflows") << "100"
                                                           << "1e307" << fourLines << true;
    QTest::newRow("magnification 1e-310: quotient overflows") << "100"
                                                              << "1e-310" << fourLines << true;
    QTest::newRow("empty magnification") << "100"
                                         << "" << fourLines << true;
    QTest::newRow("magnification not a number") << "100"
                                                << "x41" << fourLines << true;
    QTest::newRow("bad magnification is not read after a failed aperture")
        << "0"
        << "x41" << linesWith({"0", "0"}) << true;
}

void TestTelescope::lines()
{
    QFETCH(QString, aperture);
    QFETCH(QString, magnification);
    QFETCH(QStringList, expected);
    QFETCH(bool, fails);

    bool failed = false;
    QCOMPARE(runLines(aperture, magnification, failed), expected);
    QCOMPARE(failed, fails);
}

void TestTelescope::same_lines_under_a_decimal_comma_locale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bool failed = false;
    const QStringList produced = runLines(u"100,0"_s, u"41"_s, failed);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(!failed);
    QCOMPARE(produced.value(2), line(2, "12.0546218740409"));
    QCOMPARE(produced.value(3), line(3, "1.4"));
}

// Apertures whose last digit depends on the logarithm's rounding. The expected
// figures come from the same operations with GNU MPFR's mpfr_log at 53 bits,
// round to nearest, and again as lines_data's are (mpmath at 300 bits, rounded
// once); a C library's log gives the other digit on some machines.
void TestTelescope::limiting_magnitude_is_correctly_rounded_data()
{
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("expected");

    // Where Debian 12's glibc rounds ln(D ÷ 6) the other way: on processors
    // with FMA only for 1269.302 mm, on every processor for the others.
    QTest::newRow("1269.302 mm (glibc with FMA: ...205)") << u"1269.302"_s << line(2, "17.5724466958204");
    QTest::newRow("28.903 mm (glibc: ...569)") << u"28.903"_s << line(2, "9.35933648848568");
    QTest::newRow("255.938 mm (glibc: ...432)") << u"255.938"_s << line(2, "14.0952957334321");
    QTest::newRow("1570.943 mm (glibc: ...977)") << u"1570.943"_s << line(2, "18.0354240110976");
    QTest::newRow("1679.059 mm (glibc: ...533)") << u"1679.059"_s << line(2, "18.1799516588534");
    QTest::newRow("1863.439 mm (glibc: ...264)") << u"1863.439"_s << line(2, "18.4061977771263");
    // Where size-optimised C libraries differ from glibc: one unit in the last
    // place of a logarithm moves the last digit.
    QTest::newRow("21.6 mm (ln(D / 6) one unit up: ...555)") << u"21.6"_s << line(2, "8.72689062979554");
    QTest::newRow("42.8 mm (ln(D / 6) one unit up: ...068)") << u"42.8"_s << line(2, "10.2118407191067");
    QTest::newRow("278.8 mm (ln 10 one unit up: ...707)") << u"278.8"_s << line(2, "14.2810857211708");
}

void TestTelescope::limiting_magnitude_is_correctly_rounded()
{
    QFETCH(QString, aperture);
    QFETCH(QString, expected);
    const quorrin::ResultLine &line = quorrin::kResultLines[2];
    QCOMPARE(quorrin::fromCalcText(quorrin::ComputeResultLine(line, quorrin::toCalcText(aperture), u'.')),
             expected);
}

// A text never reads as infinity or NaN, but a caller with numbers of its own
// may hand one over: 140 ÷ ∞ would be a resolving angle of 0.
void TestTelescope::formulas_fail_on_a_number_that_is_not_finite_data()
{
    QTest::addColumn<int>("lineIndex");
    QTest::addColumn<double>("input");

    constexpr std::array kFormulas{"maximum magnification", "minimum magnification", "limiting magnitude",
                                   "resolving angle", "plate scale"};
    static_assert(kFormulas.size() == quorrin::kResultLines.size());
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::array<std::pair<const char *, double>, 3> notFinite{
        {{"infinity", kInfinity}, {"minus infinity", -kInfinity}, {"NaN", std::nan("")}}};
    for (std::size_t i = 0; i < kFormulas.size(); ++i) {
        for (const auto &[name, value] : notFinite)
            QTest::addRow("%s of %s", kFormulas.at(i), name) << static_cast<int>(i) << value;
    }
}

void TestTelescope::formulas_fail_on_a_number_that_is_not_finite()
{
    QFETCH(int, lineIndex);
    QFETCH(double, input);
    const quorrin::ResultLine &line = quorrin::kResultLines.at(static_cast<std::size_t>(lineIndex));
    QVERIFY_THROWS_EXCEPTION(quorrin::CalculationFailure, line.formula(input));
}

QTEST_GUILESS_MAIN(TestTelescope)
#include "tst_telescope.moc"
