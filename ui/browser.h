// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the author's home page in a web browser, as a process that is
// started from an argument list (never through a shell) and then forgotten.
#pragma once

#include <QString>
#include <QStringList>

namespace quorrin::ui {

// The author's home page, shown on the link and opened by it.
QString homePageAddress();

struct BrowserCommand
{
    QString program;
    QStringList arguments;

    friend bool operator==(const BrowserCommand &, const BrowserCommand &) = default;
};

// The desktop's default browser, through xdg-open: the window runs on
// freedesktop.org desktops only (X11 or Wayland, its fonts found through fontconfig).
BrowserCommand browserCommand(const QString &address);

// Starts the command detached. Returns false when the process could not be started.
bool startBrowser(const BrowserCommand &command);

} // namespace quorrin::ui
