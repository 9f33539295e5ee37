// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser.h"

#include "calctext.h"
#include "layout.h"

#include <QProcess>

namespace quorrin::ui {

// Returns the same address that Label13_Click passes to browserCommand.
QString homePageAddress()
{
    return fromCalcText(kHomePageAddress);
}

BrowserCommand browserCommand(const QString &address)
{
    // The address is xdg-open's one argument, passed as is, with no shell to split or expand it.
    return {QStringLiteral("xdg-open"), {address}};
}

bool startBrowser(const BrowserCommand &command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // The child's standard input is the null device, not this program's input.
    process.setStandardInputFile(QProcess::nullDevice());
    // The child keeps running after this QProcess object is destroyed.
    return process.startDetached();
}

} // namespace quorrin::ui
