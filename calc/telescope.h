// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The five result lines computed from a telescope's effective aperture and
// the magnification in use.
//
// Each line is a formula (a number in, a number out) and a display (the
// words before and after the number), held together in kResultLines.
// RunResultLines is the one way through all five: callers hand it the two
// texts and receive each line as soon as it exists. It reads each text once,
// when the first line that needs it is computed.
//
// Every formula throws CalculationFailure (calc/numbers.h) when its input is
// not finite or any step of its arithmetic divides by zero, overflows or has
// no defined result; a run also throws it when a text does not convert.
// `decimalSeparator` is the caller's locale's, accepted in the input besides
// "." (see ParseNumber).
#pragma once

#include "numbers.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace quorrin {

// The formulas, D being the aperture in mm and M the magnification.

// Maximum useful magnification: floor(D × (240 ÷ 140)).
double MaxMagnification(double aperture);

// Minimum useful magnification: floor(D ÷ 6).
double MinMagnification(double aperture);

// Limiting visual magnitude: 6.5 + 5·log10(D ÷ 6) + 2.5·log10 0.6, unrounded.
double LimitingMagnitude(double aperture);

// Resolving angle in arcseconds: 140 ÷ D, unrounded.
double ResolvingAngle(double aperture);

// Arcseconds of sky on one millimetre of plate at focal length M × 50 mm:
// floor(206265 ÷ (M × 50)).
double PlateScale(double magnification);

// Which input a line is computed from.
enum class LineInput { Aperture, Magnification };

struct ResultLine
{
    LineInput input;
    double (*formula)(double input);
    std::u16string_view prefix; // the words before the number
    std::u16string_view suffix; // and after it
};

// The five lines in the order they are computed and shown; the magnification
// is only read once the four aperture lines have succeeded.
inline constexpr std::array<ResultLine, 5> kResultLines{{
    {LineInput::Aperture, &MaxMagnification, u"最大放大倍率=", u" 倍"},
    {LineInput::Aperture, &MinMagnification, u"最小放大倍率=", u" 倍"},
    {LineInput::Aperture, &LimitingMagnitude, u"Quorrin目视极限星等=", u" 等"},
    {LineInput::Aperture, &ResolvingAngle, u"Quorrin分辨角=", u" 角秒"},
    {LineInput::Magnification, &PlateScale, u"照相底片上的一毫米代表天空的 ", u" 角秒"},
}};

// The number written between the line's prefix and suffix.
inline std::u16string FormatResultLine(const ResultLine &line, double value)
{
    return FormatNumberBetween(line.prefix, value, line.suffix);
}

// One line alone: its formula applied to the number `text` reads as, written
// as FormatResultLine writes it. Throws CalculationFailure when the text does
// not convert or the formula fails.
std::u16string ComputeResultLine(const ResultLine &line, std::u16string_view text, char16_t decimalSeparator);

// Runs the five formulas in order from the two texts and calls
// onNumber(index, value) with each result, before the next is begun. Each
// text is read once, when the first line that needs it comes: the aperture
// before line 1, the magnification before line 5. The first failure, a text
// that does not convert included, ends the run and propagates to the caller
// as CalculationFailure: the numbers handed over before it stand, the later
// ones are never computed (and a bad magnification is not even read after a
// failed aperture line). A caller that runs more figures from the same texts
// (RunObservingFigures) hands in its own NumberOnDemand, so that each text
// is still read only once.
template<std::invocable<std::size_t, double> OnNumber>
void RunResultNumbers(NumberOnDemand &aperture, NumberOnDemand &magnification, OnNumber &&onNumber)
{
    for (std::size_t index = 0; index < kResultLines.size(); ++index) {
        const ResultLine &line = kResultLines[index];
        const double input = line.input == LineInput::Aperture ? aperture.value() : magnification.value();
        onNumber(index, line.formula(input));
    }
}

template<std::invocable<std::size_t, double> OnNumber>
void RunResultNumbers(std::u16string_view apertureText, std::u16string_view magnificationText,
                      char16_t decimalSeparator, OnNumber &&onNumber)
{
    NumberOnDemand aperture(apertureText, decimalSeparator);
    NumberOnDemand magnification(magnificationText, decimalSeparator);
    RunResultNumbers(aperture, magnification, std::forward<OnNumber>(onNumber));
}

// The same run with each number written between its line's words: calls
// onLine(index, line) with each finished line, before the next is begun, so
// that a caller can show it at once. Fails as RunResultNumbers does.
template<std::invocable<std::size_t, const std::u16string &> OnLine>
void RunResultLines(std::u16string_view apertureText, std::u16string_view magnificationText,
                    char16_t decimalSeparator, OnLine &&onLine)
{
    RunResultNumbers(apertureText, magnificationText, decimalSeparator,
                     [&onLine](std::size_t index, double value) {
                         onLine(index, FormatResultLine(kResultLines[index], value));
                     });
}

// The words every failure is reported in, whatever its cause.
inline constexpr std::u16string_view kFailureMessage = u"请输入正确的数据!";

} // namespace quorrin
