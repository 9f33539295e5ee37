// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The five result lines computed from a telescope's effective aperture and
// the magnification in use. Each function converts its own input text, so a
// caller may run them one by one and show each line as soon as it exists.
// Every function throws CalculationFailure (calc/numbers.h) when its text does
// not convert or any step of its arithmetic divides by zero, overflows or has
// no defined result; it then yields no text at all. `decimalSeparator` is the
// caller's locale's, accepted in the input besides "." (see ParseNumber).
#pragma once

#include "calc/numbers.h"

#include <array>
#include <string>
#include <string_view>

namespace quorrin {

// Maximum useful magnification: "最大放大倍率=<floor(D × 240/140)> 倍".
std::u16string MaxMagnificationLine(std::u16string_view apertureText, char16_t decimalSeparator = u'.');

// Minimum useful magnification: "最小放大倍率=<floor(D ÷ 6)> 倍".
std::u16string MinMagnificationLine(std::u16string_view apertureText, char16_t decimalSeparator = u'.');

// Limiting visual magnitude: 6.5 + 5·log10(D ÷ 6) + 2.5·log10 0.6, unrounded.
std::u16string LimitingMagnitudeLine(std::u16string_view apertureText, char16_t decimalSeparator = u'.');

// Resolving angle in arcseconds: 140 ÷ D, unrounded.
std::u16string ResolvingAngleLine(std::u16string_view apertureText, char16_t decimalSeparator = u'.');

// Arcseconds of sky on one millimetre of plate at focal length M × 50 mm:
// floor(206265 ÷ (M × 50)).
std::u16string PlateScaleLine(std::u16string_view magnificationText, char16_t decimalSeparator = u'.');

// Which input text a line is computed from.
enum class LineInput { Aperture, Magnification };

struct ResultLineStep
{
    LineInput input;
    std::u16string (*compute)(std::u16string_view text, char16_t decimalSeparator);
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
inline constexpr std::u16string_view kFailureMessage = u"请输入正确的数据!";

} // namespace quorrin
