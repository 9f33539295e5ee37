// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window.
//
// Its controls are built from the table in ui/layout.h, where every place is
// held in twips. Three handlers give them life: compute() runs the five
// result lines of calc/telescope.h into the result fields and turns the first
// failure into one message box; stepCreditCopy() moves the copy of the
// author's name across the name itself; openHomePage() opens the author's
// home page through the browser launcher the window is given, so tests can
// put their own in its place. It draws in the application's font, which the
// program makes the Chinese face before building it (app/main.cpp).
#pragma once

#include "browser.h"
#include "layout.h"
#include "telescope.h"

#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;
class QMessageBox;
class QPushButton;
class QTimer;

namespace quorrin::ui {

class BaselineLabel;
class LinkLabel;

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Starts a browser process and returns at once; false when it could not start.
    using BrowserLauncher = std::function<bool(const BrowserCommand &)>;

    explicit MainWindow(BrowserLauncher launcher = startBrowser, QWidget *parent = nullptr);

    // The offset of the moving copy from the name, in twips, on both axes.
    [[nodiscard]] qint16 copyOffset() const { return copyOffset_; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void compute();
    void stepCreditCopy();
    void openHomePage();

private:
    using Controls = std::array<QWidget *, kControlCount>;
    Controls buildControls();
    static void chainFocus(const Controls &controls);
    void startCreditLine();
    void alignCreditLine(BaselineLabel *caption);
    void showFailure();
    static void widenForTitleBar(QMessageBox &box);
    void placeNameCopy(int offsetTwips);
    void updateCreditTimer();

    QLineEdit *apertureEdit_ = nullptr;
    QLineEdit *magnificationEdit_ = nullptr;
    QPushButton *computeButton_ = nullptr;
    std::array<QLineEdit *, kResultLines.size()> resultFields_{}; // in the order of the lines
    LinkLabel *homePageLink_ = nullptr;
    BaselineLabel *nameCopy_ = nullptr;
    BaselineLabel *authorName_ = nullptr;
    QTimer *creditTimer_ = nullptr;

    qint16 copyOffset_ = 0;
    bool watchingExposure_ = false;
    BrowserLauncher launcher_;
};

} // namespace quorrin::ui
