// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkpointer.h"

#include <QPixmap>
#include <QtGlobal>

namespace {
// The XPM files are C source: each defines one static array of strings.
#include "icons/face16.xpm"
#include "icons/face32.xpm"

constexpr int kSmallPointerSize = 16;
} // namespace

namespace quorrin::ui {

int desktopPointerSize()
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE", &ok);
    return ok && size > 0 ? size : 0;
}

QCursor faceCursor(int pointerSize)
{
    const bool small = pointerSize > 0 && pointerSize <= kSmallPointerSize;
    const QPixmap image(small ? face16_xpm : face32_xpm);
    return QCursor(image, image.width() / 2, image.height() / 2);
}

} // namespace quorrin::ui
