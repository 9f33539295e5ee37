// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts (the message box's button, the input fields' context menu)
// in Simplified Chinese, like the window's own texts, whatever the locale.
#pragma once

class QCoreApplication;

namespace quorrin::ui {

// Installs Qt's Simplified Chinese translation of its base texts (Debian:
// qt6-translations-l10n) into the application; false, and Qt's English
// texts stay, when it is not installed.
bool installQtChineseTranslation(QCoreApplication &application);

} // namespace quorrin::ui
