// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-anchor: the cheapest window that shows what Quorrin's window shows
// at its cheapest: a client area of 312 × 224 px and one label,
// "作者: Yoxa", in the default font at 9 pt, so that it pays for the Chinese
// font as the program does. The benchmarks measure Quorrin against it.
//
// Usage: quorrin-anchor [--title TITLE] [--font FAMILY] [--animate]
//   --title    window title (default "Quorrin-anchor")
//   --font     font family instead of the default one fontconfig gives
//   --animate  move the label through the credit line's cycle: eight
//              offsets from -15 to 20 twips, one every 60 ms
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kClientWidth = 312;
constexpr int kClientHeight = 224;
constexpr int kFontPointSize = 9;
constexpr int kLabelX = 16;
constexpr int kLabelY = 196;
constexpr int kStepMilliseconds = 60;
constexpr double kTwipsPerPixel = 15.0;
constexpr std::array<int, 8> kOffsetTwips{-15, -10, -5, 0, 5, 10, 15, 20};

const char kUsage[] = "Usage: quorrin-anchor [--title TITLE] [--font FAMILY] [--animate]\n";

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
    window.setFixedSize(kClientWidth, kClientHeight);

    QLabel label(QStringLiteral("作者: Yoxa"), &window);
    label.adjustSize();

    std::array<int, kOffsetTwips.size()> offsetPixels{};
    for (size_t i = 0; i < kOffsetTwips.size(); ++i)
        offsetPixels[i] = static_cast<int>(std::lround(kOffsetTwips[i] / kTwipsPerPixel));
    label.move(kLabelX + offsetPixels[0], kLabelY);

    QTimer timer;
    size_t step = 0;
    if (animate) {
        QObject::connect(&timer, &QTimer::timeout, &label, [&] {
            step = (step + 1) % offsetPixels.size();
            label.move(kLabelX + offsetPixels[step], kLabelY);
        });
        timer.start(kStepMilliseconds);
    }

    window.show();
    return app.exec();
}
