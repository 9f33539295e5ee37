// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupframe.h"

#include <QStylePainter>
#include <qdrawutil.h>

namespace quorrin::ui {
namespace {

constexpr int kTitleIndent = 6; // pixels from the frame's left edge to the caption's gap
constexpr int kTitlePadding = 2; // blank pixels each side of the caption, inside the gap

} // namespace

GroupFrame::GroupFrame(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{ }

QRect GroupFrame::titleRect() const
{
    const QFontMetrics fm = fontMetrics();
    return {kTitleIndent, 0, fm.horizontalAdvance(title()) + 2 * kTitlePadding, fm.height()};
}

void GroupFrame::paintEvent(QPaintEvent * /*event*/)
{
    QStylePainter painter(this);
    const QRect caption = titleRect();

    // An etched border through the middle of the caption's line; styles draw
    // their group frames below the caption, which would crowd the first row.
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    qDrawShadeRect(&painter, rect().adjusted(0, caption.height() / 2, 0, 0), palette(), true, 1, 0);
    painter.restore();

    painter.drawItemText(caption, Qt::AlignCenter, palette(), isEnabled(), title(), QPalette::WindowText);
}

} // namespace quorrin::ui
