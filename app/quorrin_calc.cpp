// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-calc: the five result lines on standard output, for scripts and
// machines without a display. Usage: quorrin-calc [--] APERTURE MAGNIFICATION
#include "calctext.h"
#include "telescope.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;

constexpr const char *kUsage = "Usage: quorrin-calc [--] APERTURE MAGNIFICATION\n"
                               "       quorrin-calc --help | --version\n"
                               "Prints the maximum and minimum useful magnification, the limiting visual\n"
                               "magnitude, the resolving angle and the plate scale of a telescope with the\n"
                               "given effective aperture (mm) at the given magnification.\n";

void printLine(const QString &text, FILE *stream)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream); // each line is shown as soon as it exists
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("quorrin-calc " QUORRIN_VERSION "\n", stdout);
        return 0;
    }
    // "--" ends the options, as careful scripts write it. Anything else is taken
    // as the two texts exactly as given: "-5" is a number.
    const int first = argc > 1 && std::strcmp(argv[1], "--") == 0 ? 2 : 1;
    if (argc - first != 2) {
        std::fputs(kUsage, stderr);
        return kUsageStatus;
    }
    const QString aperture = QString::fromLocal8Bit(argv[first]);
    const QString magnification = QString::fromLocal8Bit(argv[first + 1]);

    const char16_t decimalSeparator = quorrin::decimalSeparatorOf(QLocale());

    const auto print = [](std::size_t /*index*/, const std::u16string &line) {
        printLine(quorrin::fromCalcText(line), stdout);
    };
    try {
        quorrin::RunResultLines(quorrin::toCalcText(aperture), quorrin::toCalcText(magnification),
                                decimalSeparator, print);
    } catch (const quorrin::CalculationFailure &) {
        printLine(quorrin::fromCalcText(quorrin::kFailureMessage), stderr);
        return kFailureStatus;
    }
    return 0;
}
