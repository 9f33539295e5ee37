// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of one row, from the arguments or a batch row: the five result
// lines, then the observing figures, numbered in that order (the figure
// index) across calc/'s two tables.
#pragma once

#include "numbers.h"
#include "observing.h"
#include "telescope.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorrin::cli {

// One row's texts, or the arguments': what every figure is computed from.
using Inputs = ObservingTexts;

inline constexpr std::size_t kLineCount = kResultLines.size();
inline constexpr std::size_t kFigureCount = kLineCount + kObservingFigures.size();

// The figures' names in JSON and CSV, by figure index.
inline constexpr std::array<std::string_view, kFigureCount> kFigureNames{
    "max_magnification",
    "min_magnification",
    "limiting_magnitude",
    "resolving_angle_arcsec",
    "plate_scale_arcsec_per_mm",
    "exit_pupil_mm",
    "magnification_per_mm",
    "light_grasp",
    "true_field_deg",
};

// Which figures a run computes.
enum class FigureSet { ResultLines, WithObserving };

// Computes the figures in order and calls onFigure(index, value) with each
// before the next is begun. Returns the index of the figure that failed, or
// kFigureCount when none did; without an apparent field there is no true
// field, and that is no failure.
template<std::invocable<std::size_t, double> OnFigure>
std::size_t runFigures(const Inputs &inputs, FigureSet set, OnFigure &&onFigure)
{
    std::size_t next = 0;
    ObservingNumbers numbers(inputs); // each text read once, for both tables
    try {
        RunResultNumbers(numbers.aperture, numbers.magnification, [&](std::size_t index, double value) {
            next = index + 1;
            onFigure(index, value);
        });
        if (set == FigureSet::WithObserving) {
            RunObservingFigures(numbers, inputs.apparentField.has_value(),
                                [&](std::size_t index, double value) {
                                    next = kLineCount + index + 1;
                                    onFigure(kLineCount + index, value);
                                });
        }
    } catch (const CalculationFailure &) {
        // The failed figure is the first one not handed over: the true field
        // is last, so skipping it never hides a failure.
        return next;
    }
    return kFigureCount;
}

// Every figure of one row: those computed before the first failure, which
// `failed` names (kFigureCount when none did).
struct Figures
{
    std::array<std::optional<double>, kFigureCount> values;
    std::size_t failed = kFigureCount;
};

Figures computeFigures(const Inputs &inputs);

// One row's outcome, as the JSON and CSV writers take it. `line` is the input
// line number in batch mode, 0 for the arguments; the texts are UTF-8, and
// missing when the row could not be split into them. A row that could not
// be read has no figures and a `problem`.
struct Row
{
    std::size_t line = 0;
    std::optional<std::string> aperture;
    std::optional<std::string> magnification;
    std::optional<std::string> apparentField;
    Figures figures;
    std::string problem;

    [[nodiscard]] bool failed() const { return !problem.empty() || figures.failed < kFigureCount; }
};

} // namespace quorrin::cli
