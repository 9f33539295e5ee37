// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "baselinelabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStyle>

#include <algorithm>

namespace quorrin::ui {
namespace {

constexpr qreal kPointStep = 0.25;
constexpr qreal kSmallestPointSize = 6;

// The rows the text's ink covers, relative to the baseline, as drawn: the
// font's own tight bounding box can miss a row of antialiasing.
QRect inkRect(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    const int margin = metrics.height();
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, 3 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(margin, 2 * margin, text);
    }
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (bottom < 0)
        return {};
    return {0, top - 2 * margin, 1, bottom - top + 1};
}

} // namespace

BaselineLabel::BaselineLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{ }

void BaselineLabel::setBaseline(int baseline)
{
    if (baseline == baseline_)
        return;
    baseline_ = baseline;
    update();
}

void BaselineLabel::paintEvent(QPaintEvent *event)
{
    if (baseline_ < 0) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel draws plain text, through the style, but into a line whose
    // top is one ascent above the baseline; what falls outside is clipped.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect contents = contentsRect();
    const QRect line(contents.left(), baseline_ - metrics.ascent(), contents.width(), metrics.height());
    style()->drawItemText(&painter, line,
                          static_cast<int>((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop),
                          palette(), isEnabled(), text(), foregroundRole());
}

LabelText fitLabelText(const QFont &font, const QString &text, int height)
{
    QFont fitted = font;
    QRect ink = inkRect(fitted, text);
    while (ink.height() > height && fitted.pointSizeF() - kPointStep >= kSmallestPointSize) {
        fitted.setPointSizeF(fitted.pointSizeF() - kPointStep);
        ink = inkRect(fitted, text);
    }
    // Centred; an odd row left over goes below, where a descender may need it.
    const int top = (height - ink.height()) / 2;
    return {fitted, top - ink.top()};
}

bool inkFits(const QFont &font, const QString &text, int baseline, int height)
{
    const QRect ink = inkRect(font, text).translated(0, baseline);
    return ink.top() >= 0 && ink.bottom() < height;
}

void placeLabelText(BaselineLabel *label, const LabelText &placement)
{
    label->setFont(placement.font);
    label->setBaseline(placement.baseline);
}

} // namespace quorrin::ui
