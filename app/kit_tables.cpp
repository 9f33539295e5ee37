// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_tables.h"

#include "displaywidth.h"
#include "kit.h"
#include "utf8.h"
#include "writers.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

namespace quorrin::cli {
namespace {

// The tables' words. Chinese, as the figures' lines are.
constexpr std::string_view kNoOptic = "无";
// Every table has as many columns.
constexpr std::size_t kColumns = 6;
constexpr std::array<std::string_view, kColumns> kEyepieceHeader{"光学件",       "目镜",         "放大倍率",
                                                                 "出瞳（毫米）", "真视场（度）", "提示"};
constexpr std::array<std::string_view, kColumns> kCameraHeader{
    "光学件", "相机", "焦比", "角秒/像素", "视场宽（角分）", "视场高（角分）"};
// Which columns hold numbers, written flush right.
constexpr std::array<bool, kColumns> kEyepieceNumeric{false, false, true, true, true, false};
constexpr std::array<bool, kColumns> kCameraNumeric{false, false, true, true, true, true};
constexpr std::string_view kColumnGap = "  ";

// A table of texts, each cell already safe for a terminal.
using Cells = std::array<std::string, kColumns>;

// Each column is as wide as its widest cell in terminal columns, header included, so the padding
// below never goes negative. Numeric columns are padded on the left and the others on the right: a
// numeric column 6 wide holding "12.5" gets two spaces before it.
void appendTable(std::string &out, const std::array<std::string_view, kColumns> &header,
                 const std::array<bool, kColumns> &numeric, const std::vector<Cells> &rows)
{
    std::array<std::size_t, kColumns> widths{};
    for (std::size_t c = 0; c < header.size(); ++c)
        widths.at(c) = DisplayWidth(header.at(c));
    for (const Cells &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths.at(c) = std::max(widths.at(c), DisplayWidth(row.at(c)));
    }
    const auto appendRow = [&](const auto &cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string_view cell = cells.at(c);
            const std::string padding(widths.at(c) - DisplayWidth(cell), ' ');
            if (c > 0)
                line.append(kColumnGap);
            if (numeric.at(c))
                line.append(padding).append(cell);
            else
                line.append(cell).append(padding);
        }
        // Drops the padding after the last cell, such as an empty hint column. A line of spaces
        // alone becomes empty, since npos + 1 wraps to 0.
        line.erase(line.find_last_not_of(' ') + 1);
        out.append(line).push_back('\n');
    };
    appendRow(header);
    for (const Cells &row : rows)
        appendRow(row);
}

// Widths are measured on this escaped text, so a name holding an escape lines up as the terminal
// will show it. The headers are constants and are not escaped.
std::string safe(std::string_view utf8)
{
    std::string text;
    appendVisiblyEscaped(text, utf8);
    return text;
}

std::string number(double value)
{
    std::string text;
    appendNumber(text, value);
    return text;
}

// A null optic is written as kNoOptic, so that column is never empty.
std::string opticName(const Optic *optic)
{
    return optic ? safe(optic->name) : std::string(kNoOptic);
}

// When both flags are set, the above-maximum words win. With neither set the cell is empty, and
// the trim above removes its padding.
std::string flagWords(const EyepieceFigures &figures)
{
    if (figures.aboveMaxUseful)
        return std::string(kAboveMaxUsefulWords);
    if (figures.belowMinUseful)
        return std::string(kBelowMinUsefulWords);
    return {};
}

// One telescope's heading, then its eyepiece table and its camera table,
// each left out when its list is empty.
void appendTelescopeTables(std::string &out, const Equipment &kit, const Telescope &telescope)
{
    out.append(safe(telescope.name)).append("（口径 ");
    appendNumber(out, telescope.apertureMm);
    out.append(" 毫米，焦距 ");
    appendNumber(out, telescope.focalLengthMm);
    out.append(" 毫米）\n");
    std::vector<Cells> eyepieceRows;
    std::vector<Cells> cameraRows;
    // Rows are gathered before any is written, because each table's column widths depend on every
    // one of its rows.
    ForEachCombination(
        kit, telescope,
        [&](const Optic *optic, const Eyepiece &eyepiece, const EyepieceFigures &figures) {
            eyepieceRows.push_back({opticName(optic), safe(eyepiece.name), number(figures.magnification),
                                    number(figures.exitPupilMm), number(figures.trueFieldDeg),
                                    flagWords(figures)});
        },
        [&](const Optic *optic, const Camera &camera, const CameraFigures &figures) {
            cameraRows.push_back({opticName(optic), safe(camera.name), number(figures.focalRatio),
                                  number(figures.arcsecPerPixel), number(figures.fieldWidthArcmin),
                                  number(figures.fieldHeightArcmin)});
        });
    // A blank line parts the heading from each table. A telescope with no eyepieces and no cameras
    // gets its heading alone.
    if (!eyepieceRows.empty()) {
        out.push_back('\n');
        appendTable(out, kEyepieceHeader, kEyepieceNumeric, eyepieceRows);
    }
    if (!cameraRows.empty()) {
        out.push_back('\n');
        appendTable(out, kCameraHeader, kCameraNumeric, cameraRows);
    }
}

// The file's bytes, up to one more than the reader takes (so that it can say
// the file is too large), or an error number.
std::variant<std::string, int> readFile(const std::string &path)
{
    // Standard input is read but never closed, so only a file opened here is passed to fclose.
    const bool standardInput = path == "-";
    FILE *file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        return errno;
    // The buffer holds one byte more than the limit, so a file that fills it is known to be too
    // large. With a limit of 1000, reading 1001 bytes means the file is oversized.
    std::string bytes(kMaxEquipmentFileBytes + 1, '\0');
    // Cleared first so that an errno left over from before is not taken for this read's error.
    // When fread fails without setting errno, EIO stands in, so a failed read never reports 0.
    errno = 0;
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const int error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
    if (!standardInput)
        std::fclose(file); // NOLINT(cert-err33-c): read only, nothing to lose
    if (error != 0)
        return error;
    bytes.resize(got);
    return bytes;
}

// Both the path and the message are escaped, since either may come from the user or the file.
// Returning kFailureStatus lets callers return its result directly.
int refuse(const std::string &path, std::string_view message)
{
    std::string line = "quorrin-calc: ";
    appendVisiblyEscaped(line, path);
    line.append(": ");
    appendVisiblyEscaped(line, message);
    std::fprintf(stderr, "%s\n", line.c_str());
    return kFailureStatus;
}

} // namespace

void appendVisiblyEscaped(std::string &out, std::string_view utf8)
{
    // NOLINTBEGIN(readability-magic-numbers): code points and their UTF-8 forms
    const auto escape = [&out](char32_t c) {
        constexpr std::string_view kHex = "0123456789abcdef";
        out.append("\\u");
        for (const unsigned shift : {12U, 8U, 4U, 0U})
            out.push_back(kHex[(c >> shift) & 0xFU]);
    };
    while (!utf8.empty()) {
        const char32_t c = takeCodePoint(utf8);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool bidi = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069);
        if (control || bidi)
            escape(c);
        else
            appendUtf8(out, c);
    }
    // NOLINTEND(readability-magic-numbers)
}

// The steps run in order: read, parse, choose. Any refusal happens before a byte reaches standard
// output, so a failed run writes nothing there.
int runKit(const std::string &path, const std::optional<std::string> &telescope, KitFormat format)
{
    const std::variant<std::string, int> bytes = readFile(path);
    if (const int *error = std::get_if<int>(&bytes))
        return refuse(path, std::string("cannot read: ") + std::strerror(*error));
    const std::variant<Equipment, EquipmentRefusal> read = ReadKit(std::get<std::string>(bytes));
    if (const auto *refusal = std::get_if<EquipmentRefusal>(&read))
        return refuse(path, refusal->message);
    const auto &kit = std::get<Equipment>(read);

    // The pointers point into kit.telescopes, which stays alive and unchanged for the whole loop.
    std::vector<const Telescope *> chosen;
    if (telescope) {
        const Telescope *found = FindTelescope(kit, *telescope);
        if (!found)
            return refuse(path, NoSuchTelescope(*telescope));
        chosen.push_back(found);
    } else {
        for (const Telescope &each : kit.telescopes)
            chosen.push_back(&each);
    }
    // Each telescope's text is written before the next is made.
    std::string out;
    // The buffer is cleared for each telescope, so at most one telescope's text is held at a time.
    for (const Telescope *each : chosen) {
        out.clear();
        if (format == KitFormat::JsonLines) {
            AppendKitJsonLines(out, kit, *each);
        } else {
            // Only the tables get a blank line between telescopes; JSON Lines output has none. The
            // first telescope is found by comparing pointers.
            if (each != chosen.front())
                out.push_back('\n');
            appendTelescopeTables(out, kit, *each);
        }
        // A failed write ends the run at once, and any remaining telescopes are not written.
        if (const int error = writeStandardOutput(out); error != 0)
            return cannotWrite(error);
    }
    return 0;
}

} // namespace quorrin::cli
