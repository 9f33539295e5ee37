// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-calc: the five result lines on standard output, for scripts and
// machines without a display; with --more the four observing figures after
// them, with --json all of it as one JSON object, with --batch a whole
// table from standard input as CSV or JSON Lines, and with --kit the tables
// of an observer's kit.
//
// This file holds the arguments and the modes; the figures of a row are in
// figures.h, what is written and how in writers.h, the modes of one row in
// singlerow.h, the batch mode in batch.h, the kit's in kit_tables.h. Qt
// only gives the locale's decimal separator.
#include "batch.h"
#include "calctext.h"
#include "figures.h"
#include "kit_tables.h"
#include "localeencoding.h"
#include "numbers.h"
#include "singlerow.h"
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

int print(std::string_view text)
{
    const int error = writeStandardOutput(text);
    return error == 0 ? 0 : cannotWrite(error);
}

// The ways the program runs; run() dispatches on them.
enum class Mode { Help, Version, Lines, MoreLines, Json, Batch, BatchJson, Kit, KitJson };

struct Options
{
    Mode mode = Mode::Lines;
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

// Asked only when needed: Qt's locale costs the batch mode memory.
char16_t localeDecimalSeparator()
{
    static const char16_t separator = quorrin::decimalSeparatorOf(QLocale());
    return separator;
}

bool isNumber(std::u16string_view text)
{
    try {
        quorrin::ParseNumber(text, localeDecimalSeparator());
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

// The options that stand alone, and the mode each asks for.
std::optional<Mode> standAloneMode(std::string_view argument)
{
    if (argument == "--help" || argument == "-h")
        return Mode::Help;
    if (argument == "--version")
        return Mode::Version;
    return std::nullopt;
}

// The options that only switch something on, by name.
struct Switches
{
    bool more = false;
    bool json = false;
    bool batch = false;
};

bool *switchNamed(std::string_view argument, Switches &switches)
{
    if (argument == "--more")
        return &switches.more;
    if (argument == "--json")
        return &switches.json;
    if (argument == "--batch")
        return &switches.batch;
    return nullptr;
}

bool takesValue(std::string_view argument)
{
    return argument == "--field" || argument == "--kit" || argument == "--telescope";
}

// Stores the value of an option that takes one; false when it was given before.
bool storeValue(std::string_view option, const char *value, Options &options, Switches &switches)
{
    if (option == "--field") {
        if (options.apparentField)
            return false;
        options.apparentField = fromLocaleEncoding(value);
        switches.more = true;
    } else if (option == "--kit") {
        if (options.kitFile)
            return false;
        options.kitFile = value; // the file's path as given
    } else {
        if (options.telescope)
            return false;
        options.telescope = toUtf8(fromLocaleEncoding(value)); // UTF-8, as the file's names
    }
    return true;
}

// The kit's mode: no operands, and none of the other modes' options.
std::variant<Options, UsageError> withKitMode(Options options, const Switches &switches)
{
    if (!options.kitFile || !options.operands.empty() || options.apparentField || switches.batch ||
        switches.more)
        return UsageError{};
    options.mode = switches.json ? Mode::KitJson : Mode::Kit;
    return options;
}

// The mode the switches ask for, once the operands fit it.
std::variant<Options, UsageError> withMode(Options options, const Switches &switches)
{
    if (options.kitFile || options.telescope)
        return withKitMode(std::move(options), switches);
    // A table brings its own apparent fields.
    const std::size_t operandCount = switches.batch ? 0 : 2;
    if (options.operands.size() != operandCount || (switches.batch && options.apparentField))
        return UsageError{};
    if (switches.batch)
        options.mode = switches.json ? Mode::BatchJson : Mode::Batch;
    else if (switches.json)
        options.mode = Mode::Json;
    else
        options.mode = switches.more ? Mode::MoreLines : Mode::Lines;
    return options;
}

// --help and --version stand alone. The other options may stand anywhere
// before "--". Every other argument is an operand, but one that begins with
// "-" only when it is a number, such as -5, so that a mistyped option is
// not taken for data.
std::variant<Options, UsageError> parseArguments(std::span<char *const> arguments)
{
    if (arguments.size() == 2) {
        if (const std::optional<Mode> mode = standAloneMode(arguments[1]))
            return Options{*mode, {}, {}, {}, {}};
    }
    Options options;
    Switches switches;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") {
            for (const char *operand : arguments.subspan(i + 1))
                options.operands.push_back(fromLocaleEncoding(operand));
            break;
        }
        if (bool *flag = switchNamed(argument, switches)) {
            *flag = true;
        } else if (takesValue(argument)) {
            if (i + 1 == arguments.size() || !storeValue(argument, arguments[++i], options, switches))
                return UsageError{};
        } else if (standAloneMode(argument)) {
            return UsageError{quoted("", fromLocaleEncoding(argument), " stands alone")};
        } else if (std::u16string text = fromLocaleEncoding(argument);
                   !argument.starts_with('-') || isNumber(text)) {
            options.operands.push_back(std::move(text));
        } else {
            return UsageError{quoted("unknown option ", text, "")};
        }
    }
    return withMode(std::move(options), switches);
}

// The figures' inputs from the arguments.
Inputs inputsOf(const Options &options)
{
    Inputs inputs{options.operands.at(0), options.operands.at(1), std::nullopt, localeDecimalSeparator()};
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
    const auto parsed = parseArguments({argv, static_cast<std::size_t>(argc)});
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
