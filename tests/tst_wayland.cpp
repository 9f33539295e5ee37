// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on Wayland, under a headless Weston (tests/run-under-weston.sh),
// where Qt draws the title bars itself.
#include "formfixture.h"

#include <QGuiApplication>
#include <QWindow>

using namespace Qt::StringLiterals;
using quorrin::test::control;
using quorrin::ui::ControlId;

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void window_shows_and_its_copy_moves();
    void message_box_title_shows_whole();
};

void TestWayland::initTestCase()
{
    quorrin::test::useProgramFont();
    QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
}

void TestWayland::window_shows_and_its_copy_moves()
{
    quorrin::ui::MainWindow window([](const quorrin::ui::BrowserCommand &) { return true; });
    auto *timer = window.findChild<QTimer *>();
    QVERIFY(timer);
    QList<QPoint> afterTicks;
    quorrin::test::recordCopyAfterTicks(window, timer, afterTicks);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(312, 224));
    QTRY_VERIFY_WITH_TIMEOUT(!afterTicks.isEmpty(), 10000);
    QCOMPARE(afterTicks.first(), QPoint(160, 203));
}

void TestWayland::message_box_title_shows_whole()
{
    const auto window = quorrin::test::showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    int boxWidth = 0;
    int titleWidth = 0;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        boxWidth = box->frameGeometry().width();
        QFont titleFont = box->font();
        titleFont.setPointSize(10);
        titleWidth = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle());
        box->accept();
    });
    watcher.start(20);
    QTest::mouseClick(control<QPushButton>(*window, ControlId::ComputeButton),
                      Qt::LeftButton); // empty fields: the box
    QVERIFY(boxWidth > 0);
    // Qt's title bar centres the title over the whole width and cuts it off
    // 77 px from the right, where its three buttons begin: the title shows
    // whole when its right half ends before that.
    QVERIFY2(boxWidth / 2 + titleWidth / 2 <= boxWidth - 77,
             qPrintable(u"box %1 px wide, title %2 px"_s.arg(boxWidth).arg(titleWidth)));
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
