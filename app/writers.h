// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What quorrin-calc writes, and how: the pieces any table's text, JSON and
// CSV are made of, a figure's line (built here alone), a row in JSON and in
// CSV, and standard output, where every write is checked.
#pragma once

#include "figures.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorrin::cli {

// The pieces, for any table. Texts are UTF-8.

// A number as the lines write it (ASCII: digits, sign, ".", "e").
void appendNumber(std::string &out, double value);
// A JSON string: quoted, with quotes, backslashes and control characters escaped.
void appendJsonString(std::string &out, std::string_view utf8);
// A CSV field, quoted only when it has to be (RFC 4180), its control
// characters as U+FFFD (appendTerminalSafe).
void appendCsvField(std::string &out, std::string_view utf8);

// `utf8` with every control character (C0, DEL, C1) as U+FFFD, so that
// text from the input cannot move a terminal's cursor or break a CSV row.
void appendTerminalSafe(std::string &out, std::string_view utf8);

// A figure's line: its words around the number. The lines on standard
// output, the JSON's "lines" and the window's fields all read so.
void appendFigureLine(std::string &out, std::size_t figure, double value);

// The failure message, in UTF-8.
const std::string &failureMessage();

// A row as one JSON object on one line (JSON Lines), and in CSV.
void appendJsonRow(std::string &out, const Row &row);
// The CSV header, without its line end.
const std::string &csvHeader();
void appendCsvRow(std::string &out, const Row &row);

// Writes all of `text` to standard output; returns 0, or the error number
// of the write that failed.
[[nodiscard]] int writeStandardOutput(std::string_view text);
// 0 when standard output is open, else why not (EBADF).
[[nodiscard]] int standardOutputError();
// Waits until `fd` is ready for `events` (poll's), for a standard input or
// output set not to block.
void waitUntilReady(int fd, short events);
// Says on standard error that standard output could not be written, and
// returns the exit status for it.
int cannotWrite(int error);

// The exit status of a failed figure, a bad row, a failed read or write.
inline constexpr int kFailureStatus = 1;

} // namespace quorrin::cli
