// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the text on another X11 client's clipboard is, learnt without
// bringing it into this process. QClipboard::text() holds the whole transfer
// and its conversion at once, three bytes per character of plain ASCII; a
// field that can take a few thousand characters only needs to know that a
// text is too long.
#pragma once

#include <QClipboard>
#include <QtGlobal>

namespace quorrin::ui {

struct SelectionSize
{
    enum class Outcome {
        Unknown, // not X11, this process's own selection, or no text target: ask Qt
        NoAnswer, // the owner did not answer in time; Qt's own request would get nothing
        Measured, // bytes holds the size of the text in the form Qt would ask for
    };
    Outcome outcome = Outcome::Unknown;
    qint64 bytes = 0;
};

// Asks the owner of the selection behind `mode` (CLIPBOARD or PRIMARY) for
// its text in the target QClipboard::text() would choose, on a connection of
// its own, and reads only the sizes of what arrives: the data stays in the X
// server and is dropped part by part. Blocks until the owner has answered,
// waiting for each answer as long as Qt would.
SelectionSize foreignSelectionSize(QClipboard::Mode mode);

} // namespace quorrin::ui
