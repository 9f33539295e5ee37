// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A plain-text label that lays out and draws its text once, into a pixmap,
// and afterwards only copies that pixmap: the credit line is repainted at
// every step of its animation, and shaping the text each time would cost
// more than everything else the window does while it sits open.
#pragma once

#include "baselinelabel.h"

#include <QPixmap>

namespace quorrin::ui {

class CachedLabel : public BaselineLabel
{
    Q_OBJECT

public:
    explicit CachedLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the pixmap was drawn from, besides the font, palette and size,
    // whose changes arrive as events.
    struct Drawn
    {
        QString text;
        Qt::Alignment alignment;
        QPalette::ColorRole role = QPalette::NoRole;
        int baseline = -1;
        qreal ratio = 0;
        bool operator==(const Drawn &) const = default;
    };

    QPixmap cache_;
    Drawn drawn_;
};

} // namespace quorrin::ui
