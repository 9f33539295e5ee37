// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/face.h"

#include <QPixmap>

namespace {
// The XPM files are C source: each defines one static array of strings.
#include "ui/icons/face16.xpm"
#include "ui/icons/face32.xpm"
} // namespace

namespace quorrin::ui {

QIcon faceIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(face32_xpm));
    icon.addPixmap(QPixmap(face16_xpm));
    return icon;
}

QCursor faceCursor()
{
    const QPixmap image(face32_xpm);
    return QCursor(image, image.width() / 2, image.height() / 2);
}

} // namespace quorrin::ui
