// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The batch mode: a table of rows on standard input, each row's figures
// written as soon as they are computed, without Qt, so that a table of any
// length runs in the same small memory.
#pragma once

namespace quorrin::cli {

enum class BatchFormat { Csv, JsonLines };

// Reads the table to its end; returns the exit status.
int runBatch(BatchFormat format);

} // namespace quorrin::cli
