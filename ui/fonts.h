// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Font choices for the window: one face that shows Simplified Chinese for
// every control, and the caption of the compute button.
#pragma once

#include <QFont>
#include <QString>

namespace quorrin::ui {

constexpr int kFontPointSize = 9;

// The desktop's default Chinese sans-serif face, as fontconfig resolves it.
QFont chineseFont();

// Whether fontconfig knows any font that covers Simplified Chinese; without
// one, every Chinese text is drawn as boxes.
bool hasSimplifiedChineseFont();

struct ButtonCaption
{
    QString text;
    QFont font;
};

// The compute button's caption is drawn in the symbol font "Wingdings 3", where
// "@" is an arrow returning left. Without that font it shows the same arrow,
// U+2B90, in a font that has it, and U+21B5 in `textFont` where none has:
// never an empty box.
ButtonCaption computeButtonCaption(const QString &symbolCaption, const QFont &textFont);

} // namespace quorrin::ui
