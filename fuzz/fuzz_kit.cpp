// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as an equipment file (calc/kit.h).
//
// Any size and any nesting gets an answer, never a crash, a sanitizer report
// or a stack overflow. Besides, the run stops on any answer that contradicts
// what the format promises:
// - a refusal is one line of printable ASCII (it names a place, never
//   repeats what the file holds);
// - a kit taken keeps within the stated limits, its names are non-empty,
//   unique in their list and valid UTF-8, its numbers finite and above 0,
//   its pixel counts whole;
// - its JSON Lines, for every telescope, hold no control character but
//   their line ends (C0, DEL and C1 are escapes), one line per combination;
// - the same bytes read twice give the same answer.
#include "kit.h"
#include "numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what, std::string_view detail = {})
{
    std::fprintf(stderr, "\n*** check failed: %s\n*** %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Strict UTF-8, decoded the plain way: each form's bits, then the range checks.
bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead >> 5U) == 0x6) {
            length = 2;
            c = lead & 0x1FU;
        } else if ((lead >> 4U) == 0xE) {
            length = 3;
            c = lead & 0xFU;
        } else if ((lead >> 3U) == 0x1E) {
            length = 4;
            c = lead & 0x7U;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6U) != 0x2)
                return false;
            c = (c << 6U) | (next & 0x3FU);
        }
        constexpr std::array<char32_t, 5> kShortest{0, 0, 0x80, 0x800, 0x10000};
        if (c < kShortest.at(length) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::size_t characters(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

template<typename Entry> void checkNames(const std::vector<Entry> &entries)
{
    if (entries.size() > quorrin::kMaxEquipmentListSize)
        fail("a list longer than the limit was taken");
    std::set<std::string> seen;
    for (const Entry &entry : entries) {
        if (entry.name.empty() || !isUtf8(entry.name) ||
            characters(entry.name) > quorrin::kMaxEquipmentNameLength)
            fail("a name empty, not UTF-8 or too long was taken", entry.name);
        if (!seen.insert(entry.name).second)
            fail("a name given twice in a list was taken", entry.name);
    }
}

void checkPositive(double value, bool whole = false)
{
    if (!std::isfinite(value) || !(value > 0) || (whole && std::floor(value) != value))
        fail("a number not finite, not above 0 or not whole was taken");
}

void checkKit(const quorrin::Equipment &kit)
{
    checkNames(kit.telescopes);
    checkNames(kit.eyepieces);
    checkNames(kit.barlows);
    checkNames(kit.cameras);
    for (const auto &t : kit.telescopes) {
        checkPositive(t.apertureMm);
        checkPositive(t.focalLengthMm);
    }
    for (const auto &e : kit.eyepieces) {
        checkPositive(e.focalLengthMm);
        checkPositive(e.apparentFieldDeg);
        if (e.fieldStopMm)
            checkPositive(*e.fieldStopMm);
    }
    for (const auto &o : kit.barlows)
        checkPositive(o.factor);
    for (const auto &c : kit.cameras) {
        checkPositive(c.pixelUm);
        checkPositive(c.widthPx, true);
        checkPositive(c.heightPx, true);
    }

    const std::size_t combinations = (kit.barlows.size() + 1) * (kit.eyepieces.size() + kit.cameras.size());
    for (const auto &telescope : kit.telescopes) {
        std::string out;
        try {
            quorrin::AppendKitJsonLines(out, kit, telescope);
        } catch (const quorrin::CalculationFailure &) {
            fail("a kit taken failed to table", telescope.name);
        }
        if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) != combinations)
            fail("not one JSON line per combination", out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto c = static_cast<unsigned char>(out[i]);
            const bool c1 = c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0;
            if ((c < 0x20 && c != '\n') || c == 0x7F || c1)
                fail("a control character in the JSON Lines", out);
        }
        if (!isUtf8(out))
            fail("the JSON Lines are not UTF-8", out);
    }
}

std::string answerOf(const std::variant<quorrin::Equipment, quorrin::EquipmentRefusal> &result)
{
    if (const auto *refusal = std::get_if<quorrin::EquipmentRefusal>(&result))
        return "refused: " + refusal->message;
    const auto &kit = std::get<quorrin::Equipment>(result);
    std::string out;
    for (const auto &telescope : kit.telescopes)
        quorrin::AppendKitJsonLines(out, kit, telescope);
    return "taken: " + std::to_string(kit.eyepieces.size()) + " " + std::to_string(kit.cameras.size()) +
        "\n" + out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const auto result = quorrin::ReadKit(file);
    if (const auto *refusal = std::get_if<quorrin::EquipmentRefusal>(&result)) {
        const std::string &message = refusal->message;
        if (message.empty() ||
            !std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
            fail("a refusal that is not one line of printable ASCII", message);
    } else {
        checkKit(std::get<quorrin::Equipment>(result));
    }
    if (answerOf(quorrin::ReadKit(file)) != answerOf(result))
        fail("the same file read twice gave different answers");
    return 0;
}
