// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// quorrin::Ln against GNU MPFR (mpfr_log, 53 bits, round to nearest), which
// is correctly rounded by construction. Every input is checked twice: through
// Ln as the program calls it, and through its accurate phase alone, so that
// the phase the fast one falls back to is proven on every input too, not only
// on the few the fast phase cannot decide.
#include "ln.h"

#include <mpfr.h>

#include <QList>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();

double mpfrLog(double x)
{
    mpfr_t value;
    mpfr_init2(value, 53);
    mpfr_set_d(value, x, MPFR_RNDN);
    mpfr_log(value, value, MPFR_RNDN); // never subnormal: |ln x| >= 2^-54 for x != 1
    const double result = mpfr_get_d(value, MPFR_RNDN);
    mpfr_clear(value);
    return result;
}

QString hex(double value)
{
    return QString::asprintf("%a", value);
}

// x and its neighbours, `steps` doubles on each side, positive ones only.
void addWithNeighbours(QList<double> &inputs, double x, int steps)
{
    inputs << x;
    double below = x;
    double above = x;
    for (int i = 0; i < steps; ++i) {
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, kInfinity);
        if (below > 0.0)
            inputs << below;
        if (above < kInfinity)
            inputs << above;
    }
}

QList<double> powersOfTwo()
{
    QList<double> inputs;
    for (int exponent = -1074; exponent <= 1023; ++exponent)
        addWithNeighbours(inputs, std::ldexp(1.0, exponent), 2);
    return inputs;
}

QList<double> nextToOne()
{
    QList<double> inputs;
    addWithNeighbours(inputs, 1.0, 5000);
    // 1 ± k·2^-j: the reduced argument is then k·2^-j itself, the smallest
    // steps included, and ln(1 + z) ≈ z − z²/2 lies close to a double.
    for (int j = 20; j <= 53; ++j) {
        for (int k = 1; k <= 64; ++k) {
            inputs << 1.0 + std::ldexp(k, -j) << 1.0 - std::ldexp(k, -j - 1);
        }
    }
    return inputs;
}

QList<double> subnormals()
{
    QList<double> inputs;
    for (int k = 1; k <= 2000; ++k)
        inputs << k * kTrueMin;
    addWithNeighbours(inputs, std::numeric_limits<double>::min(), 2000);
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i)
        inputs << std::bit_cast<double>((random() & ((std::uint64_t{1} << 52) - 1)) | 1);
    return inputs;
}

QList<double> largest()
{
    QList<double> inputs;
    addWithNeighbours(inputs, kMax, 2000);
    return inputs;
}

// The ends of every interval of the table (the significand's first 8 bits),
// at exponents that take the different paths: no ln 2 term, one, many.
QList<double> tableEdges()
{
    QList<double> inputs;
    for (int exponent : {-1022, -1, 0, 1, 700}) {
        for (int i = 0; i <= 256; ++i)
            addWithNeighbours(inputs, std::ldexp(1.0 + i / 256.0, exponent), 3);
    }
    return inputs;
}

// Uniform over the bit patterns of the positive finite doubles, so every
// binade gets its share, and denser between 1/2 and 2, where the results are
// small and the table's terms matter most.
QList<double> randomDoubles()
{
    QList<double> inputs;
    std::mt19937_64 random(12);
    while (inputs.size() < 400000) {
        const auto x = std::bit_cast<double>(random() >> 1);
        if (x > 0.0 && x < kInfinity)
            inputs << x;
    }
    std::uniform_real_distribution<double> nearOne(0.5, 2.0);
    for (int i = 0; i < 100000; ++i)
        inputs << nearOne(random);
    return inputs;
}

// The hardest-to-round arguments of the natural logarithm in double
// precision: first the worst case Lefèvre and Muller published for it
// (2^678 · 1.0110001010101000100001100001001101100010100110110110 in binary,
// whose logarithm has 64 identical bits after the rounding bit: hard for the
// directed roundings), then a selection from Vincent Lefèvre's list of 6606
// cases with up to 64 identical bits after the rounding bit (hrcases-explog,
// https://www.vinc17.net/research/testlibm/), among them arguments whose
// logarithm lies within 2^-57 units in the last place of a midpoint.
QList<double> hardestToRound()
{
    return {
        0x1.62a88613629b6p+678, 0x1.a6ae5142326b5p+0,  0x1.a6ba95b1520f9p+0,  0x1.a702b2ce91b3p+0,
        0x1.a775c6c1d8d3ep+0,   0x1.b072ab04ee9bfp+0,  0x1.c877cba59d0acp+0,  0x1.bbfff9457d5c3p+0,
        0x1.bdfbc244c2cfep+0,   0x1.befeb75414206p+0,  0x1.c19bdd1656c31p+0,  0x1.c9f6ad292698fp+0,
        0x1.b188600086feep+0,   0x1.1e852e6951306p+1,  0x1.1f1f3da2014bbp+1,  0x1.21e133699fd0fp+1,
        0x1.dafdb40362537p+0,   0x1.000976581ce4ep+1,  0x1.009ea32637a95p+1,  0x1.01387a8e4eb77p+1,
        0x1.03e90f7831304p+1,   0x1.2c86090791524p+1,  0x1.3fa2991e8c0c2p+1,  0x1.3fe609662ffe9p+1,
        0x1.0423e646cec3fp+1,   0x1.967e2d739876bp+1,  0x1.992cf056fea69p+1,  0x1.dacc581d105a4p+1,
        0x1.ffcd1f1e0c16fp+1,   0x1.006057e9892f7p+2,  0x1.2d26e1ebebee6p+2,  0x1.45ac1494a8454p+2,
        0x1.94a11eb4a79dfp+2,   0x1.39e3e05fe5f35p+3,  0x1.879c73969a24ap+3,  0x1.0af4fba7063b8p+4,
        0x1.84a5538257275p+4,   0x1.0bb1747d46314p+5,  0x1.a52e3d620c568p+5,  0x1.186e96b6dca56p+6,
        0x1.b511b4be9cc84p+6,   0x1.08fa8af9c8957p+7,  0x1.3eaf35955d798p+7,  0x1.15956b273c365p+8,
        0x1.cc9952467a0b3p+8,   0x1.07598f4a78f02p+9,  0x1.e49ae881bd468p+9,  0x1.38a3dbb5a6a4fp+10,
        0x1.abbc7fcf03f06p+10,  0x1.1e88509f96c39p+11, 0x1.6f6cc943605c5p+11, 0x1.a455a70c31d8p+13,
        0x1.f63e8a05c6055p+14,  0x1.467cb238723a1p+15, 0x1.561031d4db97cp+16, 0x1.9926786ab547fp+17,
        0x1.51335f6f0989cp+18,  0x1.7d822b508bb3bp+20, 0x1.030e55494b195p+21, 0x1.5106c15d1fc3fp+22,
        0x1.0c33ca7236f2fp+23,  0x1.30dafba546295p+24, 0x1.70945ecdc0194p+28, 0x1.187473f1019f6p+31,
        0x1.69f42533c22b5p+32,  0x1.8e27f4f0e6c74p+34, 0x1.deab16bf0cba3p+37, 0x1.b61a3bd0deacp+39,
        0x1.a6004162f2b8cp+45,  0x1.06432c312893cp+0,  0x1.07ee93e930d6cp+0,  0x1.fff7e0647da9ap-1,
        0x1.ff84cc30e14cp-1,    0x1.000db08cd3d03p+0,  0x1.007e5ad1cee92p+0,  0x1.fffc22dd1b8c2p-1,
        0x1.fff85240a6631p-1,   0x1.0000c97bf04d4p+0,  0x1.0006cb04d6d8fp+0,  0x1.ffffc545224dcp-1,
        0x1.ffff805263139p-1,   0x1.000058d911886p+0,  0x1.00007b6aa654bp+0,  0x1.ffffff7b84116p-1,
        0x1.fffffe776dca5p-1,   0x1.000000c8909d1p+0,  0x1.000007e1b5639p+0,  0x1.fffffff76da17p-1,
        0x1.ffffff83384b8p-1,   0x1.0000000852f22p+0,  0x1.0000007e29c74p+0,  0x1.ffffffff5816ap-1,
        0x1.fffffff8056e6p-1,   0x1.0000000096791p+0,  0x1.00000007e9a68p+0,  0x1.fffffffff78p-1,
        0x1.fffffffff73p-1,     0x1.fffffffffbb27p-1,  0x1.fffffffff8005p-1,  0x1.0000000000801p+0,
        0x1.0000000007fffp+0,   0x1.ffffffffffb27p-1,  0x1.ffffffffff805p-1,  0x1.000000000008p+0,
        0x1.00000000000fp+0,
    };
}

} // namespace

class TestLn : public QObject
{
    Q_OBJECT

private slots:
    void special_values_data();
    void special_values();
    void agrees_with_mpfr_data();
    void agrees_with_mpfr();
};

void TestLn::special_values_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");

    QTest::newRow("ln 1 is +0") << 1.0 << 0.0;
    QTest::newRow("ln +0 is -inf") << 0.0 << -kInfinity;
    QTest::newRow("ln -0 is -inf") << -0.0 << -kInfinity;
    QTest::newRow("ln +inf is +inf") << kInfinity << kInfinity;
    QTest::newRow("ln -1 is NaN") << -1.0 << std::nan("");
    QTest::newRow("ln of the negative subnormal is NaN") << -kTrueMin << std::nan("");
    QTest::newRow("ln -inf is NaN") << -kInfinity << std::nan("");
    QTest::newRow("ln NaN is NaN") << std::nan("") << std::nan("");
}

void TestLn::special_values()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    for (const double result : {quorrin::Ln(x), quorrin::detail::LnAccurate(x)}) {
        if (std::isnan(expected)) {
            QVERIFY2(std::isnan(result), qPrintable(hex(result)));
        } else {
            QCOMPARE(result, expected);
            QCOMPARE(std::signbit(result), std::signbit(expected));
        }
    }
}

void TestLn::agrees_with_mpfr_data()
{
    QTest::addColumn<QList<double>>("inputs");

    QTest::newRow("apertures over 6 and the constants")
        << QList<double>{10.0,         0.6,          1269.302 / 6, 28.903 / 6, 255.938 / 6, 1570.943 / 6,
                         1679.059 / 6, 1863.439 / 6, 21.6 / 6,     42.8 / 6,   278.8 / 6,   100.0 / 6,
                         1.0 / 6,      6.0 / 6,      1e308 / 6,    0.5,        2.0,         3.0};
    QTest::newRow("powers of two and their neighbours") << powersOfTwo();
    QTest::newRow("next to 1, both sides") << nextToOne();
    QTest::newRow("subnormals") << subnormals();
    QTest::newRow("the largest doubles") << largest();
    QTest::newRow("ends of the table's intervals") << tableEdges();
    QTest::newRow("random doubles over the whole range") << randomDoubles();
    QTest::newRow("hardest to round, from the literature") << hardestToRound();
}

void TestLn::agrees_with_mpfr()
{
    QFETCH(QList<double>, inputs);
    qsizetype wrong = 0;
    QString first;
    for (const double x : std::as_const(inputs)) {
        const auto expected = std::bit_cast<std::uint64_t>(mpfrLog(x));
        const double fast = quorrin::Ln(x);
        const double accurate = quorrin::detail::LnAccurate(x);
        if (std::bit_cast<std::uint64_t>(fast) != expected ||
            std::bit_cast<std::uint64_t>(accurate) != expected) {
            if (wrong++ == 0)
                first = u"ln(%1): Ln %2, accurate phase %3, MPFR %4"_s.arg(hex(x), hex(fast), hex(accurate),
                                                                           hex(mpfrLog(x)));
        }
    }
    QVERIFY2(wrong == 0, qPrintable(u"%1 of %2 differ; first %3"_s.arg(wrong).arg(inputs.size()).arg(first)));
}

QTEST_GUILESS_MAIN(TestLn)
#include "tst_ln.moc"
