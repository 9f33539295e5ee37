// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "singlerow.h"

#include "utf8.h"
#include "writers.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace quorrin::cli {

namespace {

// Called only after the mode's output has gone out, so a failed figure is reported on standard
// error after its figures have been written.
int failure()
{
    std::fprintf(stderr, "%s\n", failureMessage().c_str());
    return kFailureStatus;
}

} // namespace

int printLines(const Inputs &inputs, FigureSet figures)
{
    int writeError = 0;
    std::string line;
    // The callback reuses one string, so no line allocates once it has grown. After a write error
    // it ignores the remaining figures, which runFigures still computes; a result below
    // kFigureCount names a failed figure.
    const std::size_t failed = runFigures(inputs, figures, [&](std::size_t index, double value) {
        if (writeError != 0)
            return;
        line.clear();
        appendFigureLine(line, index, value);
        line.push_back('\n');
        writeError = writeStandardOutput(line);
    });
    // A write error takes precedence over a failed figure, so a closed pipe is reported as such.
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
    if (const int error = writeStandardOutput(out); error != 0)
        return cannotWrite(error);
    // The object already carries the failure in its "error" member; standard error repeats it in
    // the window's words.
    return row.failed() ? failure() : 0;
}

} // namespace quorrin::cli
