// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The modes of one row, the arguments': its figures as lines on standard
// output, or as one JSON object. A failed figure is also reported on
// standard error, in the window's words.
#pragma once

#include "figures.h"

namespace quorrin::cli {

// The lines as they come, each written before the next is computed; returns
// the exit status.
int printLines(const Inputs &inputs, FigureSet figures);

// Every figure in one JSON object; returns the exit status.
int printJson(const Inputs &inputs);

} // namespace quorrin::cli
