// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's way into calc/, compiled to WebAssembly: one press of the compute
// button runs the five result lines (RunResultLines) and hands each line to
// the page the moment it exists, as the window writes each field.
#include "kit.h"
#include "observing.h"
#include "telescope.h"

#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>

#include <cstddef>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// The figures of the observer's kit, for the page's section 我的器材: reads
// the equipment file `kitJson` (UTF-8) as quorrin-calc --kit does, and returns
// "ok\n" and the JSON Lines of every combination of the telescope named
// `telescopeName` (of every telescope when it is empty), as
// `quorrin-calc --kit FILE [--telescope NAME] --json` writes them; or
// "error\n" and the one message that names the fault. The text is UTF-8,
// owned here and valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char *quorrin_kit(const char *kitJson, const char *telescopeName)
{
    static std::string answer;
    const std::string_view name = telescopeName ? telescopeName : "";
    try {
        std::variant<quorrin::Equipment, quorrin::EquipmentRefusal> read =
            quorrin::ReadKit(kitJson ? kitJson : "");
        if (const auto *refusal = std::get_if<quorrin::EquipmentRefusal>(&read)) {
            answer = "error\n" + refusal->message;
            return answer.c_str();
        }
        const auto &kit = std::get<quorrin::Equipment>(read);
        answer = "ok\n";
        if (name.empty()) {
            for (const quorrin::Telescope &telescope : kit.telescopes)
                quorrin::AppendKitJsonLines(answer, kit, telescope);
        } else if (const quorrin::Telescope *telescope = quorrin::FindTelescope(kit, name)) {
            quorrin::AppendKitJsonLines(answer, kit, *telescope);
        } else {
            answer = "error\nno telescope of that name in the kit";
        }
    } catch (const std::bad_alloc &) {
        answer = "error\nthe kit's tables do not fit in memory";
    }
    return answer.c_str();
}

// A number as the page's number fields take it (ParseNumber: full-width
// digits, "。", the locale's `decimalSeparator`), or NaN when the text is not
// a usable number.
extern "C" EMSCRIPTEN_KEEPALIVE double quorrin_parse_number(const char16_t *text, int length,
                                                            char16_t decimalSeparator)
{
    try {
        return quorrin::ParseNumber(textAt(text, length), decimalSeparator);
    } catch (const quorrin::CalculationFailure &) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}
