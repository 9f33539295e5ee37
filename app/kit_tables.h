// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-calc --kit: the observer's kit (calc/kit.h) as tables for a
// terminal, or as JSON Lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorrin::cli {

enum class KitFormat { Tables, JsonLines };

// Reads the equipment file at `path` ("-": standard input) and writes the
// figures of every combination for the telescope named `telescope` (UTF-8),
// or for every telescope. A file that cannot be read or is refused, or a
// telescope it does not have, is said on standard error; returns the exit
// status.
int runKit(const std::string &path, const std::optional<std::string> &telescope, KitFormat format);

// `utf8` for a terminal: every control character (C0, DEL, C1) and every
// bidirectional formatting character written as a visible escape such as
// "\u001b", so that a name can neither colour nor move anything, nor
// reorder the text around it.
void appendVisiblyEscaped(std::string &out, std::string_view utf8);

} // namespace quorrin::cli
