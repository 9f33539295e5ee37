// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// calc-lines: the desktop build of calc/ for the web tests, which compare it
// with the WebAssembly build call by call. Each input line holds a decimal
// separator and a text, as hexadecimal UTF-16 code units separated by
// blanks; for it, each of the five lines is computed alone from the text, and
// one output line per call gives the result the same way, or "-" for a
// failure. Hexadecimal keeps any code unit, lone surrogates included.
#include "telescope.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::u16string readUnits(std::istringstream &in)
{
    std::u16string text;
    unsigned unit = 0;
    while (in >> std::hex >> unit)
        text.push_back(static_cast<char16_t>(unit));
    return text;
}

void writeUnits(const std::u16string &text)
{
    for (size_t i = 0; i < text.size(); ++i)
        std::printf(i == 0 ? "%x" : " %x", static_cast<unsigned>(text[i]));
    std::putchar('\n');
}

} // namespace

int main()
{
    std::string record;
    while (std::getline(std::cin, record)) {
        std::istringstream in(record);
        unsigned separator = 0;
        in >> std::hex >> separator;
        const std::u16string text = readUnits(in);
        for (const quorrin::ResultLine &line : quorrin::kResultLines) {
            try {
                writeUnits(quorrin::ComputeResultLine(line, text, static_cast<char16_t>(separator)));
            } catch (const quorrin::CalculationFailure &) {
                std::puts("-");
            }
        }
    }
    return 0;
}
