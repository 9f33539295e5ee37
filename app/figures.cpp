// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures.h"

namespace quorrin::cli {

Figures computeFigures(const Inputs &inputs)
{
    Figures figures;
    figures.failed = runFigures(inputs, FigureSet::WithObserving,
                                [&](std::size_t index, double value) { figures.values.at(index) = value; });
    return figures;
}

} // namespace quorrin::cli
