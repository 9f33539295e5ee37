// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line companion, run as a separate process.
#include "sharedtable.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestQuorrinCalc : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void usage_data();
    void usage();
};

void TestQuorrinCalc::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString message = u"请输入正确的数据!\n"_s;
    // 100 mm at 41x: the shared table's row "typical", one line each.
    const QStringList typical = quorrin::test::typicalLines();
    const auto printed = [](const QStringList &lines) { return lines.join(u'\n') + u'\n'; };
    QTest::newRow("success") << QStringList{"100", "41"} << 0 << printed(typical) << QString();
    QTest::newRow("failure after two lines")
        << QStringList{"0", "41"} << 1 << u"最大放大倍率=0 倍\n最小放大倍率=0 倍\n"_s << message;
    QTest::newRow("negative arguments are numbers")
        << QStringList{"-5", "-41"} << 1 << u"最大放大倍率=-9 倍\n最小放大倍率=-1 倍\n"_s << message;
    QTest::newRow("negative magnification")
        << QStringList{"100", "-41"} << 0
        << printed(typical.first(4) << u"照相底片上的一毫米代表天空的 -101 角秒"_s) << QString();
    QTest::newRow("full-width input")
        << QStringList{u"１００"_s, u"０"_s} << 1 << printed(typical.first(4)) << message;
    QTest::newRow("bad aperture prints no line") << QStringList{"abc", "41"} << 1 << QString() << message;
    QTest::newRow("--help is not a number when there are two")
        << QStringList{"--help", "41"} << 1 << QString() << message;
    QTest::newRow("-- ends the options")
        << QStringList{"--", "-5", "41"} << 1 << u"最大放大倍率=-9 倍\n最小放大倍率=-1 倍\n"_s << message;
    QTest::newRow("after --, --help is a text")
        << QStringList{"--", "--help", "41"} << 1 << QString() << message;
    QTest::newRow("after --, -- is a text") << QStringList{"--", "--", "41"} << 1 << QString() << message;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << u"quorrin-calc " QUORRIN_VERSION "\n"_s
                               << QString();
}

void TestQuorrinCalc::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess process;
    process.start(QStringLiteral(QUORRIN_CALC_PATH), arguments);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), out);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
    QCOMPARE(process.exitCode(), exitCode);
}

void TestQuorrinCalc::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStandardOutput");

    QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true;
    QTest::newRow("no arguments") << QStringList{} << 2 << false;
    QTest::newRow("one number") << QStringList{"100"} << 2 << false;
    QTest::newRow("three numbers") << QStringList{"100", "41", "1"} << 2 << false;
    QTest::newRow("-- and one number") << QStringList{"--", "100"} << 2 << false;
    QTest::newRow("-- and three numbers") << QStringList{"--", "100", "41", "1"} << 2 << false;
    QTest::newRow("--version with a number") << QStringList{"--version", "1", "2"} << 2 << false;
}

void TestQuorrinCalc::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, onStandardOutput);

    QProcess process;
    process.start(QStringLiteral(QUORRIN_CALC_PATH), arguments);
    QVERIFY(process.waitForFinished());
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY((onStandardOutput ? out : err).startsWith("Usage: quorrin-calc [--] APERTURE MAGNIFICATION"));
    QVERIFY((onStandardOutput ? err : out).isEmpty());
}

QTEST_GUILESS_MAIN(TestQuorrinCalc)
#include "tst_quorrin_calc.moc"
