// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/telescope.h"

#include "calc/ln.h"

#include <cmath>

namespace quorrin {
namespace {

// Arcseconds in one radian, rounded to a whole number on purpose: with it a
// magnification of 41.253 gives exactly 100 arcseconds per millimetre.
constexpr double kArcsecondsPerRadian = 206265.0;
// Focal length of the photographic set-up, in millimetres per unit of magnification.
constexpr double kFocalLengthPerMagnification = 50.0;
constexpr double kMaxMagnificationPerMm = 240.0;
constexpr double kMaxMagnificationDivisor = 140.0;
constexpr double kMinMagnificationDivisor = 6.0; // exit pupil of 6 mm
constexpr double kDawesConstant = 140.0; // arcseconds × mm
constexpr double kNakedEyeLimit = 6.5;
constexpr double kMagnitudesPerDecade = 5.0;
constexpr double kTransmissionTerm = 2.5;
constexpr double kTransmission = 0.6;

// Every intermediate result goes through here: a division by zero, an
// overflow and an invalid operation all leave a non-finite value behind.
double checked(double value)
{
    if (!std::isfinite(value))
        throw CalculationFailure{};
    return value;
}

std::u16string line(std::u16string_view prefix, double number, std::u16string_view suffix)
{
    return FormatNumberBetween(prefix, number, suffix);
}

} // namespace

std::u16string MaxMagnificationLine(std::u16string_view apertureText, char16_t decimalSeparator)
{
    const double d = ParseNumber(apertureText, decimalSeparator);
    // The quotient comes first: D × 240 alone would overflow sooner and
    // round differently (287 mm gives 492, not 491).
    const double q = checked(kMaxMagnificationPerMm / kMaxMagnificationDivisor);
    const double r1 = checked(std::floor(checked(d * q))); // rounds down, so -8.57 gives -9
    return line(u"最大放大倍率=", r1, u" 倍");
}

std::u16string MinMagnificationLine(std::u16string_view apertureText, char16_t decimalSeparator)
{
    const double d = ParseNumber(apertureText, decimalSeparator);
    const double r2 = checked(std::floor(checked(d / kMinMagnificationDivisor)));
    return line(u"最小放大倍率=", r2, u" 倍");
}

std::u16string LimitingMagnitudeLine(std::u16string_view apertureText, char16_t decimalSeparator)
{
    const double d = ParseNumber(apertureText, decimalSeparator);
    const double ratio = checked(d / kMinMagnificationDivisor);
    // Also catches an aperture so small that D ÷ 6 underflows to zero.
    if (!(ratio > 0.0))
        throw CalculationFailure{};
    // Base-10 logarithms formed as ln x ÷ ln 10, in this order, so the last
    // digit matches the published figures. Ln is correctly rounded, so these
    // digits are the same on every machine.
    const double a = checked(Ln(ratio));
    const double b = checked(Ln(10.0));
    const double c = checked(Ln(kTransmission));
    const double e = checked(Ln(10.0));
    const double apertureTerm = checked(checked(checked(a * kMagnitudesPerDecade) / b) + kNakedEyeLimit);
    const double transmissionTerm = checked(checked(c * kTransmissionTerm) / e);
    const double r3 = checked(apertureTerm + transmissionTerm);
    return line(u"Quorrin目视极限星等=", r3, u" 等");
}

std::u16string ResolvingAngleLine(std::u16string_view apertureText, char16_t decimalSeparator)
{
    const double d = ParseNumber(apertureText, decimalSeparator);
    const double r4 = checked(kDawesConstant / d);
    return line(u"Quorrin分辨角=", r4, u" 角秒");
}

std::u16string PlateScaleLine(std::u16string_view magnificationText, char16_t decimalSeparator)
{
    const double m = ParseNumber(magnificationText, decimalSeparator);
    const double p = checked(m * kFocalLengthPerMagnification);
    const double r5 = checked(std::floor(checked(kArcsecondsPerRadian / p)));
    return line(u"照相底片上的一毫米代表天空的 ", r5, u" 角秒");
}

} // namespace quorrin
