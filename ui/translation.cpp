// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorrin::ui {

// The translator is parented to the application, so it lives as long as the application does. When
// loading fails, it is deleted at once, so no empty translator is left behind. The result is
// otherwise that of installTranslator.
bool installQtChineseTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quorrin::ui
