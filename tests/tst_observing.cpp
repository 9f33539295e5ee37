// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The four observing figures: their order of operations, which of them a
// run shows, and where it stops.
#include "calctext.h"
#include "observing.h"

#include <QTest>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

// Tests the observing figures computed from an aperture, a magnification and an optional apparent
// field. figures turns each text into an ObservingTexts and runs RunObservingFigures, whose
// callback gets each figure's index and value; the test formats each value with its
// kObservingFigures entry, collects the lines in call order, and compares them and whether a
// CalculationFailure was thrown against the row. The rows therefore fix which figures appear
// before a failure ends the run. The second test calls the four formulas directly with infinite or
// NaN numbers and requires each one to throw.
class TestObserving : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void formulas_fail_on_a_number_that_is_not_finite_data();
    void formulas_fail_on_a_number_that_is_not_finite();
};

// Every expected text was computed outside the program, twice: with Python
// floats (IEEE double, each operation correctly rounded) in the formulas'
// order, and from the decimal inputs as exact fractions (fractions.Fraction)
// rounded once; written with "%.15g", the two agree on every row. A null
// apparent field is one not given.
void TestObserving::figures_data()
{
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QString>("apparentField");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fails");

    // The first three figures for 100 mm at 41x: exit pupil 100 / 41 ≈ 2.4390243902439, 41 / 100 =
    // 0.41 per mm, light grasp (100 / 7)² ≈ 204.08. The true field is left out so that rows can
    // append it or not.
    const QStringList at41{u"出瞳直径=2.4390243902439 毫米"_s, u"每毫米口径放大倍率=0.41 倍"_s,
                           u"集光力（相对7毫米瞳孔）=204.081632653061 倍"_s};
    // The figures for 80.5 mm at 25x: 80.5 / 25 = 3.22, (80.5 / 7)² = 11.5² = 132.25, true field
    // 68 / 25 = 2.72. Both the point row and the comma row use them.
    const QStringList at25{u"出瞳直径=3.22 毫米"_s, u"每毫米口径放大倍率=0.31055900621118 倍"_s,
                           u"集光力（相对7毫米瞳孔）=132.25 倍"_s, u"真视场=2.72 度"_s};
    // A null QString, which figures reads as "no field given"; the empty "" of the last row is a
    // field that is given and fails.
    const QString none;

    // True field 52 / 41 ≈ 1.26829268292683.
    QTest::newRow("100 mm at 41x, field 52")
        << u"100"_s << u"41"_s << u"52"_s << QChar(u'.')
        << (at41 + QStringList{u"真视场=1.26829268292683 度"_s}) << false;
    QTest::newRow("no apparent field: no true field")
        << u"100"_s << u"41"_s << none << QChar(u'.') << at41 << false;
    QTest::newRow("80.5 mm at 25x, field 68")
        << u"80.5"_s << u"25"_s << u"68"_s << QChar(u'.') << at25 << false;
    // With ',' as the decimal separator "80,5" reads as 80.5 and the full-width digits read as 68,
    // so the output equals the row above.
    QTest::newRow("decimal comma, full-width field")
        << u"80,5"_s << u"25"_s << u"６８"_s << QChar(u',') << at25 << false;
    // The sign carries into exit pupil, per mm and true field, while light grasp squares it away
    // and keeps the positive at41[2].
    QTest::newRow("negative magnification")
        << u"100"_s << u"-41"_s << u"52"_s << QChar(u'.')
        << QStringList{u"出瞳直径=-2.4390243902439 毫米"_s, u"每毫米口径放大倍率=-0.41 倍"_s, at41[2],
                       u"真视场=-1.26829268292683 度"_s}
        << false;
    // (2e154)² = 4e308 is above the largest double, but (2e154 / 7)² ≈ 8.16e306 fits, so this row
    // passes only if light grasp divides before squaring.
    QTest::newRow("D / 7 squared, where D x D would overflow")
        << u"2e154"_s << u"1"_s << none << QChar(u'.')
        << QStringList{u"出瞳直径=2e+154 毫米"_s, u"每毫米口径放大倍率=5e-155 倍"_s,
                       u"集光力（相对7毫米瞳孔）=8.16326530612245e+306 倍"_s}
        << false;
    // (1e160 / 7)² ≈ 2e317 overflows, so the run stops after two figures and the true field is
    // never shown, even though a field is given.
    QTest::newRow("light grasp overflows")
        << u"1e160"_s << u"1"_s << u"52"_s << QChar(u'.')
        << QStringList{u"出瞳直径=1e+160 毫米"_s, u"每毫米口径放大倍率=1e-160 倍"_s} << true;
    // 1e-300 / 1e10 = 1e-310 is subnormal and keeps fewer digits, hence the ...997 ending; the
    // next figure, 1e10 / 1e-300 = 1e310, overflows.
    QTest::newRow("subnormal exit pupil, then M / D overflows")
        << u"1e-300"_s << u"1e10"_s << none << QChar(u'.')
        << QStringList{u"出瞳直径=9.99999999999997e-311 毫米"_s} << true;
    // The exit pupil 0 / 41 = 0 is still shown; 41 / 0 then fails.
    QTest::newRow("zero aperture: M / D divides by zero")
        << u"0"_s << u"41"_s << none << QChar(u'.') << QStringList{u"出瞳直径=0 毫米"_s} << true;
    // The first figure already divides by zero, so nothing is shown.
    QTest::newRow("zero magnification: D / M divides by zero")
        << u"100"_s << u"0"_s << u"52"_s << QChar(u'.') << QStringList{} << true;
    QTest::newRow("aperture not a number")
        << u"abc"_s << u"41"_s << none << QChar(u'.') << QStringList{} << true;
    // The exit pupil already needs the magnification, so the failure comes before any figure.
    QTest::newRow("magnification not a number: the first figure fails")
        << u"100"_s << u"x41"_s << u"52"_s << QChar(u'.') << QStringList{} << true;
    // The field is read only by the fourth figure, so the first three are shown before the
    // failure.
    QTest::newRow("apparent field not a number")
        << u"100"_s << u"41"_s << u"abc"_s << QChar(u'.') << at41 << true;
    QTest::newRow("apparent field given but empty")
        << u"100"_s << u"41"_s << u""_s << QChar(u'.') << at41 << true;
}

void TestObserving::figures()
{
    QFETCH(QString, aperture);
    QFETCH(QString, magnification);
    QFETCH(QString, apparentField);
    QFETCH(QChar, decimalSeparator);
    QFETCH(QStringList, expected);
    QFETCH(bool, fails);

    // apparentField starts as nullopt and is set only for a non-null string, so "" counts as a
    // field that is given.
    quorrin::ObservingTexts texts{quorrin::toCalcText(aperture), quorrin::toCalcText(magnification),
                                  std::nullopt, decimalSeparator.unicode()};
    if (!apparentField.isNull())
        texts.apparentField = quorrin::toCalcText(apparentField);

    QStringList shown;
    bool failed = false;
    try {
        // The callback appends in call order, so after a throw `shown` holds exactly the figures
        // computed before the failure.
        quorrin::RunObservingFigures(texts, [&shown](std::size_t index, double value) {
            shown << quorrin::fromCalcText(
                quorrin::FormatObservingFigure(quorrin::kObservingFigures.at(index), value));
        });
    } catch (const quorrin::CalculationFailure &) {
        failed = true;
    }
    QCOMPARE(shown, expected);
    QCOMPARE(failed, fails);
}

// A text never reads as infinity or NaN, but a caller with numbers of its own
// may hand one over: D ÷ ∞ would be an exit pupil of 0.
void TestObserving::formulas_fail_on_a_number_that_is_not_finite_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<double>("aperture");
    QTest::addColumn<double>("magnification");
    QTest::addColumn<double>("apparentField");

    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // Each row names the formula by its index and makes one of that formula's own inputs not
    // finite: light grasp reads only the aperture, and true field reads only the apparent field
    // and the magnification.
    QTest::newRow("exit pupil, infinite aperture") << 0 << kInfinity << 41.0 << 52.0;
    QTest::newRow("exit pupil, infinite magnification") << 0 << 100.0 << kInfinity << 52.0;
    QTest::newRow("exit pupil, NaN magnification") << 0 << 100.0 << nan << 52.0;
    QTest::newRow("per mm, infinite aperture") << 1 << kInfinity << 41.0 << 52.0;
    QTest::newRow("per mm, minus infinite magnification") << 1 << 100.0 << -kInfinity << 52.0;
    QTest::newRow("light grasp, NaN aperture") << 2 << nan << 41.0 << 52.0;
    QTest::newRow("true field, infinite apparent field") << 3 << 100.0 << 41.0 << kInfinity;
    QTest::newRow("true field, infinite magnification") << 3 << 100.0 << kInfinity << 52.0;
}

void TestObserving::formulas_fail_on_a_number_that_is_not_finite()
{
    QFETCH(int, figure);
    QFETCH(double, aperture);
    QFETCH(double, magnification);
    QFETCH(double, apparentField);
    // The lambdas follow kObservingFigures' order, so figure k here is the figure at index k
    // there.
    const std::array<std::function<double()>, 4> formulas{
        [&] { return quorrin::ExitPupil(aperture, magnification); },
        [&] { return quorrin::MagnificationPerMm(aperture, magnification); },
        [&] { return quorrin::LightGrasp(aperture); },
        [&] { return quorrin::TrueField(apparentField, magnification); },
    };
    // Ties the number of formulas to the number of figures at compile time.
    static_assert(formulas.size() == quorrin::kObservingFigures.size());
    // at() with the row's index picks the formula, and calling it must throw.
    QVERIFY_THROWS_EXCEPTION(quorrin::CalculationFailure, formulas.at(static_cast<std::size_t>(figure))());
}

QTEST_GUILESS_MAIN(TestObserving)
#include "tst_observing.moc"
