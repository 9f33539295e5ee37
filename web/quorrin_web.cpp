// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's way into calc/, compiled to WebAssembly: one press of the compute
// button runs the five result lines (RunResultLines) and hands each line to
// the page the moment it exists, as the window writes each field.
#include "observing.h"
#include "telescope.h"

#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Which of the page's callbacks a text goes to.
enum class Field { ResultLine, ObservingFigure };

// Hands `length` UTF-16 code units at `text` to Module.onResultLine(index,
// text), which writes line `index` (0 to 4) into its result field, or to
// Module.onObservingFigure(index, text), which writes observing figure
// `index` (0 to 3, as in kObservingFigures) into its field.
EM_JS(void, showField, (int observingFigure, int index, const char16_t *text, int length), {
    const first = text >> 1;
    const string = String.fromCharCode.apply(null, HEAPU16.subarray(first, first + length));
    if (observingFigure)
        Module.onObservingFigure(index, string);
    else
        Module.onResultLine(index, string);
});

void showText(Field field, std::size_t index, const std::u16string &text)
{
    showField(field == Field::ObservingFigure ? 1 : 0, static_cast<int>(index), text.data(),
              static_cast<int>(text.size()));
}

std::u16string_view textAt(const char16_t *text, int length)
{
    return {text, static_cast<std::size_t>(length)};
}

} // namespace

// Runs the five lines from the aperture and magnification texts, in the page's
// locale's decimal separator, and returns how many were shown: 5 when all went
// well, fewer when a line failed (the page then reports the failure).
extern "C" EMSCRIPTEN_KEEPALIVE int quorrin_compute(const char16_t *aperture, int apertureLength,
                                                    const char16_t *magnification, int magnificationLength,
                                                    int decimalSeparator)
{
    int shown = 0;
    const auto show = [&shown](std::size_t index, const std::u16string &line) {
        showText(Field::ResultLine, index, line);
        ++shown;
    };
    try {
        quorrin::RunResultLines(textAt(aperture, apertureLength), textAt(magnification, magnificationLength),
                                static_cast<char16_t>(decimalSeparator), show);
    } catch (const quorrin::CalculationFailure &) {
        // The lines shown so far stay; the page tells the user.
    }
    return shown;
}

// Computes line `index` (0 to 4) alone from `text` and shows it; returns
// whether it succeeded. For comparing this build of calc/ with the
// desktop's, call by call.
extern "C" EMSCRIPTEN_KEEPALIVE int quorrin_line(int index, const char16_t *text, int length,
                                                 int decimalSeparator)
{
    try {
        const std::u16string line =
            quorrin::ComputeResultLine(quorrin::kResultLines.at(static_cast<std::size_t>(index)),
                                       textAt(text, length), static_cast<char16_t>(decimalSeparator));
        showText(Field::ResultLine, static_cast<std::size_t>(index), line);
        return 1;
    } catch (const quorrin::CalculationFailure &) {
        return 0;
    }
}

// Runs the four observing figures from the aperture, magnification and
// apparent-field texts (a negative `apparentFieldLength` when no field is
// given: then there is no true field) and returns how many were shown: 3
// without a field and 4 with one when all went well, fewer when a figure
// failed.
extern "C" EMSCRIPTEN_KEEPALIVE int quorrin_observing(const char16_t *aperture, int apertureLength,
                                                      const char16_t *magnification, int magnificationLength,
                                                      const char16_t *apparentField, int apparentFieldLength,
                                                      int decimalSeparator)
{
    quorrin::ObservingTexts texts{textAt(aperture, apertureLength),
                                  textAt(magnification, magnificationLength), std::nullopt,
                                  static_cast<char16_t>(decimalSeparator)};
    if (apparentFieldLength >= 0)
        texts.apparentField = textAt(apparentField, apparentFieldLength);
    int shown = 0;
    try {
        quorrin::RunObservingFigures(texts, [&shown](std::size_t index, double value) {
            showText(Field::ObservingFigure, index,
                     quorrin::FormatObservingFigure(quorrin::kObservingFigures.at(index), value));
            ++shown;
        });
    } catch (const quorrin::CalculationFailure &) {
        // The figures shown so far stay; the page tells the user.
    }
    return shown;
}
