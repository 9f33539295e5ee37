// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line companion, run as a separate process.
#include "calcprocess.h"
#include "calctext.h"
#include "observing.h"
#include "sharedtable.h"
#include "telescope.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs the quorrin-calc program as a child process through runCalc and runCalcUnwritable and
// checks its standard output, standard error and exit status. The slots cover the five-line
// default, --more with the observing figures, --json, usage errors with exit status 2, arguments
// decoded by the locale, failure to write standard output, and --batch reading rows from standard
// input as CSV or JSON Lines. more and json reuse run() with data tables of their own, since the
// columns are the same. The last test checks each batch row against separate runs of the same
// texts, so that all the output forms agree.
class TestQuorrinCalc : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void more_data();
    void more() { run(); }
    void json_data();
    void json() { run(); }
    void usage_data();
    void usage();
    void usage_message_data();
    void usage_message();
    void locale_encoding_data();
    void locale_encoding();
    void write_failure_data();
    void write_failure();
    void batch_data();
    void batch();
    void batch_waits_for_input_that_does_not_block();
    void batch_agrees_with_single_pairs();
};

namespace {

using quorrin::test::Output;
using quorrin::test::runCalc;
using quorrin::test::runCalcUnwritable;

void addRunColumns()
{
    // Shared by run_data, more_data and json_data, so run() can fetch the same four columns.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
}

// Lines as the program prints them, each ended by a newline.
QString printed(const QStringList &lines)
{
    // join puts '\n' only between lines, so the last one is added; an empty list gives "\n".
    return lines.join(u'\n') + u'\n';
}

// The five lines of 100 mm at 41x (the shared table's row "typical"), and
// the observing figures (tst_observing's).
QString fiveLines()
{
    return printed(quorrin::test::typicalLines());
}
const QString kThreeFigures = u"出瞳直径=2.4390243902439 毫米\n每毫米口径放大倍率=0.41 倍\n"
                              u"集光力（相对7毫米瞳孔）=204.081632653061 倍\n"_s;
const QString kTrueField52 = u"真视场=1.26829268292683 度\n"_s;
// The single error text written to standard error when a figure fails.
const QString kMessage = u"请输入正确的数据!\n"_s;

} // namespace

void TestQuorrinCalc::run_data()
{
    addRunColumns();

    const QString &message = kMessage;
    const QStringList typical = quorrin::test::typicalLines();
    QTest::newRow("success") << QStringList{"100", "41"} << 0 << printed(typical) << QString();
    // Aperture 0 gives two lines of 0 before the third line fails. The lines already printed stay
    // on standard output, and the status is 1.
    QTest::newRow("failure after two lines")
        << QStringList{"0", "41"} << 1 << u"最大放大倍率=0 倍\n最小放大倍率=0 倍\n"_s << message;
    // Texts that read as numbers are data, not options, even with a leading minus.
    QTest::newRow("negative arguments are numbers")
        << QStringList{"-5", "-41"} << 1 << u"最大放大倍率=-9 倍\n最小放大倍率=-1 倍\n"_s << message;
    // The first four lines do not change with the magnification's sign, so only the fifth differs
    // from typical.
    QTest::newRow("negative magnification")
        << QStringList{"100", "-41"} << 0
        << printed(typical.first(4) << u"照相底片上的一毫米代表天空的 -101 角秒"_s) << QString();
    // The full-width digits read as 100, and magnification 0 fails only at the fifth line.
    QTest::newRow("full-width input")
        << QStringList{u"１００"_s, u"０"_s} << 1 << printed(typical.first(4)) << message;
    // The aperture is unreadable, so the first line already fails.
    QTest::newRow("bad aperture prints no line") << QStringList{"abc", "41"} << 1 << QString() << message;
    QTest::newRow("-- ends the options")
        << QStringList{"--", "-5", "41"} << 1 << u"最大放大倍率=-9 倍\n最小放大倍率=-1 倍\n"_s << message;
    // After --, "--help" is a text that does not read as a number: a calculation failure with
    // status 1, not usage.
    QTest::newRow("after --, --help is a text")
        << QStringList{"--", "--help", "41"} << 1 << QString() << message;
    QTest::newRow("after --, -- is a text") << QStringList{"--", "--", "41"} << 1 << QString() << message;
    // The version text comes from the QUORRIN_VERSION compile definition.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << u"quorrin-calc " QUORRIN_VERSION "\n"_s
                               << QString();
}

void TestQuorrinCalc::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Output result = runCalc(arguments);
    QCOMPARE(QString::fromUtf8(result.out), out);
    QCOMPARE(QString::fromUtf8(result.err), err);
    QCOMPARE(result.exitCode, exitCode);
}

void TestQuorrinCalc::more_data()
{
    addRunColumns();

    // --field may come after the two numbers.
    QTest::newRow("--more, field last") << QStringList{"--more", "100", "41", "--field", "52"} << 0
                                        << fiveLines() + kThreeFigures + kTrueField52 << QString();
    QTest::newRow("--more without a field: no true field")
        << QStringList{"--more", "100", "41"} << 0 << fiveLines() + kThreeFigures << QString();
    // Giving --field turns on --more without the option.
    QTest::newRow("--field alone means --more") << QStringList{"--field", "52", "100", "41"} << 0
                                                << fiveLines() + kThreeFigures + kTrueField52 << QString();
    // "-52" is taken as --field's value rather than as an option, and -- then marks the rest as
    // texts.
    QTest::newRow("--field takes a negative number, -- ends the options")
        << QStringList{"--field", "-52", "--", "100", "41"} << 0
        << fiveLines() + kThreeFigures + u"真视场=-1.26829268292683 度\n"_s << QString();
    QTest::newRow("after --, --more is a text")
        << QStringList{"--", "--more", "100"} << 1 << QString() << kMessage;
    // Aperture 0 fails in the five lines, so the figures are never run.
    QTest::newRow("the five lines fail first") << QStringList{"--more", "0", "41", "--field", "52"} << 1
                                               << u"最大放大倍率=0 倍\n最小放大倍率=0 倍\n"_s << kMessage;
    // The field is read only by the true field, after the five lines and three figures are
    // printed.
    QTest::newRow("bad field fails last") << QStringList{"--more", "100", "41", "--field", "abc"} << 1
                                          << fiveLines() + kThreeFigures << kMessage;
    // An empty string is still a given field, and it fails.
    QTest::newRow("empty field fails last")
        << QStringList{"--field", "", "100", "41"} << 1 << fiveLines() + kThreeFigures << kMessage;
}

void TestQuorrinCalc::json_data()
{
    addRunColumns();

    // The five lines and three figures of 100 mm at 41x as JSON strings; both success rows use
    // them.
    const QString lines100 =
        u"\"最大放大倍率=171 倍\",\"最小放大倍率=16 倍\",\"Quorrin目视极限星等=12.0546218740409 等\","
        u"\"Quorrin分辨角=1.4 角秒\",\"照相底片上的一毫米代表天空的 100 角秒\",\"出瞳直径=2.4390243902439 "
        u"毫米\","
        u"\"每毫米口径放大倍率=0.41 倍\",\"集光力（相对7毫米瞳孔）=204.081632653061 倍\""_s;
    // One key per figure in a fixed order, each value the number that its line shows.
    const QString numbers100 =
        u"\"max_magnification\":171,\"min_magnification\":16,\"limiting_magnitude\":12.0546218740409,"
        u"\"resolving_angle_arcsec\":1.4,\"plate_scale_arcsec_per_mm\":100,\"exit_pupil_mm\":2.4390243902439,"
        u"\"magnification_per_mm\":0.41,\"light_grasp\":204.081632653061,"_s;
    // The input texts come back as the strings given, not as numbers.
    QTest::newRow("every figure")
        << QStringList{"--json", "100", "41", "--field", "52"} << 0
        << u"{\"aperture\":\"100\",\"magnification\":\"41\",\"apparent_field\":\"52\","_s + numbers100 +
            u"\"true_field_deg\":1.26829268292683,\"lines\":["_s + lines100 +
            u",\"真视场=1.26829268292683 度\"],\"error\":null}\n"_s
        << QString();
    // An absent field is null in both apparent_field and true_field_deg, not "".
    QTest::newRow("no field: no true field")
        << QStringList{"--json", "100", "41"} << 0
        << u"{\"aperture\":\"100\",\"magnification\":\"41\",\"apparent_field\":null,"_s + numbers100 +
            u"\"true_field_deg\":null,\"lines\":["_s + lines100 + u"],\"error\":null}\n"_s
        << QString();
    // Figures computed before the failure keep their numbers and later ones are null; error names
    // the first failing figure, and the message also goes to standard error.
    QTest::newRow("a failure names its figure")
        << QStringList{"--json", "--", "0", "41"} << 1
        << u"{\"aperture\":\"0\",\"magnification\":\"41\",\"apparent_field\":null,\"max_magnification\":0,"
           u"\"min_magnification\":0,\"limiting_magnitude\":null,\"resolving_angle_arcsec\":null,"
           u"\"plate_scale_arcsec_per_mm\":null,\"exit_pupil_mm\":null,\"magnification_per_mm\":null,"
           u"\"light_grasp\":null,\"true_field_deg\":null,\"lines\":[\"最大放大倍率=0 倍\",\"最小放大倍率=0 "
           u"倍\"],"
           u"\"error\":{\"figure\":\"limiting_magnitude\",\"message\":\"请输入正确的数据!\"}}\n"_s
        << kMessage;
    // An aperture holding a quote and a backslash is escaped in the echo; it fails at the first
    // figure, so every number is null and lines is empty.
    QTest::newRow("texts are escaped")
        << QStringList{"--json", "1\"\\", "41"} << 1
        << u"{\"aperture\":\"1\\\"\\\\\",\"magnification\":\"41\",\"apparent_field\":null,\"max_"
           u"magnification\":null,"
           u"\"min_magnification\":null,\"limiting_magnitude\":null,\"resolving_angle_arcsec\":null,"
           u"\"plate_scale_arcsec_per_mm\":null,\"exit_pupil_mm\":null,\"magnification_per_mm\":null,"
           u"\"light_grasp\":null,\"true_field_deg\":null,\"lines\":[],"
           u"\"error\":{\"figure\":\"max_magnification\",\"message\":\"请输入正确的数据!\"}}\n"_s
        << kMessage;
}

void TestQuorrinCalc::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStandardOutput");

    // Asked-for help goes to standard output with status 0; every usage error goes to standard
    // error with status 2.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true;
    QTest::newRow("no arguments") << QStringList{} << 2 << false;
    QTest::newRow("one number") << QStringList{"100"} << 2 << false;
    QTest::newRow("three numbers") << QStringList{"100", "41", "1"} << 2 << false;
    QTest::newRow("-- and one number") << QStringList{"--", "100"} << 2 << false;
    QTest::newRow("-- and three numbers") << QStringList{"--", "100", "41", "1"} << 2 << false;
    QTest::newRow("--field without its value") << QStringList{"100", "41", "--field"} << 2 << false;
    QTest::newRow("--field twice") << QStringList{"--field", "1", "--field", "2", "100", "41"} << 2 << false;
    // --batch takes its rows from standard input, so numbers or a field beside it are a usage
    // error.
    QTest::newRow("--batch with numbers") << QStringList{"--batch", "100", "41"} << 2 << false;
    QTest::newRow("--batch with a field") << QStringList{"--batch", "--field", "52"} << 2 << false;
}

void TestQuorrinCalc::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, onStandardOutput);

    const Output result = runCalc(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // The usage must be on the expected stream, and the other stream must be empty.
    QVERIFY((onStandardOutput ? result.out : result.err).startsWith("Usage: quorrin-calc ["));
    QVERIFY((onStandardOutput ? result.err : result.out).isEmpty());
}

// A usage error that the usage alone would not explain is named first.
void TestQuorrinCalc::usage_message_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // An unknown option is reported by name rather than being read as data.
    QTest::newRow("a mistyped option") << QStringList{"--mroe", "100", "41"} << u"unknown option '--mroe'"_s;
    QTest::newRow("a mistyped option is no data")
        << QStringList{"--jsno", "41"} << u"unknown option '--jsno'"_s;
    QTest::newRow("a short option") << QStringList{"100", "-x", "41"} << u"unknown option '-x'"_s;
    QTest::newRow("a dash alone") << QStringList{"-", "41"} << u"unknown option '-'"_s;
    // "-5abc" does not read as a number, so it is taken as an option.
    QTest::newRow("a minus before what is no number")
        << QStringList{"-5abc", "41"} << u"unknown option '-5abc'"_s;
    // ESC is replaced by U+FFFD in the message, so no terminal escape sequence reaches standard
    // error.
    QTest::newRow("control characters are not sent to the terminal")
        << QStringList{u"--\x1b[2J"_s, "41"} << u"unknown option '--\uFFFD[2J'"_s;
    QTest::newRow("--help with a number") << QStringList{"--help", "41"} << u"'--help' stands alone"_s;
    QTest::newRow("--version with numbers")
        << QStringList{"--version", "1", "2"} << u"'--version' stands alone"_s;
}

void TestQuorrinCalc::usage_message()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Output result = runCalc(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    const QString prefix = u"quorrin-calc: "_s + message + u'\n';
    // first() is given no more than err's length, so a short err is compared, and fails, instead
    // of reading past its end.
    QCOMPARE(QString::fromUtf8(result.err).first(std::min(prefix.size(), result.err.size())), prefix);
    // The usage starts after the prefix's UTF-8 byte count, since err holds bytes; U+FFFD, for
    // one, takes 3 bytes but is one QChar.
    QVERIFY(result.err.mid(prefix.toUtf8().size()).startsWith("Usage: quorrin-calc ["));
}

// Arguments are read in the locale's encoding: GB18030 under
// zh_CN.GB18030, compiled on the spot, since no set-up installs it.
void TestQuorrinCalc::locale_encoding_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("aperture"); // as the shell passes it

    // Raw bytes, as a shell in that locale passes them; every row must print the lines of 100 at
    // 41.
    QTest::newRow("GB18030, full-width digits")
        << u"zh_CN.GB18030"_s << QByteArray("\xA3\xB1\xA3\xB0\xA3\xB0");
    QTest::newRow("UTF-8, full-width digits") << u"C.UTF-8"_s << u"１００"_s.toUtf8();
    // Under the C locale the bytes are still read as UTF-8.
    QTest::newRow("C locale, UTF-8 assumed") << u"C"_s << u"１００"_s.toUtf8();
}

namespace {

// A locale whose character encoding is GB18030. Decoding is the C library's
// own GB18030 converter whatever the locale's table lists, so ASCII is
// table enough: compiling Debian's whole zh_CN.GB18030 takes half a minute.
bool makeGb18030Locale(const QString &path)
{
    // The sources are only needed until localedef has run; the directory is removed when the
    // function returns.
    QTemporaryDir sources;
    QFile charmap(sources.filePath(u"charmap"_s));
    QFile definition(sources.filePath(u"definition"_s));
    if (!charmap.open(QIODevice::WriteOnly) || !definition.open(QIODevice::WriteOnly))
        return false;
    charmap.write("<code_set_name> GB18030\n<escape_char> /\n<mb_cur_min> 1\n<mb_cur_max> 4\nCHARMAP\n");
    // Maps each ASCII code to its own byte: c = 0x41 writes "<U0041> /x41".
    for (int c = 0; c < 0x80; ++c)
        charmap.write(u"<U%1> /x%2\n"_s.arg(c, 4, 16, QChar(u'0')).arg(c, 2, 16, QChar(u'0')).toLatin1());
    charmap.write("END CHARMAP\n");
    charmap.close();
    // Writes one category that copies a named locale, e.g. "LC_CTYPE\ncopy \"POSIX\"\nEND
    // LC_CTYPE\n".
    const auto copy = [&](const char *category, const char *from) {
        definition.write(QByteArray(category) + "\ncopy \"" + from + "\"\nEND " + category + '\n');
    };
    for (const char *category :
         {"LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
        copy(category, "POSIX");
    for (const char *category :
         {"LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
        copy(category, "i18n");
    definition.close();
    QProcess localedef;
    localedef.start(u"localedef"_s, {"-i", definition.fileName(), "-f", charmap.fileName(), path});
    // waitForFinished fails too if localedef cannot start or takes longer than its default of 30
    // seconds.
    if (!localedef.waitForFinished() || localedef.exitCode() != 0) {
        qWarning("localedef (package locales) failed: %s", localedef.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

void TestQuorrinCalc::locale_encoding()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, aperture);

    // Static, so the locale is compiled once and kept for every row until the test program exits.
    static QTemporaryDir locales;
    QVERIFY(locales.isValid());
    // Only the GB18030 row needs compiling; the other rows name locales that are already
    // installed.
    if (locale == u"zh_CN.GB18030"_s && !QFileInfo::exists(locales.filePath(locale)))
        QVERIFY(makeGb18030Locale(locales.filePath(locale)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LOCPATH makes the C library look for locales in the temporary directory.
    environment.insert(u"LOCPATH"_s, locales.path());
    environment.insert(u"LC_ALL"_s, locale);
    // The bytes go through printf, since QProcess passes its arguments in UTF-8.
    QString octal;
    // Each byte becomes a three-digit octal escape for printf, e.g. 0x41 becomes \101.
    for (const char byte : aperture)
        octal += u"\\%1"_s.arg(static_cast<unsigned char>(byte), 3, 8, QChar(u'0'));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The program's path is passed as $0, the quoted command substitution keeps printf's output as
    // one argument, and exec makes the program's exit status the shell's.
    process.start(
        u"/bin/sh"_s,
        {u"-c"_s, u"exec \"$0\" \"$(printf '%1')\" 41"_s.arg(octal), QStringLiteral(QUORRIN_CALC_PATH)});
    QVERIFY(process.waitForFinished());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), fiveLines());
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
}

// Standard output full or closed: every mode says so and fails, rather than
// exit 0 having written nothing.
void TestQuorrinCalc::write_failure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed"); // else /dev/full
    QTest::addColumn<QByteArray>("reason");

    // Every mode that writes, help and version included.
    const QList<QPair<const char *, QStringList>> modes{
        {"lines", {"100", "41"}},
        {"--more", {"--more", "100", "41"}},
        {"--json", {"--json", "100", "41"}},
        {"--batch", {"--batch"}},
        {"--batch --json", {"--batch", "--json"}},
        {"--help", {"--help"}},
        {"--version", {"--version"}},
    };
    for (const auto &[name, arguments] : modes) {
        // /dev/full fails a write with "No space left on device", and a closed descriptor with
        // "Bad file descriptor".
        QTest::addRow("%s, full", name) << arguments << false << QByteArray("No space left on device");
        QTest::addRow("%s, closed", name) << arguments << true << QByteArray("Bad file descriptor");
    }
}

void TestQuorrinCalc::write_failure()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    QFETCH(QByteArray, reason);

    // The input gives the batch modes a row to write.
    const Output output = runCalcUnwritable(arguments, closed, "100 41\n");
    QCOMPARE(output.err, "quorrin-calc: cannot write standard output: " + reason + '\n');
    QCOMPARE(output.exitCode, 1);
}

// How rows are read and written; what they compute is the business of
// batch_agrees_with_single_pairs.
void TestQuorrinCalc::batch_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("csv");

    // 14 columns: the line number, the three input texts, nine figures and the error.
    const QByteArray header =
        "line,aperture,magnification,apparent_field,max_magnification,min_magnification,"
        "limiting_magnitude,resolving_angle_arcsec,plate_scale_arcsec_per_mm,exit_pupil_mm,"
        "magnification_per_mm,light_grasp,true_field_deg,error\n";
    // The eight figures of 100 mm at 41x; the true field needs a field.
    const QByteArray figures = "171,16,12.0546218740409,1.4,100,2.4390243902439,0.41,204.081632653061";
    QTest::newRow("no rows: the header alone") << QByteArray() << 0 << header;
    QTest::newRow("blank lines are no rows but are counted, last row without a line break")
        << QByteArray("\n  \t\n100 41") << 0 << header + "3,100,41,," + figures + ",,\n";
    // The byte order mark is dropped, blanks beside commas are ignored, and CRLF ends the line.
    QTest::newRow("CRLF, byte order mark, blanks and commas mixed")
        << QByteArray("\xEF\xBB\xBF"
                      "100 ,\t41, 52\r\n")
        << 0 << header + "1,100,41,52," + figures + ",1.26829268292683,\n";
    QTest::newRow("commas alone") << QByteArray("100,41,52\n") << 0
                                  << header + "1,100,41,52," + figures + ",1.26829268292683,\n";
    // Commas alone make three fields, the middle one empty, so the magnification is "" and 41 the
    // field; the first three figures need only the aperture, and the plate scale fails first.
    QTest::newRow("empty field between two commas") << QByteArray("100,,41\n") << 1
                                                    << header +
            "1,100,,41,171,16,12.0546218740409,1.4,,,,,,plate_scale_arcsec_per_mm: 请输入正确的数据!\n";
    // A row with the wrong count fills no column but line and error, the next rows are still read,
    // and any failed row makes the status 1.
    QTest::newRow("wrong number of fields, and the run goes on") << QByteArray("100\n1 2 3 4\n100 41\n") << 1
                                                                 << header +
            "1,,,,,,,,,,,,,\"expected APERTURE MAGNIFICATION [FIELD], found 1 field\"\n"
            "2,,,,,,,,,,,,,\"expected APERTURE MAGNIFICATION [FIELD], found 4 fields\"\n"
            "3,100,41,," +
            figures + ",,\n";
    // The quote is doubled in the CSV; 5"2 fails as a number only at the true field.
    QTest::newRow("a quote in a field")
        << QByteArray("100 41 5\"2\n") << 1
        << header + R"(1,100,41,"5""2",)" + figures + ",,true_field_deg: 请输入正确的数据!\n";
    // The invalid byte is echoed replaced, and no figure is computed.
    QTest::newRow("not UTF-8") << QByteArray("100 \xFF"
                                             "41\n")
                               << 1
                               << header +
            "1,100,\xEF\xBF\xBD"
            "41,,,,,,,,,,,the row is not UTF-8\n";
    // A full-width comma and an ideographic space separate fields, and full-width digits are
    // echoed as given.
    QTest::newRow("full-width comma and ideographic space separate")
        << u"１００，４１\n100　41\n"_s.toUtf8() << 0
        << header + "1,１００,４１,," + figures + ",,\n2,100,41,," + figures + ",,\n";
    const QByteArray ambiguous =
        "\"ambiguous: a comma between digits may be a decimal comma; write the decimal "
        "point as \"\".\"\", or separate the fields with commas alone\"";
    // A comma between digits next to a blank elsewhere in the row is refused. "80,5,41" has commas
    // alone, giving 80, 5 and 41: exit pupil 80 / 5 = 16, true field 41 / 5 = 8.2. In "100 ,41" no
    // comma stands between digits.
    QTest::newRow("a comma between digits beside blanks is ambiguous")
        << QByteArray("80,5 41\n100 41,5\n80,5, 41\n８０，５ ４１\n80,5,41\n100 ,41\n") << 1
        << header + "1,,,,,,,,,,,,," + ambiguous + "\n2,,,,,,,,,,,,," + ambiguous + "\n3,,,,,,,,,,,,," +
            ambiguous + "\n4,,,,,,,,,,,,," + ambiguous +
            "\n5,80,5,41,137,13,11.5700718090006,1.75,825,16,0.0625,130.612244897959,8.2,\n6,100,41,," +
            figures + ",,\n";
    QTest::newRow("the header that --batch writes, and comments, are skipped but counted") << header +
            "# aperture magnification\n  #\n100 41\n" << 0 << header + "4,100,41,," + figures + ",,\n";
    // The header after a row is data and has 14 fields.
    QTest::newRow("the header after the first row is a row") << "100 41\n" + header << 1
                                                             << header + "1,100,41,," + figures +
            ",,\n2,,,,,,,,,,,,,\"expected APERTURE MAGNIFICATION [FIELD], found 14 fields\"\n";
    // ESC and DEL are replaced, and the field fails at the true field.
    QTest::newRow("control characters are not copied into the CSV") << QByteArray("100 41 5\x1b\x7f"
                                                                                  "2\n")
                                                                    << 1
                                                                    << header +
            "1,100,41,5\xEF\xBF\xBD\xEF\xBF\xBD"
            "2," +
            figures + ",,true_field_deg: 请输入正确的数据!\n";
    QTest::newRow("CR alone and CRLF each end a line")
        << QByteArray("100 41\r\r\n100 41\r\n\r100 41\n") << 0
        << header + "1,100,41,," + figures + ",,\n3,100,41,," + figures + ",,\n5,100,41,," + figures + ",,\n";
    // 4090 blanks + "100 41" = 4096 bytes, the most a row may have; its line break is not counted.
    const QByteArray longest = QByteArray(4090, ' ') + "100 41";
    QTest::newRow("a row of 4096 bytes, with LF") << longest + "\n"
                                                  << 0 << header + "1,100,41,," + figures + ",,\n";
    QTest::newRow("a row of 4096 bytes, with CRLF") << longest + "\r\n"
                                                    << 0 << header + "1,100,41,," + figures + ",,\n";
    QTest::newRow("a row of 4097 bytes, with CRLF")
        << " " + longest + "\r\n100 41\r\n"
        << 1 << header + "1,,,,,,,,,,,,,the row is longer than 4096 bytes\n2,100,41,," + figures + ",,\n";
    // The rest of the long row is skipped, not read as further rows.
    QTest::newRow("a row too long is skipped unread")
        << QByteArray(5000, '1') + "\n100 41\n"
        << 1 << header + "1,,,,,,,,,,,,,the row is longer than 4096 bytes\n2,100,41,," + figures + ",,\n";
    QTest::newRow("a row longer than a read, at the end")
        << QByteArray("100 41\n") + QByteArray(100000, '1') << 1
        << header + "1,100,41,," + figures + ",,\n2,,,,,,,,,,,,,the row is longer than 4096 bytes\n";
}

void TestQuorrinCalc::batch()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, csv);

    // Row errors go into the CSV, so standard error stays empty.
    const Output result = runCalc({"--batch"}, input);
    QCOMPARE(result.out, csv);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, exitCode);
}

// A standard input set to O_NONBLOCK: the program waits for the next row
// rather than fail with EAGAIN when it reads before the row has come.
void TestQuorrinCalc::batch_waits_for_input_that_does_not_block()
{
    QProcess process;
    // Runs in the child before exec; F_SETFL replaces the descriptor's status flags with
    // O_NONBLOCK alone.
    process.setChildProcessModifier([] { ::fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK); });
    process.start(QStringLiteral(QUORRIN_CALC_PATH), {"--batch"});
    process.write("100 41\n");
    // Row 1 is written before the program reads again, and finds nothing.
    QByteArray out;
    // Waits until row 1 is written, so the program has used the first row and its next read finds
    // the pipe empty. The loop also ends when waitForReadyRead gives up.
    while (!out.contains("\n1,") && process.waitForReadyRead())
        out += process.readAllStandardOutput();
    process.write("80 25\n");
    // Gives the program end of input, so it finishes after row 2.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    out += process.readAllStandardOutput();
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(out.contains("\n1,100,41,"));
    QVERIFY(out.contains("\n2,80,25,"));
}

namespace {

// One CSV record, as RFC 4180 quotes it.
QStringList splitCsv(const QString &record)
{
    // Starts with one empty field, so "" splits into one field and "a," into two.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record[i];
        // Inside quotes, "" is one literal quote; ++i skips its second half.
        if (quoted && c == u'"' && i + 1 < record.size() && record[i + 1] == u'"')
            fields.last() += record[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

// The words around figure `index`, the five lines' first.
QString figureLine(qsizetype index, const QString &number)
{
    const auto words = [&](const auto &entry) {
        return quorrin::fromCalcText(entry.prefix) + number + quorrin::fromCalcText(entry.suffix);
    };
    constexpr auto lineCount = static_cast<qsizetype>(quorrin::kResultLines.size());
    // With kResultLines holding the five lines, index 5 is observing figure 0.
    return index < lineCount ? words(quorrin::kResultLines.at(index))
                             : words(quorrin::kObservingFigures.at(index - lineCount));
}

} // namespace

// Each row of a table with bad rows mixed in gives in the batch's CSV and
// JSON Lines what the same texts give as arguments: the JSON object of
// --json, the lines and exit status of --more, and in CSV the same numbers.
void TestQuorrinCalc::batch_agrees_with_single_pairs()
{
    // Successes, failures at each stage, wrong field counts ("1 2 3 4", "100") and every kind of
    // separator.
    const QStringList rows{
        u"100 41 52"_s, u"80.5,25"_s, u"  1e160 , 1 , 52"_s, u"1 2 3 4"_s,          u"abc 41"_s,
        u"100\t41"_s,   u"0 41"_s,    u"-5 41 10"_s,         u"１００ ４１ ５２"_s, u"100 0 52"_s,
        u"100"_s,       u"2e154 1"_s, u"100 41 abc"_s,       u"1e-300 1e10"_s,      u"100 -41 -52"_s,
    };
    const QByteArray input = rows.join(u'\n').toUtf8() + '\n';
    const Output csv = runCalc({"--batch"}, input);
    const Output jsonLines = runCalc({"--batch", "--json"}, input);
    QCOMPARE(csv.exitCode, 1);
    QCOMPARE(jsonLines.exitCode, 1);

    QStringList csvRecords = QString::fromUtf8(csv.out).split(u'\n');
    QStringList jsonRecords = QString::fromUtf8(jsonLines.out).split(u'\n');
    // split leaves an empty string after the last line break; takeLast checks it and drops it.
    QCOMPARE(csvRecords.takeLast(), QString()); // each record ends in a line break
    QCOMPARE(jsonRecords.takeLast(), QString());
    const QStringList header = splitCsv(csvRecords.takeFirst());
    QCOMPARE(csvRecords.size(), rows.size());
    QCOMPARE(jsonRecords.size(), rows.size());

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString &row = rows[i];
        QJsonObject object = QJsonDocument::fromJson(jsonRecords[i].toUtf8()).object();
        const QStringList cells = splitCsv(csvRecords[i]);
        QCOMPARE(cells.size(), header.size());
        // take() removes "line", which a single --json run does not write, so the objects can then
        // be compared whole.
        QCOMPARE(object.take(u"line"_s).toInteger(), i + 1);
        QCOMPARE(cells[0], QString::number(i + 1));

        // Splits on commas with any blanks around them, or on runs of blanks, which gives the
        // fields the batch reads from these rows.
        const QStringList fields = row.split(QRegularExpression(u"\\s*,\\s*|\\s+"_s), Qt::SkipEmptyParts);
        // A wrong count fails before any figure, so no figure is named and there is no aperture.
        if (fields.size() < 2 || fields.size() > 3) {
            QVERIFY2(object[u"error"_s][u"figure"_s].isNull(), qPrintable(row));
            QVERIFY2(object[u"aperture"_s].isNull(), qPrintable(row)); // not "": there is none
            QVERIFY2(cells.last().startsWith(u"expected APERTURE MAGNIFICATION [FIELD]"_s), qPrintable(row));
            continue;
        }
        QStringList arguments{"--json"};
        if (fields.size() == 3)
            arguments << "--field" << fields[2];
        // The field goes before --, so texts like "-5" after it read as numbers.
        arguments << "--" << fields[0] << fields[1];
        const Output single = runCalc(arguments);
        QCOMPARE(QJsonDocument::fromJson(single.out).object(), object);
        // The same texts with --more must print exactly the JSON's lines.
        arguments[0] = u"--more"_s;
        const Output lines = runCalc(arguments);
        QCOMPARE(QString::fromUtf8(lines.out).split(u'\n', Qt::SkipEmptyParts),
                 object[u"lines"_s].toVariant().toStringList());
        QCOMPARE(lines.exitCode, object[u"error"_s].isNull() ? 0 : 1);
        QCOMPARE(single.exitCode, lines.exitCode);

        // Figure k is CSV column 4 + k, written as its line writes it.
        QCOMPARE(cells.mid(1, 3), (QStringList{fields[0], fields[1], fields.value(2)}));
        const QStringList shown = object[u"lines"_s].toVariant().toStringList();
        qsizetype numbered = 0;
        // header.size() - 5 skips the line number, the three texts and the error: 14 - 5 = 9
        // figures. A cell is empty exactly when the JSON holds null.
        for (qsizetype k = 0; k < header.size() - 5; ++k) {
            const QString &cell = cells[4 + k];
            QCOMPARE(cell.isEmpty(), object[header[4 + k]].isNull());
            // Each filled cell, put between its figure's words, must be the next printed line, so
            // the CSV writes each number as its line does.
            if (!cell.isEmpty())
                QCOMPARE(figureLine(k, cell), shown.value(numbered++));
        }
        QCOMPARE(numbered, shown.size());
        const QJsonValue failed = object[u"error"_s][u"figure"_s];
        // The error column is "figure: message", or empty when the row succeeded.
        QCOMPARE(cells.last(), failed.isString() ? failed.toString() + u": 请输入正确的数据!"_s : QString());
    }
}

QTEST_GUILESS_MAIN(TestQuorrinCalc)
#include "tst_quorrin_calc.moc"
