// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "observing.h"

#include <cmath>

namespace quorrin {
namespace {

// The pupil of a dark-adapted eye, in mm: all the light the naked eye takes in.
constexpr double kDarkAdaptedPupil = 7.0;

double apertureOf(const ObservingTexts &texts)
{
    return ParseNumber(texts.aperture, texts.decimalSeparator);
}

double magnificationOf(const ObservingTexts &texts)
{
    return ParseNumber(texts.magnification, texts.decimalSeparator);
}

} // namespace

double ExitPupil(const ObservingTexts &texts)
{
    const double d = apertureOf(texts);
    const double m = magnificationOf(texts);
    return Checked(d / m);
}

double MagnificationPerMm(const ObservingTexts &texts)
{
    const double d = apertureOf(texts);
    const double m = magnificationOf(texts);
    return Checked(m / d);
}

double LightGrasp(const ObservingTexts &texts)
{
    const double d = apertureOf(texts);
    // The ratio of diameters first, then its square: D × D ÷ 49 would
    // overflow sooner and round differently.
    const double ratio = Checked(d / kDarkAdaptedPupil);
    return Checked(ratio * ratio);
}

double TrueField(const ObservingTexts &texts)
{
    if (!texts.apparentField)
        throw CalculationFailure{};
    const double a = ParseNumber(*texts.apparentField, texts.decimalSeparator);
    const double m = magnificationOf(texts);
    return Checked(a / m);
}

} // namespace quorrin
