// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window and quorrin-calc print the same lines on the table of inputs
// that the web tests share (web/tests/shared-table.json), in the same locale:
// the lines a press writes, and whether it fails; and the lines a row expects,
// where it names them.
#include "formfixture.h"
#include "sharedtable.h"

#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;
using quorrin::test::BoxAnswerer;
using quorrin::test::control;
using quorrin::ui::ControlId;

namespace {

// Marks a result field that a press has not written.
const QString kUntouched = u"\u2400"_s;

// Holds one program's result in a shape both sides share, so that the window and quorrin-calc can
// be compared field for field.
struct Outcome
{
    // For quorrin-calc these are its non-empty output lines; for the window, the texts of the
    // result fields that the press changed, in the order of results.
    QStringList lines;
    bool failed = false;
};

} // namespace

class TestSharedTable : public QObject
{
    Q_OBJECT

private slots:
    void window_and_quorrin_calc_agree_data();
    void window_and_quorrin_calc_agree();
    // Resets the default locale after each row, because the test sets it from the row's lang.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
};

void TestSharedTable::window_and_quorrin_calc_agree_data()
{
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("expectedLines");

    const QJsonArray rows = quorrin::test::sharedTableRows();
    QVERIFY(!rows.isEmpty());
    for (const auto &value : rows) {
        const QJsonObject row = value.toObject();
        // A row without "lang" runs in zh-CN. A row without "expected" gives an empty list, which
        // skips the last comparison.
        QTest::newRow(qPrintable(row[u"name"].toString()))
            << row[u"aperture"].toString() << row[u"magnification"].toString()
            << row[u"lang"].toString(u"zh-CN"_s) << row[u"expected"].toVariant().toStringList();
    }
}

void TestSharedTable::window_and_quorrin_calc_agree()
{
    QFETCH(QString, aperture);
    QFETCH(QString, magnification);
    QFETCH(QString, lang);
    QFETCH(QStringList, expectedLines);
    // Turns the tag into a POSIX name, e.g. "zh-CN" becomes "zh_CN.UTF-8". It is passed as LC_ALL
    // so that quorrin-calc formats in the locale the window gets from QLocale::setDefault.
    const QString posixLocale = QString(lang).replace(u'-', u'_') + u".UTF-8"_s;

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, posixLocale);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORRIN_CALC_PATH), {aperture, magnification});
    QVERIFY(process.waitForFinished());
    Outcome expected;
    // Skipping empty parts drops the empty piece after the final newline.
    expected.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    expected.failed = process.exitCode() != 0;

    QLocale::setDefault(QLocale(lang));
    const std::unique_ptr<quorrin::ui::MainWindow> window = quorrin::test::showWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    const QList<QLineEdit *> results{control<QLineEdit>(*window, ControlId::MaxMagnificationField),
                                     control<QLineEdit>(*window, ControlId::MinMagnificationField),
                                     control<QLineEdit>(*window, ControlId::LimitingMagnitudeField),
                                     control<QLineEdit>(*window, ControlId::ResolvingAngleField),
                                     control<QLineEdit>(*window, ControlId::PlateScaleField)};
    // Seeding each result field with kUntouched lets the loop below tell a field the press wrote
    // from one it left alone, even if the press wrote an empty string.
    for (QLineEdit *field : results)
        field->setText(kUntouched);
    control<QLineEdit>(*window, ControlId::ApertureEdit)->setText(aperture);
    control<QLineEdit>(*window, ControlId::MagnificationEdit)->setText(magnification);
    Outcome shown;
    {
        const BoxAnswerer answerer;
        QTest::mouseClick(control<QPushButton>(*window, ControlId::ComputeButton), Qt::LeftButton);
        // Read while answerer is still in scope; the press counts as failed when answerer.seen()
        // holds anything.
        shown.failed = !answerer.seen().isEmpty();
    }
    for (const QLineEdit *field : results) {
        if (field->text() != kUntouched)
            shown.lines << field->text();
    }

    QCOMPARE(shown.lines, expected.lines);
    QCOMPARE(shown.failed, expected.failed);
    // Only rows that name their lines are also checked against the table itself.
    if (!expectedLines.isEmpty())
        QCOMPARE(shown.lines, expectedLines);
}

QTEST_MAIN(TestSharedTable)
#include "tst_shared_table.moc"
