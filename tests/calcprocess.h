// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the quorrin-calc that the build made (QUORRIN_CALC_PATH) with the given
// arguments and standard input, for the tests of its modes.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorrin::test {

struct Output
{
    int exitCode = -1; // also when it did not end normally
    QByteArray out;
    QByteArray err;
};

inline Output runCalc(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(QUORRIN_CALC_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace quorrin::test
