// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the window tests: find controls by their row in the
// window's table (ui/layout.h, which alone holds their object names), follow
// the credit line's copy tick by tick, and answer the modal message box that a
// failed computation opens.
#pragma once

#include "fonts.h"
#include "layout.h"
#include "mainwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace quorrin::test {

inline const char *nameOf(ui::ControlId id)
{
    return ui::controlSpec(id).name;
}

template<typename T = QWidget> T *control(const QWidget &window, ui::ControlId id)
{
    T *widget = window.findChild<T *>(QLatin1String(nameOf(id)));
    if (!widget)
        qFatal("no control named %s", nameOf(id));
    return widget;
}

// As the program does at start: the Chinese face becomes the application's
// font, which the window and Qt's popups draw in. The window tests run with
// one Chinese font pinned (tests/CMakeLists.txt); fails when the window would
// use another, so a font missing from the machine cannot pass unnoticed.
inline void useProgramFont()
{
    QApplication::setFont(ui::chineseFont());
    const QString wanted = qEnvironmentVariable("QUORRIN_TEST_FONT");
    if (wanted.isEmpty())
        return;
    const QString family = ui::MainWindow().font().family();
    if (family != wanted)
        qFatal("the window uses %s, not the pinned font %s", qPrintable(family), qPrintable(wanted));
}

// A window whose link starts nothing, shown and asked to become active;
// the caller waits for that with QTest::qWaitForWindowActive.
inline std::unique_ptr<ui::MainWindow> showWindow()
{
    auto window = std::make_unique<ui::MainWindow>([](const ui::BrowserCommand &) { return true; });
    window->show();
    window->activateWindow();
    return window;
}

// Appends where the window's copy of the name stands after each tick of its
// credit-line timer, for as long as the window lives. Recorded, not polled:
// on a busy machine several ticks can pass between polls.
inline void recordCopyAfterTicks(const ui::MainWindow &window, QTimer *timer, QList<QPoint> &positions)
{
    const QWidget *copy = control(window, ui::ControlId::NameCopy);
    QObject::connect(timer, &QTimer::timeout, &window, [copy, &positions] { positions << copy->pos(); });
}

// What a message box showed before it was closed with its own OK button.
struct SeenBox
{
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString okText; // the OK button's caption
};

// Watches for modal message boxes while it lives, records each and closes it
// by clicking its OK button, as a user would.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            seen_.append({box->text(), box->windowTitle(), box->standardButtons(), box->icon(),
                          ok ? ok->text() : QString()});
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->reject();
        });
        timer_.start(10);
    }

    [[nodiscard]] const QList<SeenBox> &seen() const { return seen_; }

private:
    QTimer timer_;
    QList<SeenBox> seen_;
};

} // namespace quorrin::test
