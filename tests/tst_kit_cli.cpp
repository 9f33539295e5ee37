// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-calc --kit: the tables as a terminal shows them (columns lined up
// by display width, names that cannot colour or move anything), the JSON
// Lines, and every way the mode refuses.
#include "calcprocess.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two telescopes, one of them named with colour escapes and a right-to-left
// override; an eyepiece named with the one-byte CSI (U+009B); Chinese names
// in every list; a reducer; a field stop given and not.
const QByteArray kHostileKit = R"({"quorrin_equipment": 1,
 "telescopes": [{"name": "80 ED", "aperture_mm": 80, "focal_length_mm": 480},
                {"name": "\u001b[31m红\u001b[0m\u202e", "aperture_mm": 200, "focal_length_mm": 1000}],
 "eyepieces": [{"name": "广角 9", "focal_length_mm": 9, "apparent_field_deg": 82},
               {"name": "\u009b2J", "focal_length_mm": 40, "apparent_field_deg": 68, "field_stop_mm": 46}],
 "barlows": [{"name": "减焦 0.8", "factor": 0.8}],
 "cameras": [{"name": "行星相机", "pixel_um": 2.9, "width_px": 1920, "height_px": 1080}]})";

using quorrin::test::Output;
using quorrin::test::runCalc;
using quorrin::test::runCalcUnwritable;

} // namespace

class TestKitCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tables();
    void jsonLines();
    void refused_data();
    void refused();
    void writeFailure();

private:
    QString write(const QString &name, const QByteArray &contents);

    QTemporaryDir m_dir;
    QString m_kit;
    QString m_bad; // a kit file that the reader refuses
};

QString TestKitCli::write(const QString &name, const QByteArray &contents)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

void TestKitCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_kit = write(u"kit.json"_s, kHostileKit);
    m_bad = write(u"bad.json"_s, R"({"quorrin_equipment": 1, "telescopes": [],
        "eyepieces": [{"name": "e", "focal_length_mm": 0, "apparent_field_deg": 52}]})");
}

// Each column starts at the same display column in every row (a Chinese
// character takes two); numbers flush right; the escapes are visible text.
// The figures, computed outside the program with Python floats in the
// formulas' order: 480 ÷ 9, 80 ÷ M, 82 ÷ M; 46 ÷ 480 × (180 ÷ π); ⌊80 ÷ 6⌋
// is 13, above M 12 and 9.6; 206.265 × 2.9 ÷ 480; 1920 × 2.9 ÷ 1000 ÷ 480 ×
// (180 ÷ π) × 60.
void TestKitCli::tables()
{
    const Output output = runCalc({u"--kit"_s, m_kit});
    QCOMPARE(output.err, QByteArray());
    QCOMPARE(output.exitCode, 0);
    QCOMPARE(
        QString::fromUtf8(output.out).split(u'\n'),
        (QStringList{
            u"80 ED（口径 80 毫米，焦距 480 毫米）"_s,
            u""_s,
            u"光学件    目镜              放大倍率      出瞳（毫米）      真视场（度）  提示"_s,
            u"无        广角 9    53.3333333333333               1.5            1.5375"_s,
            u"无        \\u009b2J                12  6.66666666666667  5.49084553667039  低于最小放大倍率"_s,
            u"减焦 0.8  广角 9    42.6666666666667             1.875          1.921875"_s,
            u"减焦 0.8  \\u009b2J               9.6  8.33333333333333  6.86355692083799  低于最小放大倍率"_s,
            u""_s,
            u"光学件    相机      焦比      角秒/像素    视场宽（角分）    视场高（角分）"_s,
            u"无        行星相机     6    1.246184375  39.8778625411053  22.4312976793717"_s,
            u"减焦 0.8  行星相机   4.8  1.55773046875  49.8473281763816  28.0391220992147"_s,
            u""_s,
            u"\\u001b[31m红\\u001b[0m\\u202e（口径 200 毫米，焦距 1000 毫米）"_s,
            u""_s,
            u"光学件    目镜              放大倍率  出瞳（毫米）      真视场（度）  提示"_s,
            u"无        广角 9    111.111111111111           1.8             0.738"_s,
            u"无        \\u009b2J                25             8  2.63560585760179  低于最小放大倍率"_s,
            u"减焦 0.8  广角 9    88.8888888888889          2.25            0.9225"_s,
            u"减焦 0.8  \\u009b2J                20            10  3.29450732200223  低于最小放大倍率"_s,
            u""_s,
            u"光学件    相机      焦比    角秒/像素    视场宽（角分）    视场高（角分）"_s,
            u"无        行星相机     5    0.5981685  19.1413740197305  10.7670228860984"_s,
            u"减焦 0.8  行星相机     4  0.747710625  23.9267175246632   13.458778607623"_s,
            u""_s,
        }));
}

// One telescope, from standard input, as JSON Lines: "optic" null for none,
// names as JSON strings with their control characters escaped.
void TestKitCli::jsonLines()
{
    const Output output =
        runCalc({u"--json"_s, u"--kit"_s, u"-"_s, u"--telescope"_s, u"80 ED"_s}, kHostileKit);
    QCOMPARE(output.err, QByteArray());
    QCOMPARE(output.exitCode, 0);
    const QList<QByteArray> lines = output.out.split('\n');
    QCOMPARE(lines.size(), 4 + 2 + 1);
    QCOMPARE(
        lines.at(1),
        R"({"telescope":"80 ED","optic":null,"eyepiece":"\u009b2J","magnification":12,"exit_pupil_mm":6.66666666666667,"true_field_deg":5.49084553667039,"above_max_useful":false,"below_min_useful":true})");
    QCOMPARE(
        lines.at(5),
        R"({"telescope":"80 ED","optic":"减焦 0.8","camera":"行星相机","focal_ratio":4.8,"arcsec_per_pixel":1.55773046875,"field_width_arcmin":49.8473281763816,"field_height_arcmin":28.0391220992147})");
}

void TestKitCli::refused_data()
{
    QTest::addColumn<QStringList>("arguments"); // "KIT" stands for the fixture's path, "BAD" for a bad one's
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // its first line; "KIT" and "BAD" as above

    QTest::newRow("refused file: the place, exit 1")
        << QStringList{u"--kit"_s, u"BAD"_s} << 1
        << u"quorrin-calc: BAD: eyepieces[0].focal_length_mm: must be a number above 0"_s;
    QTest::newRow("no such telescope, its name escaped")
        << QStringList{u"--kit"_s, u"KIT"_s, u"--telescope"_s, u"\u001b[2J望远镜"_s} << 1
        << u"quorrin-calc: KIT: no telescope is named '\\u001b[2J望远镜'"_s;
    QTest::newRow("no such file") << QStringList{u"--kit"_s, u"KIT.missing"_s} << 1
                                  << u"quorrin-calc: KIT.missing: cannot read: No such file or directory"_s;
    QTest::newRow("a folder") << QStringList{u"--kit"_s, u"."_s} << 1
                              << u"quorrin-calc: .: cannot read: Is a directory"_s;
    QTest::newRow("--telescope without --kit")
        << QStringList{u"--telescope"_s, u"80 ED"_s, u"100"_s, u"41"_s} << 2
        << u"Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION"_s;
    QTest::newRow("--kit with operands")
        << QStringList{u"--kit"_s, u"KIT"_s, u"100"_s, u"41"_s} << 2
        << u"Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION"_s;
    QTest::newRow("--kit with --batch")
        << QStringList{u"--kit"_s, u"KIT"_s, u"--batch"_s} << 2
        << u"Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION"_s;
    QTest::newRow("--kit without its file")
        << QStringList{u"--kit"_s} << 2
        << u"Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION"_s;
}

void TestKitCli::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    const auto place = [this](QString text) {
        return text.replace(u"KIT"_s, m_kit).replace(u"BAD"_s, m_bad);
    };
    for (QString &argument : arguments)
        argument = place(argument);
    const Output output = runCalc(arguments);
    QCOMPARE(QString::fromUtf8(output.err).section(u'\n', 0, 0), place(err));
    QCOMPARE(output.exitCode, exitCode);
    QCOMPARE(output.out, QByteArray());
}

void TestKitCli::writeFailure()
{
    for (const QStringList &format : {QStringList{}, QStringList{u"--json"_s}}) {
        const Output output = runCalcUnwritable(QStringList{u"--kit"_s, m_kit} + format, /* closed */ false);
        QCOMPARE(output.err, "quorrin-calc: cannot write standard output: No space left on device\n");
        QCOMPARE(output.exitCode, 1);
    }
}

QTEST_GUILESS_MAIN(TestKitCli)
#include "tst_kit_cli.moc"
