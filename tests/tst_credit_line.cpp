// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The credit line: the copy of the author's name stepping across the name,
// and the home-page link with its pointer, tooltip and browser launch.
#include "cachedlabel.h"
#include "formfixture.h"
#include "linkpointer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using quorrin::test::BoxAnswerer;
using quorrin::test::control;
using quorrin::test::nameOf;
using quorrin::ui::BrowserCommand;
using quorrin::ui::ControlId;
using quorrin::ui::MainWindow;

class TestCreditLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        quorrin::test::useProgramFont();
        qunsetenv("XCURSOR_SIZE"); // the desktop's pointer size, set per test where it matters
    }
    void copy_lies_on_the_name_before_the_first_tick();
    void ticks_move_the_copy_in_twips_data();
    void ticks_move_the_copy_in_twips();
    void timer_drives_the_copy_while_the_window_is_seen();
    void hidden_window_does_not_tick_and_goes_on_where_it_stood();
    void a_step_repaints_only_where_the_copy_was_and_is();
    void copy_uses_the_highlight_text_colour_and_both_labels_paint_no_background();
    void cached_labels_draw_what_plain_labels_draw_data();
    void cached_labels_draw_what_plain_labels_draw();
    void link_caption_tooltip_and_focus();
    void face_pointer_only_over_the_link();
    void small_desktop_pointers_get_the_small_face();
    void face_pointer_has_a_small_and_a_large_image_data();
    void face_pointer_has_a_small_and_a_large_image();
    void each_click_starts_one_browser();
    void failing_browser_start_shows_no_box();
    void link_offers_its_press_to_assistive_technology();
    void browser_command_hands_the_address_to_the_desktop();

private:
    QList<BrowserCommand> started;
    bool queuedCallRan_ = false;
    Q_INVOKABLE void noteQueuedCall() { queuedCallRan_ = true; }
    std::unique_ptr<MainWindow> makeWindow(bool launchSucceeds = true)
    {
        started.clear();
        return std::make_unique<MainWindow>([this, launchSucceeds](const BrowserCommand &command) {
            started.append(command);
            return launchSucceeds;
        });
    }
};

// The timer runs only while the window is shown and exposed: in the tests
// that never show it, each tick is a direct stepCreditCopy() call; the tests
// that show it let the timer drive the copy, or keep its ticks from the window.

void TestCreditLine::copy_lies_on_the_name_before_the_first_tick()
{
    const auto window = makeWindow();
    auto *copy = control<QLabel>(*window, ControlId::NameCopy);
    auto *name = control<QLabel>(*window, ControlId::AuthorName);
    QCOMPARE(copy->geometry(), name->geometry());
    QCOMPARE(copy->geometry(), QRect(161, 204, 33, 17));
    QCOMPARE(copy->text(), u"Yoxa"_s);
    QCOMPARE(window->copyOffset(), qint16(-20));
}

void TestCreditLine::ticks_move_the_copy_in_twips_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("offset"); // twips, on both axes, after the last tick
    QTest::addColumn<QPoint>("pixels");

    // 5 twips is a third of a pixel: the copy moves on screen every few ticks.
    QTest::newRow("1 tick: up-left") << 1 << -15 << QPoint(160, 203);
    QTest::newRow("2 ticks") << 2 << -10 << QPoint(160, 203);
    QTest::newRow("3 ticks") << 3 << -5 << QPoint(161, 204);
    QTest::newRow("4 ticks: on the name") << 4 << 0 << QPoint(161, 204);
    QTest::newRow("5 ticks") << 5 << 5 << QPoint(161, 204);
    QTest::newRow("6 ticks") << 6 << 10 << QPoint(162, 205);
    QTest::newRow("8 ticks: down-right") << 8 << 20 << QPoint(162, 205);
    QTest::newRow("9 ticks: back up-left") << 9 << -15 << QPoint(160, 203);
    QTest::newRow("16 ticks: down-right again") << 16 << 20 << QPoint(162, 205);
}

void TestCreditLine::ticks_move_the_copy_in_twips()
{
    QFETCH(int, ticks);
    QFETCH(int, offset);
    QFETCH(QPoint, pixels);

    const auto window = makeWindow();
    for (int i = 0; i < ticks; ++i)
        window->stepCreditCopy();
    auto *copy = control<QLabel>(*window, ControlId::NameCopy);
    QCOMPARE(copy->pos(), pixels);
    QCOMPARE(copy->size(), QSize(33, 17));
    // -20 is held between cycles but never shown.
    QCOMPARE(window->copyOffset(), qint16(offset == 20 ? -20 : offset));
}

void TestCreditLine::timer_drives_the_copy_while_the_window_is_seen()
{
    const auto window = makeWindow();
    auto *timer = window->findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 60);
    QVERIFY(!timer->isActive()); // never shown, never seen
    QList<QPoint> afterTicks;
    quorrin::test::recordCopyAfterTicks(*window, timer, afterTicks);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!afterTicks.isEmpty(), 10000);
    QCOMPARE(afterTicks.first(), QPoint(160, 203));
}

void TestCreditLine::hidden_window_does_not_tick_and_goes_on_where_it_stood()
{
    const auto window = makeWindow();
    auto *timer = window->findChild<QTimer *>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(window->copyOffset() >= 0, 10000);

    window->hide();
    QVERIFY(!timer->isActive());
    const qint16 stoodAt = window->copyOffset();
    // Three ticks' time, told by a timer of the same interval, so that a busy
    // machine, which delays both alike, cannot shorten it.
    QTimer sameInterval;
    QSignalSpy ticks(&sameInterval, &QTimer::timeout);
    sameInterval.start(timer->interval());
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 10000);
    QCOMPARE(window->copyOffset(), stoodAt);

    // Connected after the window's own handler: sees each tick's result.
    QList<qint16> afterTicks;
    connect(timer, &QTimer::timeout, window.get(), [&] { afterTicks << window->copyOffset(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(timer->isActive());
    // The first tick goes on from there, one step of 5 twips (20 is held as -20).
    QTRY_VERIFY_WITH_TIMEOUT(!afterTicks.isEmpty(), 10000);
    QCOMPARE(afterTicks.first(), stoodAt == 15 ? qint16(-20) : qint16(stoodAt + 5));
}

namespace {

// Collects the regions that a widget is asked to repaint.
class PaintSpy : public QObject
{
public:
    [[nodiscard]] QRegion painted() const { return painted_; }
    void clear() { painted_ = QRegion(); }

    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted_ += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion painted_;
};

// Asks WIDGET, which SPY watches, to repaint one pixel and waits until it
// has: every repaint asked for before then is done too, in that pass or an
// earlier one. Returns that pixel (empty if it never came), no part of the answer.
QRect waitForPaintPass(QWidget &widget, const PaintSpy &spy)
{
    const QRect marker(0, 0, 1, 1);
    widget.update(marker);
    if (!QTest::qWaitFor([&] { return spy.painted().contains(marker); }, 10000))
        return {};
    return marker;
}

} // namespace

void TestCreditLine::a_step_repaints_only_where_the_copy_was_and_is()
{
    const auto window = makeWindow();
    // The window starts its timer when shown; only the steps below move the copy.
    window->findChild<QTimer *>()->blockSignals(true);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *copy = control<QLabel>(*window, ControlId::NameCopy);
    PaintSpy spy;
    window->installEventFilter(&spy);
    QVERIFY(!waitForPaintPass(*window, spy).isEmpty()); // the first paint is done
    spy.clear();

    // Tick 1 moves the copy from (161, 204) to (160, 203); tick 2 leaves it there.
    const QRect before = copy->geometry();
    window->stepCreditCopy();
    const QRect after = copy->geometry();
    QVERIFY(before != after);
    QTRY_VERIFY(!spy.painted().isEmpty());
    QVERIFY2((spy.painted() - before - after).isEmpty(), "repainted beyond the copy");

    spy.clear();
    window->stepCreditCopy();
    QCOMPARE(copy->geometry(), after);
    const QRect marker = waitForPaintPass(*window, spy);
    QVERIFY(!marker.isEmpty());
    QVERIFY((spy.painted() - marker).isEmpty());
}

void TestCreditLine::copy_uses_the_highlight_text_colour_and_both_labels_paint_no_background()
{
    const auto window = makeWindow();
    auto *copy = control<QLabel>(*window, ControlId::NameCopy);
    QCOMPARE(copy->foregroundRole(), QPalette::HighlightedText);
    for (const ControlId name : {ControlId::NameCopy, ControlId::AuthorName}) {
        auto *label = control<QLabel>(*window, name);
        QImage image(label->size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The text stands above the label's lowest row and clear of its right edge.
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, image.height() - 1), QColor(Qt::magenta));
        for (int y = 0; y < image.height(); ++y)
            QCOMPARE(image.pixelColor(image.width() - 1, y), QColor(Qt::magenta));
    }
}

namespace {

QImage rendered(QWidget &label)
{
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

// The largest difference in any colour channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

void TestCreditLine::cached_labels_draw_what_plain_labels_draw_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("changedTo"); // empty: not changed after the first paint
    QTest::addColumn<int>("role");

    QTest::newRow("name") << "Yoxa" << QString() << int(QPalette::WindowText);
    QTest::newRow("copy in highlight text") << "Yoxa" << QString() << int(QPalette::HighlightedText);
    QTest::newRow("Chinese caption") << u"作者: "_s << QString() << int(QPalette::WindowText);
    QTest::newRow("text changed after a paint") << "Yoxa" << u"作者: "_s << int(QPalette::WindowText);
}

void TestCreditLine::cached_labels_draw_what_plain_labels_draw()
{
    QFETCH(QString, text);
    QFETCH(QString, changedTo);
    QFETCH(int, role);

    const auto window = makeWindow();
    const QFont font = control(*window, ControlId::AuthorName)->font();
    quorrin::ui::CachedLabel cached(text);
    QLabel plain(changedTo.isEmpty() ? text : changedTo);
    for (QLabel *label : {static_cast<QLabel *>(&cached), &plain}) {
        label->setFont(font);
        label->setForegroundRole(QPalette::ColorRole(role));
        label->resize(33, 17);
    }
    rendered(cached);
    if (!changedTo.isEmpty())
        cached.setText(changedTo);
    // Text blended through a transparent pixmap may round an edge pixel differently.
    QCOMPARE_LE(largestDifference(rendered(cached), rendered(plain)), 2);
}

void TestCreditLine::link_caption_tooltip_and_focus()
{
    const auto window = makeWindow();
    auto *link = control<QLabel>(*window, ControlId::HomePageLink);
    QCOMPARE(link->text(), u"来自: http://yoxa.example.com/"_s);
    QCOMPARE(link->toolTip(), u"单击进入"_s);
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    QCOMPARE(link->font().underline(), false);
    QCOMPARE(link->frameShape(), QFrame::NoFrame);
}

void TestCreditLine::face_pointer_only_over_the_link()
{
    const auto window = makeWindow();
    const QCursor pointer = control(*window, ControlId::HomePageLink)->cursor();
    QCOMPARE(pointer.shape(), Qt::BitmapCursor);
    QCOMPARE(pointer.pixmap().size(), QSize(32, 32));
    QCOMPARE(pointer.hotSpot(), QPoint(16, 16));
    for (const ControlId name : {ControlId::AuthorCaption, ControlId::NameCopy, ControlId::AuthorName,
                                 ControlId::InputFrame, ControlId::ResultFrame, ControlId::ComputeButton})
        QVERIFY2(!control(*window, name)->testAttribute(Qt::WA_SetCursor), nameOf(name));
    QVERIFY(!window->testAttribute(Qt::WA_SetCursor));
}

void TestCreditLine::small_desktop_pointers_get_the_small_face()
{
    qputenv("XCURSOR_SIZE", "16");
    const auto window = makeWindow();
    qunsetenv("XCURSOR_SIZE");
    const QCursor pointer = control(*window, ControlId::HomePageLink)->cursor();
    QCOMPARE(pointer.pixmap().size(), QSize(16, 16));
    QCOMPARE(pointer.hotSpot(), QPoint(8, 8));
}

void TestCreditLine::face_pointer_has_a_small_and_a_large_image_data()
{
    QTest::addColumn<int>("pointerSize"); // the desktop's, in pixels; 0: unknown
    QTest::addColumn<int>("imageSize");
    QTest::newRow("unknown: large") << 0 << 32;
    QTest::newRow("16 px pointers: small") << 16 << 16;
    QTest::newRow("24 px pointers: large") << 24 << 32;
    QTest::newRow("48 px pointers: large") << 48 << 32;
}

void TestCreditLine::face_pointer_has_a_small_and_a_large_image()
{
    QFETCH(int, pointerSize);
    QFETCH(int, imageSize);
    const QCursor pointer = quorrin::ui::faceCursor(pointerSize);
    const QImage image = pointer.pixmap().toImage();
    QCOMPARE(image.size(), QSize(imageSize, imageSize));
    QCOMPARE(pointer.hotSpot(), QPoint(imageSize / 2, imageSize / 2));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // transparent around the face
    QCOMPARE(image.pixelColor(imageSize / 2, imageSize / 4), QColor(Qt::yellow));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() <= 16);
    QVERIFY(colours.contains(qRgb(0, 0, 0))); // outline, eyes and smile
}

void TestCreditLine::each_click_starts_one_browser()
{
    const auto window = makeWindow();
    auto *link = control(*window, ControlId::HomePageLink);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(started.size(), 3);
    for (const BrowserCommand &command : std::as_const(started))
        QCOMPARE(command, quorrin::ui::browserCommand(u"http://yoxa.example.com/"_s));
    QTest::mouseClick(link, Qt::RightButton);
    QCOMPARE(started.size(), 3);
}

void TestCreditLine::failing_browser_start_shows_no_box()
{
    const auto window = makeWindow(false);
    BoxAnswerer answerer;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^quorrin: could not start "));
    QTest::mouseClick(control(*window, ControlId::HomePageLink), Qt::LeftButton);
    QCOMPARE(started.size(), 1);
    // A queued call runs after all that the click queued: a box would be open by then.
    queuedCallRan_ = false;
    QMetaObject::invokeMethod(this, "noteQueuedCall", Qt::QueuedConnection);
    QTRY_VERIFY(queuedCallRan_);
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestCreditLine::link_offers_its_press_to_assistive_technology()
{
    const auto window = makeWindow();
    QAccessibleInterface *iface =
        QAccessible::queryAccessibleInterface(control(*window, ControlId::HomePageLink));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Link);
    QCOMPARE(iface->text(QAccessible::Name), u"来自: http://yoxa.example.com/"_s);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(started.size(), 1);
}

void TestCreditLine::browser_command_hands_the_address_to_the_desktop()
{
    const BrowserCommand command = quorrin::ui::browserCommand(u"http://yoxa.example.com/"_s);
    QCOMPARE(command.arguments, QStringList{u"http://yoxa.example.com/"_s});
    QCOMPARE(command.program, u"xdg-open"_s);
}

QTEST_MAIN(TestCreditLine)
#include "tst_credit_line.moc"
