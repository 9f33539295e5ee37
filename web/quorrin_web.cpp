// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's way into calc/, compiled to WebAssembly: one press of the compute
// button runs the five result lines (RunResultLines) and hands each line to
// the page the moment it exists, as the window writes each field.
#include "telescope.h"

#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// Writes line `index` (0 to 4) into its result field. The text is UTF-16,
// `length` code units at `text`.
EM_JS(void, showResultLine, (int index, const char16_t *text, int length), {
    const first = text >> 1;
    Module.onResultLine(index, String.fromCharCode.apply(null, HEAPU16.subarray(first, first + length)));
});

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
        showResultLine(static_cast<int>(index), line.data(), static_cast<int>(line.size()));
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
        showResultLine(index, line.data(), static_cast<int>(line.size()));
        return 1;
    } catch (const quorrin::CalculationFailure &) {
        return 0;
    }
}
