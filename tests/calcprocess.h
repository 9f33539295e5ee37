// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the quorrin-calc that the build made (QUORRIN_CALC_PATH) with the given
// arguments and standard input, for the tests of its modes.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace quorrin::test {

struct Output
{
    int exitCode = -1; // also when it did not end normally
    QByteArray out;
    QByteArray err;
};

namespace detail {

inline Output run(QProcess &process, const QStringList &arguments, const QByteArray &input)
{
    process.start(QStringLiteral(QUORRIN_CALC_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace detail

inline Output runCalc(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    return detail::run(process, arguments, input);
}

// As runCalc, with a standard output that every write fails on: closed
// (EBADF) or else /dev/full (ENOSPC).
inline Output runCalcUnwritable(const QStringList &arguments, bool closed, const QByteArray &input = {})
{
    QProcess process;
    if (closed)
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    else
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    return detail::run(process, arguments, input);
}

} // namespace quorrin::test
