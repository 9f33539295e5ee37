// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program seen from outside as it starts: what it says on
// standard error where it cannot open a window or finds no Chinese font, and,
// on an X server of its own, the WM_CLASS that docks match to the launcher.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kNoDisplay = u"quorrin: cannot open a display; this program needs a graphical desktop.\n"_s;
const QString kNoFont =
    u"quorrin: no font shows Simplified Chinese; install fonts-noto-cjk or fonts-wqy-microhei. "
    u"没有显示简体中文的字体，请安装 fonts-noto-cjk 或 fonts-wqy-microhei。\n"_s;

// The program's environment: this one, less every display and font setting,
// plus `settings` ("NAME=value"; "NAME=" leaves NAME unset).
QProcessEnvironment environment(const QStringList &settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    env.insert(u"FONTCONFIG_FILE"_s, QStringLiteral(QUORRIN_TEST_FONTS "/wqy.conf"));
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf(u'=');
        if (setting.size() == equals + 1)
            env.remove(setting.left(equals));
        else
            env.insert(setting.left(equals), setting.mid(equals + 1));
    }
    return env;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void without_a_display_one_line_and_status_1_data();
    void without_a_display_one_line_and_status_1();
    void window_class_matches_the_desktop_entry();
};

void TestStartup::without_a_display_one_line_and_status_1_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("standardError");

    const QString missingDisplay =
        u"DISPLAY=:"_s + QString::number(200 + QCoreApplication::applicationPid() % 500);
    QTest::newRow("X11, no server") << QStringList{u"QT_QPA_PLATFORM=xcb"_s, missingDisplay} << kNoDisplay;
    QTest::newRow("X11, DISPLAY unset") << QStringList{u"QT_QPA_PLATFORM=xcb"_s} << kNoDisplay;
    QTest::newRow("Wayland, XDG_RUNTIME_DIR unset")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s} << kNoDisplay;
    QTest::newRow("Wayland, no compositor")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"XDG_RUNTIME_DIR=/tmp"_s} << kNoDisplay;
    QTest::newRow("Wayland, a named display that is not there")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"WAYLAND_DISPLAY=/nonexistent/wayland-9"_s}
        << kNoDisplay;
    QTest::newRow("Wayland, then X11, neither there")
        << QStringList{u"QT_QPA_PLATFORM=wayland;xcb"_s, u"XDG_RUNTIME_DIR=/tmp"_s, missingDisplay}
        << kNoDisplay;
    QTest::newRow("no Chinese font: said first, in both languages")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s, missingDisplay,
                       QStringLiteral("FONTCONFIG_FILE=" QUORRIN_TEST_FONTS "/dejavu.conf")}
        << kNoFont + kNoDisplay;
}

void TestStartup::without_a_display_one_line_and_status_1()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, standardError);

    QProcess program;
    program.setProcessEnvironment(environment(settings));
    program.start(QStringLiteral(QUORRIN_PATH), {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), standardError);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

void TestStartup::window_class_matches_the_desktop_entry()
{
    QFile entry(QStringLiteral(QUORRIN_DESKTOP_ENTRY));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpressionMatch wmClass =
        QRegularExpression(u"^StartupWMClass=(.+)$"_s, QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(entry.readAll()));
    QVERIFY2(wmClass.hasMatch(), "the desktop entry has no StartupWMClass");

    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString xprop = QStandardPaths::findExecutable(u"xprop"_s);
    QVERIFY2(!xvfb.isEmpty() && !xprop.isEmpty(), "Xvfb and xprop are needed (tools/install-deps.sh)");

    // An X server of its own, which writes the display it took to fd 1; it
    // must not reset when its last client (xprop) leaves, or the program
    // could come in while it does and find no display.
    QProcess server;
    server.start(xvfb,
                 {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s, u"-nolisten"_s, u"tcp"_s,
                  u"-noreset"_s});
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() == QProcess::NotRunning, 8000);
    QVERIFY2(server.canReadLine(), server.readAllStandardError().constData());
    const QString display = u":"_s + QString::fromLatin1(server.readLine()).trimmed();
    QTemporaryDir runtimeDir;
    // The server is asked once before the program starts, so that a failure
    // below is the program's own.
    const auto answers = [&] {
        QProcess query;
        query.start(xprop, {u"-display"_s, display, u"-root"_s, u"-len"_s, u"0"_s});
        return query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit &&
            query.exitCode() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answers(), 5000);

    QProcess program;
    program.setProcessEnvironment(environment(
        {u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + display, u"XDG_RUNTIME_DIR="_s + runtimeDir.path()}));
    program.start(QStringLiteral(QUORRIN_PATH), {});
    QVERIFY(program.waitForStarted());

    // WM_CLASS holds two strings, the instance and the class; docks match
    // StartupWMClass against the class, some against either.
    QString classes;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QProcess query;
            query.start(xprop, {u"-display"_s, display, u"-name"_s, u"Quorrin"_s, u"WM_CLASS"_s});
            query.waitForFinished(5000);
            classes = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
            return classes.startsWith(u"WM_CLASS"_s) || program.state() == QProcess::NotRunning;
        }(),
        8000);
    const bool ended = program.state() == QProcess::NotRunning;
    program.terminate();
    program.waitForFinished(5000);
    QVERIFY2(!ended,
             qPrintable(u"the program ended (status %1): "_s.arg(program.exitCode()) +
                        QString::fromUtf8(program.readAllStandardError())));
    server.terminate();
    server.waitForFinished(5000);
    const QString expected = u"WM_CLASS(STRING) = \"%1\", \"%1\""_s.arg(wmClass.captured(1));
    QCOMPARE(classes, expected);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
