// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cachedlabel.h"

#include <QEvent>
#include <QPainter>

namespace quorrin::ui {

CachedLabel::CachedLabel(const QString &text, QWidget *parent) : BaselineLabel(text, parent)
{ }

void CachedLabel::paintEvent(QPaintEvent * /*event*/)
{
    // Everything the pixmap depends on that no change event reports; the device pixel ratio is
    // among them, so moving to a screen of another scale redraws it.
    const Drawn wanted{text(), alignment(), foregroundRole(), baseline(), devicePixelRatioF()};
    // A null pixmap marks the cache as stale, since changeEvent and resizeEvent clear it; text,
    // alignment, role or baseline changes show up as a different Drawn.
    if (cache_.isNull() || !(drawn_ == wanted)) {
        // Sized in device pixels: a 100 × 20 label at ratio 1.5 gets a 150 × 30 pixmap, which the
        // ratio then paints back at 100 × 20.
        cache_ = QPixmap(size() * wanted.ratio);
        cache_.setDevicePixelRatio(wanted.ratio);
        cache_.fill(Qt::transparent);
        // A plain label in this one's place draws the text, exactly as QLabel does.
        BaselineLabel drawer(wanted.text);
        drawer.setBaseline(wanted.baseline);
        drawer.setFont(font());
        drawer.setPalette(palette());
        drawer.setForegroundRole(wanted.role);
        drawer.setAlignment(wanted.alignment);
        drawer.setIndent(indent());
        drawer.setMargin(margin());
        drawer.setContentsMargins(contentsMargins());
        drawer.setEnabled(isEnabled());
        // Same size and margins, so alignment and baseline land where they would in this label.
        drawer.resize(size());
        // With no render flags the window background is not drawn, so the transparent fill stays
        // behind the text.
        drawer.render(&cache_, QPoint(), QRegion(), QWidget::RenderFlags());
        drawn_ = wanted;
    }
    QPainter(this).drawPixmap(0, 0, cache_);
}

void CachedLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
        // The next paint rebuilds the pixmap with the new font, palette, style or state.
        cache_ = QPixmap();
        break;
    default:
        break;
    }
    BaselineLabel::changeEvent(event);
}

void CachedLabel::resizeEvent(QResizeEvent *event)
{
    cache_ = QPixmap();
    BaselineLabel::resizeEvent(event);
}

} // namespace quorrin::ui
