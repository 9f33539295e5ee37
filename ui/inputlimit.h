// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The input fields' length limit. A line edit repaints and keeps undo records
// in proportion to its text, so a paste of millions of characters would stall
// the window for seconds on every repaint; no number needs more than a few
// thousand characters.
#pragma once

class QLineEdit;

namespace quorrin::ui {

// Characters (UTF-16 code units). The longest exact decimal form of a double,
// the smallest subnormal written out in full, takes 1077 characters; four
// times that leaves room for blanks and leading zeros.
constexpr int kInputLengthLimit = 4096;

// Refuses, whole, any edit that would take the field past the limit: the
// field keeps its text and the user hears the platform's beep. Text is never
// cut to fit.
void limitInputLength(QLineEdit *field);

} // namespace quorrin::ui
