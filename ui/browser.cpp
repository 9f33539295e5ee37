// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quorrin::ui {

BrowserCommand browserCommand(const QString &address)
{
#if defined(Q_OS_WIN)
    return {QStringLiteral("C:\\Program Files\\Internet Explorer\\IEXPLORE"), {address}};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("open"), {address}};
#else
    return {QStringLiteral("xdg-open"), {address}};
#endif
}

bool startBrowser(const BrowserCommand &command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWMINIMIZED; // minimised, with the focus
    });
#endif
    return process.startDetached();
}

} // namespace quorrin::ui
