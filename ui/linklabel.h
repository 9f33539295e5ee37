// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A label that behaves as a link: it reports a click of the left button and
// offers that press to assistive technology as a link's action.
#pragma once

#include "baselinelabel.h"

namespace quorrin::ui {

class LinkLabel : public BaselineLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

} // namespace quorrin::ui
