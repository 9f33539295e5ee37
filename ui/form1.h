// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Form1, the program's one window.
//
// Its controls are built from the table in ui/layout.h, where every place is
// held in twips. Four handlers give them life: Command1_Click runs the five
// result lines of calc/telescope.h into Text4 to Text8 and turns the first
// failure into one message box; Form_Load and Timer1_Timer set up and step
// the copy of the author's name (Label16) across the name itself (Label17);
// Label13_Click opens the author's home page through the browser launcher the
// window is given, so tests can put their own in its place.
#pragma once

#include "ui/browser.h"
#include "ui/layout.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QTimer;

namespace quorrin::ui {

class BaselineLabel;
class LinkLabel;

class Form1 : public QWidget
{
    Q_OBJECT

public:
    // Starts a browser process and returns at once; false when it could not start.
    using BrowserLauncher = std::function<bool(const BrowserCommand &)>;

    explicit Form1(BrowserLauncher launcher = startBrowser, QWidget *parent = nullptr);

    // The offset of the moving copy from the name, in twips, on both axes.
    [[nodiscard]] qint16 shadowOffset() const { return ShadowOffset; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void Command1_Click();
    void Timer1_Timer();
    void Label13_Click();

private:
    void Form_Load();
    void alignCreditLine(BaselineLabel *caption);
    using Controls = std::array<QWidget *, kControlCount>;
    Controls buildControls();
    static void chainFocus(const Controls &controls);
    void showFailure();
    static void widenForTitleBar(QMessageBox &box);
    void placeLabel16(const QRect &twips);
    void updateTimer();

    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text6 = nullptr;
    QLineEdit *Text7 = nullptr;
    QLineEdit *Text8 = nullptr;
    LinkLabel *Label13 = nullptr;
    BaselineLabel *Label16 = nullptr;
    BaselineLabel *Label17 = nullptr;
    QTimer *Timer1 = nullptr;

    qint16 ShadowOffset = 0;
    QRect label16Twips_; // where the copy stands, held in twips
    bool watchingExposure_ = false;
    BrowserLauncher launcher_;
};

} // namespace quorrin::ui
