// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The face pointer shown over the home-page link: one 16-colour icon, a
// yellow smiling face, drawn twice, at 32 × 32 and at 16 × 16 pixels, kept as
// editable XPM images in ui/icons/. (The window's own icon is another image,
// app/quorrin-icon.xpm.)
#pragma once

#include <QCursor>

namespace quorrin::ui {

// The size in pixels the desktop draws its pointers at, from XCURSOR_SIZE,
// which X11 and Wayland desktops set for their applications; 0 when unset.
int desktopPointerSize();

// The face pointer, its hot spot on the face's centre: the 16 × 16 image where
// the desktop draws pointers of 16 pixels or smaller, the 32 × 32 one otherwise
// (also when the size is unknown, 0).
QCursor faceCursor(int pointerSize);

} // namespace quorrin::ui
