// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The face pointer shown over the home-page link: the program's own 16-colour
// icon, a yellow smiling face, kept as editable XPM images in ui/icons/.
#pragma once

#include <QCursor>
#include <QIcon>

namespace quorrin::ui {

// Both images of the face: 32 × 32 and 16 × 16 pixels.
QIcon faceIcon();

// The pointer made from the 32 × 32 image, its hot spot on the face's centre.
QCursor faceCursor();

} // namespace quorrin::ui
