// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "telescope.h"

#include "ln.h"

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

} // namespace

double MaxMagnification(double aperture)
{
    // The quotient comes first: D × 240 alone would overflow sooner and
    // round differently (287 mm gives 492, not 491).
    const double q = Checked(kMaxMagnificationPerMm / kMaxMagnificationDivisor);
    return Checked(std::floor(Checked(Checked(aperture) * q))); // rounds down, so -8.57 gives -9
}

double MinMagnification(double aperture)
{
    return Checked(std::floor(Checked(Checked(aperture) / kMinMagnificationDivisor)));
}

double LimitingMagnitude(double aperture)
{
    const double ratio = Checked(Checked(aperture) / kMinMagnificationDivisor);
    // Also catches an aperture so small that D ÷ 6 underflows to zero.
    if (!(ratio > 0.0))
        throw CalculationFailure{};
    // Each base-10 logarithm is ln x ÷ ln 10, its factor applied before the
    // division, every step rounded to double in this order. The order is
    // part of the result: another grouping of the same terms moves the last
    // digit for some apertures, so it stays fixed, and the tests' figures
    // are pinned to it. Ln is correctly rounded, so these digits are the
    // same on every machine.
    const double lnRatio = Checked(Ln(ratio));
    const double ln10 = Checked(Ln(10.0)); // the one divisor of both terms
    const double lnTransmission = Checked(Ln(kTransmission));
    const double apertureTerm =
        Checked(Checked(Checked(lnRatio * kMagnitudesPerDecade) / ln10) + kNakedEyeLimit);
    const double transmissionTerm = Checked(Checked(lnTransmission * kTransmissionTerm) / ln10);
    return Checked(apertureTerm + transmissionTerm);
}

double ResolvingAngle(double aperture)
{
    // An infinite aperture would give 0 here: the input is checked too.
    return Checked(kDawesConstant / Checked(aperture));
}

double PlateScale(double magnification)
{
    const double p = Checked(Checked(magnification) * kFocalLengthPerMagnification);
    return Checked(std::floor(Checked(kArcsecondsPerRadian / p)));
}

std::u16string ComputeResultLine(const ResultLine &line, std::u16string_view text, char16_t decimalSeparator)
{
    return FormatResultLine(line, line.formula(ParseNumber(text, decimalSeparator)));
}

} // namespace quorrin
