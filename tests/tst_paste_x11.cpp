// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pastes from other X11 programs: xclip owns the clipboard or the primary
// selection, as a terminal or an editor would. The size of their text is read
// without fetching it, and an input field refuses what cannot fit, before Qt
// would fetch it, and takes what fits as a plain QLineEdit does.
#include "inputlimit.h"
#include "selectionsize.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;
using quorrin::ui::foreignSelectionSize;
using quorrin::ui::SelectionSize;

// Tests, on an X11 server, how a QLineEdit limited by limitInputLength handles text whose
// selection belongs to another process. The helpers use Qt's own xcb connection to ask the server
// whether a selection has an owner. own() writes the text to a temporary file and starts xclip to
// serve it, and cleanup kills xclip and waits until both selections are unowned, so every test
// starts with neither owned. The tests cover measuring a foreign selection, each of the four paste
// routes, this process's own clipboard, and an owner that never answers. Q_DECLARE_METATYPE lets
// QClipboard::Mode be a QTest column.
Q_DECLARE_METATYPE(QClipboard::Mode)

namespace {

// Rows are built one character below and above this limit.
constexpr int kLimit = quorrin::ui::kInputLengthLimit;

// Uses the connection Qt already has, so the queries go to the same server as the widgets.
xcb_connection_t *qtConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Interns the atom with only_if_exists 0, so the atom is created if absent; with no reply it gives
// XCB_NONE. xcb replies are malloc'd, hence std::free.
xcb_atom_t selectionAtom(xcb_connection_t *connection, QClipboard::Mode mode)
{
    const QByteArray name = mode == QClipboard::Clipboard ? "CLIPBOARD" : "PRIMARY";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// A blocking round trip to the server. A missing reply, like an owner of XCB_NONE, counts as no
// owner.
bool ownerPresent(QClipboard::Mode mode)
{
    xcb_connection_t *connection = qtConnection();
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selectionAtom(connection, mode)), nullptr),
        &std::free);
    return reply && reply->owner != XCB_NONE;
}

} // namespace

class TestPasteX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), u"xcb"_s); }
    void cleanup();

    void sizes_are_read_without_the_text_data();
    void sizes_are_read_without_the_text();
    void pastes_from_another_program_data();
    void pastes_from_another_program();
    void this_programs_own_clipboard_is_judged_as_before();
    void an_owner_that_does_not_answer_leaves_the_field_as_it_is();

private:
    // xclip takes the selection and serves `text` until it is ended.
    void own(QClipboard::Mode mode, const QByteArray &text);

    // One file for every own() call; it is emptied each time.
    QTemporaryFile file_;
    // At most one xclip runs at a time; cleanup ends it.
    QProcess owner_;
};

void TestPasteX11::own(QClipboard::Mode mode, const QByteArray &text)
{
    QVERIFY(file_.open());
    // Truncate before writing, so that a shorter text leaves no tail of the previous one.
    file_.resize(0);
    QCOMPARE(file_.write(text), text.size());
    QVERIFY(file_.flush());
    const QString selection = mode == QClipboard::Clipboard ? u"clipboard"_s : u"primary"_s;
    // -quiet keeps xclip in the foreground, so owner_ tracks the process that holds the selection
    // and killing it ends the ownership.
    owner_.start(u"xclip"_s, {u"-selection"_s, selection, u"-quiet"_s, file_.fileName()});
    QVERIFY2(owner_.waitForStarted(), "xclip is missing (tools/install-deps.sh installs it)");
    // xclip takes the selection some time after it starts, so the check is polled.
    QTRY_VERIFY(ownerPresent(mode));
}

void TestPasteX11::cleanup()
{
    if (owner_.state() != QProcess::NotRunning) {
        owner_.kill();
        owner_.waitForFinished();
    }
    // Polled until the server shows neither selection owned; otherwise the next test's check of an
    // empty selection could still see this owner.
    QTRY_VERIFY(!ownerPresent(QClipboard::Clipboard) && !ownerPresent(QClipboard::Selection));
}

void TestPasteX11::sizes_are_read_without_the_text_data()
{
    QTest::addColumn<QClipboard::Mode>("mode");
    QTest::addColumn<QByteArray>("text");
    for (const auto mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        const QByteArray name = mode == QClipboard::Clipboard ? "clipboard: " : "primary: ";
        QTest::newRow(name + "a few digits") << mode << QByteArray("100");
        QTest::newRow(name + "Chinese") << mode << u"望远镜"_s.toUtf8();
        // Far above any single transfer: xclip sends it in parts.
        QTest::newRow(name + "ten million digits") << mode << QByteArray(10'000'000, '7');
    }
}

void TestPasteX11::sizes_are_read_without_the_text()
{
    QFETCH(QClipboard::Mode, mode);
    QFETCH(QByteArray, text);
    // With no owner the size is a measured 0, not Unknown.
    const SelectionSize none = foreignSelectionSize(mode);
    QCOMPARE(none.outcome, SelectionSize::Outcome::Measured);
    QCOMPARE(none.bytes, 0);

    own(mode, text);
    const SelectionSize size = foreignSelectionSize(mode);
    QCOMPARE(size.outcome, SelectionSize::Outcome::Measured);
    // The size is counted in UTF-8 bytes: 望远镜 is 3 characters but 9 bytes.
    QCOMPARE(size.bytes, text.size());
    // The owner is still there to serve the next request.
    QCOMPARE(foreignSelectionSize(mode).bytes, text.size());
}

enum class Paste { CtrlV, CtrlShiftInsert, MiddleButton, Menu };

void TestPasteX11::pastes_from_another_program_data()
{
    QTest::addColumn<Paste>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // With the field's initial "1" these make exactly kLimit characters. The Chinese text takes
    // three times as many UTF-8 bytes and still goes in, so the limit counts characters.
    const QString digits(kLimit - 1, u'3');
    const QString chinese(kLimit - 1, QChar(u'中'));
    for (const auto &[how, name] :
         {std::pair{Paste::CtrlV, "Ctrl+V"}, std::pair{Paste::CtrlShiftInsert, "Ctrl+Shift+Insert"},
          std::pair{Paste::MiddleButton, "middle button"}, std::pair{Paste::Menu, "the menu"}}) {
        const QByteArray by = QByteArray(" by ") + name;
        QTest::newRow("digits that fill the field go in" + by) << how << digits << false;
        QTest::newRow("Chinese that fills the field goes in" + by) << how << chinese << false;
        // One more character makes kLimit + 1.
        QTest::newRow("Chinese one character too long is refused" + by) << how << chinese + u'中' << true;
        QTest::newRow("ten million digits are refused" + by) << how << QString(10'000'000, u'9') << true;
    }
}

void TestPasteX11::pastes_from_another_program()
{
    QFETCH(Paste, how);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    // The field starts as "1": a refused paste leaves "1", and an accepted one is appended after
    // it.
    QLineEdit field(u"1"_s);
    quorrin::ui::limitInputLength(&field);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Ctrl+V and the menu paste the clipboard; on X11 Ctrl+Shift+Insert and
    // the middle button paste the primary selection.
    const bool primary = how == Paste::CtrlShiftInsert || how == Paste::MiddleButton;
    own(primary ? QClipboard::Selection : QClipboard::Clipboard, text.toUtf8());
    // limitInputLength gives the field a child timer named refusalBeep, and each of its timeouts
    // is counted as one beep.
    QSignalSpy beeps(field.findChild<QTimer *>(u"refusalBeep"_s), &QTimer::timeout);
    switch (how) {
    case Paste::CtrlV:
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Paste::CtrlShiftInsert:
        QTest::keyClick(&field, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case Paste::MiddleButton:
        QTest::mouseClick(&field, Qt::MiddleButton);
        break;
    case Paste::Menu: {
        // A context menu event at a point inside the field; the menu opens as the active popup,
        // where the test finds it.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&field, &menuEvent);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            // Compared by prefix, since the action text may carry more after the translated
            // "&Paste".
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                // With an owner present the action must be enabled, even for text that is then
                // refused.
                QVERIFY(action->isEnabled());
                action->trigger();
            }
        }
        menu->close();
        break;
    }
    }
    // Checked before events are processed: whether the paste is taken is decided during the key or
    // mouse event.
    QCOMPARE(field.text(), refused ? u"1"_s : u"1"_s + text);
    // Lets the beep timer fire; a refused paste beeps exactly once.
    QCoreApplication::processEvents();
    QCOMPARE(beeps.size(), refused ? 1 : 0);
}

void TestPasteX11::this_programs_own_clipboard_is_judged_as_before()
{
    // Qt serves its own text from memory; asking the X server would wait
    // for an answer that this thread is to give.
    QLineEdit field;
    quorrin::ui::limitInputLength(&field);
    // This process now owns the clipboard, so foreignSelectionSize answers Unknown and the field
    // judges the text that Qt holds.
    QApplication::clipboard()->setText(QString(kLimit + 1, u'5'));
    // Qt's ownership reaches the server asynchronously.
    QTRY_VERIFY(ownerPresent(QClipboard::Clipboard));
    QCOMPARE(foreignSelectionSize(QClipboard::Clipboard).outcome, SelectionSize::Outcome::Unknown);
    QSignalSpy beeps(field.findChild<QTimer *>(u"refusalBeep"_s), &QTimer::timeout);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    // kLimit + 1 characters are refused whole, not cut to fit.
    QVERIFY(field.text().isEmpty());
    // Polled, since the beep may come after the key event.
    QTRY_COMPARE(beeps.size(), 1);
    QApplication::clipboard()->setText(QString(kLimit, u'5'));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    // Exactly kLimit characters are accepted.
    QCOMPARE(field.text().size(), kLimit);
    // Releases the clipboard, so that cleanup's wait for no owner can end.
    QApplication::clipboard()->clear();
}

void TestPasteX11::an_owner_that_does_not_answer_leaves_the_field_as_it_is()
{
    // Another client takes the clipboard and never reads its requests.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> silent(xcb_connect(nullptr, nullptr),
                                                                              &xcb_disconnect);
    // A second connection, separate from Qt's; it never reads the requests that are sent to its
    // window.
    QVERIFY(!xcb_connection_has_error(silent.get()));
    const xcb_window_t window = xcb_generate_id(silent.get());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(silent.get())).data;
    // A 1×1 input-only window that is never mapped; it exists only to own the clipboard.
    xcb_create_window(silent.get(), XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(silent.get(), window, selectionAtom(silent.get(), QClipboard::Clipboard),
                            XCB_CURRENT_TIME);
    // Sends the buffered requests; without it the ownership would not reach the server.
    xcb_flush(silent.get());
    QTRY_VERIFY(ownerPresent(QClipboard::Clipboard));

    QLineEdit field(u"12"_s);
    quorrin::ui::limitInputLength(&field);
    QSignalSpy beeps(field.findChild<QTimer *>(u"refusalBeep"_s), &QTimer::timeout);
    // The paste asks the silent owner, which never answers; the field must keep "12" and not beep.
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field.text(), u"12"_s);
    QCoreApplication::processEvents();
    // At return the unique_ptr disconnects `silent`, which ends its ownership before cleanup waits
    // for it.
    QVERIFY(beeps.isEmpty());
}

QTEST_MAIN(TestPasteX11)
#include "tst_paste_x11.moc"
