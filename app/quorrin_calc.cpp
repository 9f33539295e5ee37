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
#include "utf8.h"
#include "writers.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quorrin::cli;

constexpr int kUsageStatus = 2;

constexpr const char *kUsage =
    "Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION\n"
    "       quorrin-calc --batch [--json] < TABLE\n"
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
    "                   a bad row is reported in its own row and the run goes on\n";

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
enum class Mode { Help, Version, Lines, MoreLines, Json, Batch, BatchJson };

struct Options
{
    Mode mode = Mode::Lines;
    std::optional<QString> apparentField;
    std::vector<QString> operands; // the aperture and magnification
};

// --help and --version stand alone. The other options may stand anywhere
// before "--"; every other argument is an operand as it is given, so that
// "-5" is a number. Returns nothing for a usage error.
std::optional<Options> parseArguments(std::span<char *const> arguments)
{
    if (arguments.size() == 2) {
        const std::string_view only = arguments[1];
        if (only == "--help" || only == "-h")
            return Options{Mode::Help, {}, {}};
        if (only == "--version")
            return Options{Mode::Version, {}, {}};
    }
    Options options;
    bool more = false;
    bool json = false;
    bool batch = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool option = !optionsEnded &&
            (argument == "--" || argument == "--more" || argument == "--json" || argument == "--batch" ||
             argument == "--field");
        if (!option) {
            options.operands.push_back(QString::fromLocal8Bit(arguments[i]));
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--more") {
            more = true;
        } else if (argument == "--json") {
            json = true;
        } else if (argument == "--batch") {
            batch = true;
        } else { // --field
            if (i + 1 == arguments.size() || options.apparentField)
                return std::nullopt;
            options.apparentField = QString::fromLocal8Bit(arguments[++i]);
            more = true;
        }
    }
    // A table brings its own apparent fields.
    const std::size_t operandCount = batch ? 0 : 2;
    if (options.operands.size() != operandCount || (batch && options.apparentField))
        return std::nullopt;
    if (batch)
        options.mode = json ? Mode::BatchJson : Mode::Batch;
    else
        options.mode = json ? Mode::Json : more ? Mode::MoreLines : Mode::Lines;
    return options;
}

// The figures' inputs from the arguments, with the locale's decimal separator.
Inputs inputsOf(const Options &options)
{
    Inputs inputs{quorrin::toCalcText(options.operands.at(0)), quorrin::toCalcText(options.operands.at(1)),
                  std::nullopt, quorrin::decimalSeparatorOf(QLocale())};
    if (options.apparentField)
        inputs.apparentField = quorrin::toCalcText(*options.apparentField);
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
    }
    return kFailureStatus;
}

} // namespace

int main(int argc, char *argv[])
{
    // Asked before anything is opened: a closed standard output would take
    // the number of the next file.
    const int outputError = standardOutputError();
    const std::optional<Options> options = parseArguments({argv, static_cast<std::size_t>(argc)});
    if (!options) {
        std::fputs(kUsage, stderr);
        return kUsageStatus;
    }
    if (outputError != 0)
        return cannotWrite(outputError);
    return run(*options);
}
