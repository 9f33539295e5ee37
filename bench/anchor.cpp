// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-anchor: the cheapest window that shows what Quorrin's window shows
// at its cheapest: a client area of the window's size (312 × 224 px) and one
// label, "作者: Yoxa", in the default font at 9 pt, so that it pays for the
// Chinese font as the program does. The benchmarks measure Quorrin against it.
//
// Usage: quorrin-anchor [--title TITLE] [--font FAMILY] [--animate]
//   --title    window title (default "Quorrin-anchor")
//   --font     font family instead of the default one fontconfig gives
//   --animate  move the label through the credit line's cycle, as the
//              window's table (ui/layout.h) gives it: eight offsets from
//              -15 to 20 twips, one every 60 ms
#include "calctext.h"
#include "layout.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

namespace ui = quorrin::ui;

constexpr int kFontPointSize = 9;
constexpr int kLabelX = 16;
constexpr int kLabelY = 196;

const char *const kUsage = "Usage: quorrin-anchor [--title TITLE] [--font FAMILY] [--animate]\n";

// The copy's offsets from the name through one cycle of the credit line, in
// pixels, from its first step on.
std::vector<int> creditOffsetPixels()
{
    std::vector<int> pixels;
    for (int twips = ui::kCopyFirstOffset + ui::kCopyStep; twips <= ui::kCopyLastOffset;
         twips += ui::kCopyStep)
        pixels.push_back(ui::twipsToPixels(twips));
    return pixels;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv); // takes Qt's own options out of argv first

    QString title = QStringLiteral("Quorrin-anchor");
    QString family;
    bool animate = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--animate") == 0) {
            animate = true;
        } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            title = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            family = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(kFontPointSize);
    QApplication::setFont(font);

    QWidget window;
    window.setWindowTitle(title);
    window.setFixedSize(ui::twipsToPixels(ui::kWindowTwips).size());

    QLabel label(quorrin::fromCalcText(ui::controlSpec(ui::ControlId::AuthorCaption).text) +
                     quorrin::fromCalcText(ui::kAuthorName),
                 &window);
    label.adjustSize();

    const std::vector<int> offsetPixels = creditOffsetPixels();
    label.move(kLabelX + offsetPixels[0], kLabelY);

    QTimer timer;
    size_t step = 0;
    if (animate) {
        QObject::connect(&timer, &QTimer::timeout, &label, [&] {
            step = (step + 1) % offsetPixels.size();
            label.move(kLabelX + offsetPixels[step], kLabelY);
        });
        timer.start(ui::kCreditStepIntervalMs);
    }

    window.show();
    return QApplication::exec();
}
