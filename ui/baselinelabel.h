// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the text of a one-line label stands. A label's place and size are
// fixed, but Chinese fonts differ in where their glyphs sit: Noto Sans CJK SC
// draws them lower, and its ink is a row or two taller, than WenQuanYi Micro
// Hei at the same size. Placed by the font's ascent and descent, as QLabel
// does, the same text shows whole in one font and loses its lowest rows in
// the other. These place it by its ink instead.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace quorrin::ui {

// A plain-text label that can draw its one line on a baseline of its own
// choosing; until one is set it draws exactly as QLabel does.
class BaselineLabel : public QLabel
{
    Q_OBJECT

public:
    explicit BaselineLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // Pixel rows from the label's top; -1: QLabel's own placement.
    void setBaseline(int baseline);
    [[nodiscard]] int baseline() const { return baseline_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int baseline_ = -1;
};

struct LabelText
{
    QFont font;
    int baseline = 0; // pixel rows from the label's top
};

// The font, made smaller in quarter points only where the text's ink is taller
// than the label, and the baseline that centres the ink in the label's height.
LabelText fitLabelText(const QFont &font, const QString &text, int height);

// Whether the text's ink, drawn on that baseline, lies within the height.
bool inkFits(const QFont &font, const QString &text, int baseline, int height);

// Draws the label's text in that font on that baseline.
void placeLabelText(BaselineLabel *label, const LabelText &placement);

} // namespace quorrin::ui
