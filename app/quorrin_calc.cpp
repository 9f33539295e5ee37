// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-calc: the five result lines on standard output, for scripts and
// machines without a display; with --more the four observing figures after
// them, with --json all of it as one JSON object, and with --batch a whole
// table from standard input as CSV or JSON Lines.
//
// This file holds the arguments and the modes; the figures of a row are in
// figures.h, what is written and how in writers.h, the batch mode in
// batch.h. Qt only reads the arguments and gives the locale's decimal
// separator.
#include "batch.h"
#include "calctext.h"
#include "figures.h"
#include "kit_tables.h"
#include "localeencoding.h"
#include "numbers.h"
#include "utf8.h"
#include "writers.h"

#include <QLocale>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace quorrin::cli;

constexpr int kUsageStatus = 2;

constexpr const char *kUsage =
    "Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION\n"
    "       quorrin-calc --batch [--json] < TABLE\n"
    "       quorrin-calc --kit FILE [--telescope NAME] [--json]\n"
    "       quorrin-calc --help | --version\n"
    "Prints the maximum and minimum useful magnification, the limiting visual\n"
    "magnitude, the resolving angle and the plate scale of a telescope with the\n"
    "given effective aperture (mm) at the given magnification.\n"
    "\n"
    "  --more           also the exit pupil, the magnification per mm of aperture,\n"
    "                   the light grasp and, with --field, the true field\n"
    "  --field DEGREES  the eyepiece's apparent field, for the true field (implies --more)\n"
    "  --json           every figure as a number and every line as a text, in one\n"
    "                   JSON object; a failure names the figure that failed\n"
    "  --batch          reads rows of APERTURE MAGNIFICATION [FIELD] from standard\n"
    "                   input (separated by blanks or commas, \".\" as the decimal\n"
    "                   point) and writes CSV with a header, or JSON Lines with --json;\n"
    "                   a bad row is reported in its own row and the run goes on\n"
    "  --kit FILE       tables of what each combination in an equipment file shows\n"
    "                   (its format: man quorrin-calc); JSON Lines with --json\n"
    "  --telescope NAME only the telescope of that name in the file\n";

int failure()
{
    std::fprintf(stderr, "%s\n", failureMessage().c_str());
    return kFailureStatus;
}

int print(std::string_view text)
{
    const int error = writeStandardOutput(text);
    return error == 0 ? 0 : cannotWrite(error);
}

// The lines as they come, each written before the next is computed.
int printLines(const Inputs &inputs, FigureSet figures)
{
    int writeError = 0;
    std::string line;
    const std::size_t failed = runFigures(inputs, figures, [&](std::size_t index, double value) {
        if (writeError != 0)
            return;
        line.clear();
        appendFigureLine(line, index, value);
        line.push_back('\n');
        writeError = writeStandardOutput(line);
    });
    if (writeError != 0)
        return cannotWrite(writeError);
    return failed < kFigureCount ? failure() : 0;
}

int printJson(const Inputs &inputs)
{
    Row row;
    row.aperture = toUtf8(inputs.aperture);
    row.magnification = toUtf8(inputs.magnification);
    if (inputs.apparentField)
        row.apparentField = toUtf8(*inputs.apparentField);
    row.figures = computeFigures(inputs);
    std::string out;
    appendJsonRow(out, row);
    if (const int status = print(out); status != 0)
        return status;
    return row.failed() ? failure() : 0;
}

// The ways the program runs; run() dispatches on them.
enum class Mode { Help, Version, Lines, MoreLines, Json, Batch, BatchJson, Kit, KitJson };

struct Options
{
    Mode mode = Mode::Lines;
    char16_t decimalSeparator = u'.'; // the locale's
    std::optional<std::u16string> apparentField;
    std::vector<std::u16string> operands; // the aperture and magnification
    std::optional<std::string> kitFile; // the path, as given
    std::optional<std::string> telescope; // UTF-8
};

// Why the arguments cannot be used, for the line before the usage; empty
// when the usage says it all.
struct UsageError
{
    std::string message;
};

bool isNumber(std::u16string_view text, char16_t decimalSeparator)
{
    try {
        quorrin::ParseNumber(text, decimalSeparator);
        return true;
    } catch (const quorrin::CalculationFailure &) {
        return false;
    }
}

// "'ARGUMENT' ", as the argument was given, safe to show in a terminal.
std::string quoted(std::string_view prefix, std::u16string_view argument, std::string_view suffix)
{
    std::string message(prefix);
    message.push_back('\'');
    appendTerminalSafe(message, toUtf8(argument));
    message.push_back('\'');
    message.append(suffix);
    return message;
}

// --help and --version stand alone. The other options may stand anywhere
// before "--". Every other argument is an operand, but one that begins with
// "-" only when it is a number, such as -5, so that a mistyped option is
// not taken for data.
std::variant<Options, UsageError> parseArguments(std::span<char *const> arguments, char16_t decimalSeparator)
{
    Options options;
    options.decimalSeparator = decimalSeparator;
    bool more = false;
    bool json = false;
    bool batch = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded) {
            options.operands.push_back(fromLocaleEncoding(argument));
        } else if (argument == "--help" || argument == "-h" || argument == "--version") {
            if (arguments.size() != 2)
                return UsageError{quoted("", fromLocaleEncoding(argument), " stands alone")};
            options.mode = argument == "--version" ? Mode::Version : Mode::Help;
            return options;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--more") {
            more = true;
        } else if (argument == "--json") {
            json = true;
        } else if (argument == "--batch") {
            batch = true;
        } else if (argument == "--kit" || argument == "--telescope") {
            std::optional<std::string> &value = argument == "--kit" ? options.kitFile : options.telescope;
            if (i + 1 == arguments.size() || value)
                return UsageError{};
            value = argument == "--kit" ? std::string(arguments[++i])
                                        : toUtf8(fromLocaleEncoding(arguments[++i]));
        } else if (argument == "--field") {
            if (i + 1 == arguments.size() || options.apparentField)
                return UsageError{};
            options.apparentField = fromLocaleEncoding(arguments[++i]);
            more = true;
        } else if (std::u16string text = fromLocaleEncoding(argument);
                   argument.starts_with('-') && !isNumber(text, decimalSeparator)) {
            return UsageError{quoted("unknown option ", text, "")};
        } else {
            options.operands.push_back(std::move(text));
        }
    }
    // A table brings its own apparent fields, a kit its own everything.
    const bool kit = options.kitFile.has_value();
    const std::size_t operandCount = batch || kit ? 0 : 2;
    if (options.operands.size() != operandCount || ((batch || kit) && options.apparentField) ||
        (kit && (batch || more)) || (options.telescope && !kit))
        return UsageError{};
    if (kit)
        options.mode = json ? Mode::KitJson : Mode::Kit;
    else if (batch)
        options.mode = json ? Mode::BatchJson : Mode::Batch;
    else
        options.mode = json ? Mode::Json : more ? Mode::MoreLines : Mode::Lines;
    return options;
}

// The figures' inputs from the arguments.
Inputs inputsOf(const Options &options)
{
    Inputs inputs{options.operands.at(0), options.operands.at(1), std::nullopt, options.decimalSeparator};
    if (options.apparentField)
        inputs.apparentField = *options.apparentField;
    return inputs;
}

int run(const Options &options)
{
    switch (options.mode) {
    case Mode::Help:
        return print(kUsage);
    case Mode::Version:
        return print("quorrin-calc " QUORRIN_VERSION "\n");
    case Mode::Lines:
        return printLines(inputsOf(options), FigureSet::ResultLines);
    case Mode::MoreLines:
        return printLines(inputsOf(options), FigureSet::WithObserving);
    case Mode::Json:
        return printJson(inputsOf(options));
    case Mode::Batch:
        return runBatch(BatchFormat::Csv);
    case Mode::BatchJson:
        return runBatch(BatchFormat::JsonLines);
    case Mode::Kit:
        return runKit(*options.kitFile, options.telescope, KitFormat::Tables);
    case Mode::KitJson:
        return runKit(*options.kitFile, options.telescope, KitFormat::JsonLines);
    }
    return kFailureStatus;
}

} // namespace

int main(int argc, char *argv[])
{
    // Asked before anything is opened: a closed standard output would take
    // the number of the next file.
    const int outputError = standardOutputError();
    useLocaleEncoding();
    const auto parsed =
        parseArguments({argv, static_cast<std::size_t>(argc)}, quorrin::decimalSeparatorOf(QLocale()));
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        if (!error->message.empty())
            std::fprintf(stderr, "quorrin-calc: %s\n", error->message.c_str());
        std::fputs(kUsage, stderr);
        return kUsageStatus;
    }
    if (outputError != 0)
        return cannotWrite(outputError);
    return run(std::get<Options>(parsed));
}
