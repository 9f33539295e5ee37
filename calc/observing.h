// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Four observing figures beside the five result lines: the exit pupil, the
// magnification per millimetre of aperture, the light grasp and, when the
// eyepiece's apparent field is known, the true field.
//
// They follow the five lines' rules (calc/telescope.h): each formula takes
// numbers and returns a double, its display is the words around the number,
// held together in kObservingFigures, and an input that is not finite, a
// division by zero or an overflow throws CalculationFailure.
// RunObservingFigures is the one way through them, in table order, from the
// texts: it reads each text once, when the first figure that needs it comes,
// and a text that is not a number fails that figure.
#pragma once

#include "numbers.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorrin {

// What the four figures are computed from: the aperture D in mm, the
// magnification M and the eyepiece's apparent field A in degrees, which the
// user may leave out. `decimalSeparator` as in ParseNumber.
struct ObservingTexts
{
    std::u16string_view aperture;
    std::u16string_view magnification;
    std::optional<std::u16string_view> apparentField;
    char16_t decimalSeparator = u'.';
};

// Exit pupil in mm: D ÷ M.
double ExitPupil(double aperture, double magnification);

// Magnification per millimetre of aperture: M ÷ D, to read against the
// maximum line's 240 ÷ 140 and the minimum line's 1 ÷ 6.
double MagnificationPerMm(double aperture, double magnification);

// Light grasp against a dark-adapted eye's 7 mm pupil: (D ÷ 7)².
double LightGrasp(double aperture);

// True field in degrees: A ÷ M.
double TrueField(double apparentField, double magnification);

// The inputs of one run of the figures, each read from its text when a
// figure first needs it. Without an apparent field its text is empty, which
// fails; the run leaves out the one figure that needs it instead.
struct ObservingNumbers
{
    explicit ObservingNumbers(const ObservingTexts &texts)
        : aperture(texts.aperture, texts.decimalSeparator),
          magnification(texts.magnification, texts.decimalSeparator),
          apparentField(texts.apparentField.value_or(std::u16string_view{}), texts.decimalSeparator)
    { }

    NumberOnDemand aperture;
    NumberOnDemand magnification;
    NumberOnDemand apparentField;
};

struct ObservingFigure
{
    // The figure's formula from the run's inputs, read one after the other
    // (a call's arguments are evaluated in no fixed order).
    double (*compute)(ObservingNumbers &numbers);
    bool needsApparentField; // left out, not failed, when A is not given
    std::u16string_view prefix;
    std::u16string_view suffix;
};

inline constexpr std::array<ObservingFigure, 4> kObservingFigures{{
    {[](ObservingNumbers &n) {
         const double d = n.aperture.value();
         return ExitPupil(d, n.magnification.value());
     },
     false, u"出瞳直径=", u" 毫米"},
    {[](ObservingNumbers &n) {
         const double d = n.aperture.value();
         return MagnificationPerMm(d, n.magnification.value());
     },
     false, u"每毫米口径放大倍率=", u" 倍"},
    {[](ObservingNumbers &n) { return LightGrasp(n.aperture.value()); }, false, u"集光力（相对7毫米瞳孔）=",
     u" 倍"},
    {[](ObservingNumbers &n) {
         const double a = n.apparentField.value();
         return TrueField(a, n.magnification.value());
     },
     true, u"真视场=", u" 度"},
}};

// The figure written between its words, as the result lines are.
inline std::u16string FormatObservingFigure(const ObservingFigure &figure, double value)
{
    return FormatNumberBetween(figure.prefix, value, figure.suffix);
}

// Computes the figures in table order, leaving out the true field when no
// apparent field is given, and calls onFigure(index, value) with each before
// the next is begun. Each text is read once, when the first figure that
// needs it comes. The first failure, a text that does not convert included,
// propagates as CalculationFailure: the figures handed over before it stand,
// the later ones are never computed. The numbers may come from a run of the
// result lines (RunResultNumbers), so that a row reads each text once.
template<std::invocable<std::size_t, double> OnFigure>
void RunObservingFigures(ObservingNumbers &numbers, bool hasApparentField, OnFigure &&onFigure)
{
    for (std::size_t index = 0; index < kObservingFigures.size(); ++index) {
        const ObservingFigure &figure = kObservingFigures[index];
        if (figure.needsApparentField && !hasApparentField)
            continue;
        onFigure(index, figure.compute(numbers));
    }
}

template<std::invocable<std::size_t, double> OnFigure>
void RunObservingFigures(const ObservingTexts &texts, OnFigure &&onFigure)
{
    ObservingNumbers numbers(texts);
    RunObservingFigures(numbers, texts.apparentField.has_value(), std::forward<OnFigure>(onFigure));
}

} // namespace quorrin
