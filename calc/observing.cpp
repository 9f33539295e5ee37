// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "observing.h"

#include <cmath>

namespace quorrin {
namespace {

// The pupil of a dark-adapted eye, in mm: all the light the naked eye takes in.
constexpr double kDarkAdaptedPupil = 7.0;

} // namespace

double ExitPupil(double aperture, double magnification)
{
    return Checked(Checked(aperture) / Checked(magnification));
}

double MagnificationPerMm(double aperture, double magnification)
{
    return Checked(Checked(magnification) / Checked(aperture));
}

double LightGrasp(double aperture)
{
    // The ratio of diameters first, then its square: D × D ÷ 49 would
    // overflow sooner and round differently.
    const double ratio = Checked(Checked(aperture) / kDarkAdaptedPupil);
    return Checked(ratio * ratio);
}

double TrueField(double apparentField, double magnification)
{
    return Checked(Checked(apparentField) / Checked(magnification));
}

} // namespace quorrin
