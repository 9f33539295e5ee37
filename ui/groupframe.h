// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A group frame whose caption sits on its top border, the border broken
// under the caption, so the frame's controls may come close to its top.
#pragma once

#include <QGroupBox>

namespace quorrin::ui {

class GroupFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit GroupFrame(const QString &title, QWidget *parent = nullptr);

    // Where the caption is drawn, relative to the frame's top-left corner.
    [[nodiscard]] QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorrin::ui
