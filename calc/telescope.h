// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The five result lines computed from a telescope's effective aperture and
// the magnification in use. Each function converts its own input text, so a
// caller may run them one by one and show each line as soon as it exists.
// Every function throws CalculationFailure (calc/numbers.h) when its text does
// not convert or any step of its arithmetic divides by zero, overflows or has
// no defined result; it then yields no text at all.
#pragma once

#include "calc/numbers.h"

#include <QString>
#include <QStringView>

#include <array>

namespace quorrin {

// Maximum useful magnification: "最大放大倍率=<floor(D × 240/140)> 倍".
QString MaxMagnificationLine(QStringView apertureText);

// Minimum useful magnification: "最小放大倍率=<floor(D ÷ 6)> 倍".
QString MinMagnificationLine(QStringView apertureText);

// Limiting visual magnitude: 6.5 + 5·log10(D ÷ 6) + 2.5·log10 0.6, unrounded.
QString LimitingMagnitudeLine(QStringView apertureText);

// Resolving angle in arcseconds: 140 ÷ D, unrounded.
QString ResolvingAngleLine(QStringView apertureText);

// Arcseconds of sky on one millimetre of plate at focal length M × 50 mm:
// floor(206265 ÷ (M × 50)).
QString PlateScaleLine(QStringView magnificationText);

// Which input text a line is computed from.
enum class LineInput { Aperture, Magnification };

struct ResultLineStep
{
    LineInput input;
    QString (*compute)(QStringView text);
};

// The five lines in the order they are computed and shown; the magnification
// is only looked at once the four aperture lines have succeeded.
inline constexpr std::array<ResultLineStep, 5> kResultLines{{
    {LineInput::Aperture, &MaxMagnificationLine},
    {LineInput::Aperture, &MinMagnificationLine},
    {LineInput::Aperture, &LimitingMagnitudeLine},
    {LineInput::Aperture, &ResolvingAngleLine},
    {LineInput::Magnification, &PlateScaleLine},
}};

// The words every failure is reported in, whatever its cause.
inline QString FailureMessage()
{
    return QStringLiteral("请输入正确的数据!");
}

} // namespace quorrin
