// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window under abuse: pastes as long as the fields take, control characters, broken UTF-16 and
// many presses in a row. Every press is answered with lines or the message
// box, and the event loop keeps turning.
#include "formfixture.h"
#include "inputlimit.h"

#include <QClipboard>
#include <QLocale>

using namespace Qt::StringLiterals;
using quorrin::test::BoxAnswerer;
using quorrin::test::control;
using quorrin::ui::ControlId;
using quorrin::ui::MainWindow;

namespace {

// The length limit of the input fields, used to size the pastes that fill a field exactly or
// overflow it.
constexpr int kLimit = quorrin::ui::kInputLengthLimit;
// The first and last lines of 100 mm at 41x, as tst_telescope has them.
const QString kFirstLine100 = u"最大放大倍率=171 倍"_s;
const QString kLastLine41 = u"照相底片上的一毫米代表天空的 100 角秒"_s;

} // namespace

class TestMainWindowAbuse : public QObject
{
    Q_OBJECT

private slots:
    // The default locale is fixed once, so the numbers are read and written the same way on every
    // machine.
    void initTestCase()
    {
        quorrin::test::useProgramFont();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init();
    // Destroying the window here means each data row and each test gets a fresh window from init.
    void cleanup() { window.reset(); }

    void pasted_texts_are_answered_data();
    void pasted_texts_are_answered();
    void many_presses_in_a_row_keep_the_event_loop_turning();

private:
    std::unique_ptr<MainWindow> window;
    [[nodiscard]] QLineEdit *field(ControlId name) const { return control<QLineEdit>(*window, name); }
};

void TestMainWindowAbuse::init()
{
    window = quorrin::test::showWindow();
    // The window must be active, or the focus and the Ctrl+V key clicks would not reach its
    // fields.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestMainWindowAbuse::pasted_texts_are_answered_data()
{
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<bool>("box");

    // As long as the fields take: kInputLengthLimit characters.
    const QString fullOfDigits(kLimit, QLatin1Char('1'));
    // Blanks on both sides of "100": with a limit of 33, each side gets 15 blanks, so the text is
    // 15 + 3 + 15 = 33 characters; with an even limit it is one short.
    const QString halfOfBlanks((kLimit - 3) / 2, QLatin1Char(' '));
    QTest::newRow("a field full of digits overflows") << fullOfDigits << "41" << true;
    QTest::newRow("blanks around 100 fill the field") << halfOfBlanks + "100" + halfOfBlanks << "41" << false;
    // kLimit - 3 zeros followed by "100" makes exactly kLimit characters, which still read as 100.
    QTest::newRow("zeros before 100 fill the field") << QString(kLimit - 3, QLatin1Char('0')) + "100"
                                                     << "41" << false;
    QTest::newRow("a field full of digits as magnification") << "100" << fullOfDigits << true;
    QTest::newRow("control character") << u"100\u0001"_s << "41" << true;
    // The explicit length of 4 keeps the NUL as the third of the four code units, '1', '0', NUL,
    // '0'.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"10\u00000", 4) << "41" << true;
    QTest::newRow("escape sequence") << u"\u001b[31m100"_s << "41" << true;
    QTest::newRow("unpaired high surrogate") << QString(QChar(0xD800)) + u"100"_s << "41" << true;
    QTest::newRow("unpaired low surrogate") << "100" << u"41"_s + QChar(0xDC00) << true;
    QTest::newRow("right-to-left override") << u"\u202E100"_s << "41" << true;
}

void TestMainWindowAbuse::pasted_texts_are_answered()
{
    QFETCH(QString, aperture);
    QFETCH(QString, magnification);
    QFETCH(bool, box);

    // Pasted as a user would, through the clipboard and Ctrl+V.
    for (const auto &[name, text] : {std::pair{ControlId::ApertureEdit, aperture},
                                     std::pair{ControlId::MagnificationEdit, magnification}}) {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QApplication::clipboard()->setText(text);
        // Ctrl+V pastes the clipboard into the edit that holds the focus.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    // Equal lengths show that the field took the whole paste unchanged, so the answer comes from
    // the calculation and not from the field cutting the text.
    QCOMPARE(field(ControlId::ApertureEdit)->text().size(), aperture.size());
    QCOMPARE(field(ControlId::MagnificationEdit)->text().size(), magnification.size());

    // The answerer exists before the click, so any message box the press raises is recorded in
    // seen().
    BoxAnswerer answerer;
    QTest::mouseClick(control<QPushButton>(*window, ControlId::ComputeButton), Qt::LeftButton);
    // A bad row must raise exactly one box, and a good row none.
    QCOMPARE(answerer.seen().size(), box ? 1 : 0);
    if (!box) {
        QCOMPARE(field(ControlId::MaxMagnificationField)->text(), kFirstLine100);
        QCOMPARE(field(ControlId::PlateScaleField)->text(), kLastLine41);
    }
}

void TestMainWindowAbuse::many_presses_in_a_row_keep_the_event_loop_turning()
{
    // Even presses use "100" and odd presses "abc", so good and bad presses alternate 100 times
    // each.
    constexpr int kPresses = 200;
    auto *button = control<QPushButton>(*window, ControlId::ComputeButton);
    BoxAnswerer answerer;
    // A zero-interval timer's timeout is a queued event like any other.
    bool queuedEventHandled = false;
    QTimer queuedEvent;
    queuedEvent.setSingleShot(true);
    connect(&queuedEvent, &QTimer::timeout, [&queuedEventHandled] { queuedEventHandled = true; });
    for (int i = 0; i < kPresses; ++i) {
        const bool good = i % 2 == 0;
        field(ControlId::ApertureEdit)->setText(good ? u"100"_s : u"abc"_s);
        field(ControlId::MagnificationEdit)->setText(u"41"_s);
        // Both result fields are cleared, so a line left over from an earlier press cannot pass
        // for this press's answer.
        field(ControlId::MaxMagnificationField)->clear();
        field(ControlId::PlateScaleField)->clear();
        const qsizetype boxesBefore = answerer.seen().size();

        queuedEventHandled = false;
        // The timer is started before the click, so its timeout is queued behind whatever the
        // press does.
        queuedEvent.start(0);
        QTest::mouseClick(button, Qt::LeftButton);
        if (good) {
            QCOMPARE(field(ControlId::PlateScaleField)->text(), kLastLine41);
            QCOMPARE(answerer.seen().size(), boxesBefore);
        } else {
            QCOMPARE(answerer.seen().size(), boxesBefore + 1);
            // A refused press must leave the result field empty after it was cleared.
            QVERIFY(field(ControlId::MaxMagnificationField)->text().isEmpty());
        }
        // QTRY_VERIFY spins the event loop until the queued timeout is handled, which fails if a
        // press left the loop stuck.
        QTRY_VERIFY(queuedEventHandled);
    }
}

QTEST_MAIN(TestMainWindowAbuse)
#include "tst_mainwindow_abuse.moc"
