// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "baselinelabel.h"
#include "cachedlabel.h"
#include "calctext.h"
#include "fonts.h"
#include "groupframe.h"
#include "inputlimit.h"
#include "linklabel.h"
#include "linkpointer.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <utility>

namespace quorrin::ui {
namespace {

QString fixedText(const ControlSpec &spec)
{
    return QString::fromUtf16(spec.text);
}

QLineEdit *makeTextField(const ControlSpec &spec, QWidget *parent)
{
    auto *field = new QLineEdit(fixedText(spec), parent);
    if (spec.kind == ControlKind::TextField) {
        limitInputLength(field);
    } else {
        // Only the program writes these; a result line is never cut.
        field->setMaxLength(std::numeric_limits<int>::max());
        // Read-only fields still take the focus and let their text be selected and copied.
        field->setReadOnly(true);
    }
    return field;
}

QWidget *makeControl(const ControlSpec &spec, QWidget *parent)
{
    switch (spec.kind) {
    case ControlKind::GroupFrame:
        return new GroupFrame(fixedText(spec), parent);
    case ControlKind::TextField:
    case ControlKind::CaptionField:
    case ControlKind::ResultField:
        return makeTextField(spec, parent);
    case ControlKind::PushButton: {
        auto *button = new QPushButton(parent);
        const ButtonCaption caption = computeButtonCaption(fixedText(spec), parent->font());
        button->setText(caption.text);
        button->setFont(caption.font);
        // Enter and Space press the button while it has the focus; in a plain
        // window this makes no default button.
        button->setAutoDefault(true);
        return button;
    }
    case ControlKind::Label:
        return new CachedLabel(fixedText(spec), parent);
    case ControlKind::Link:
        return new LinkLabel(parent);
    }
    Q_UNREACHABLE();
}

// One result field for each line, which take the lines in the table's order.
constexpr std::size_t resultFieldCount()
{
    return static_cast<std::size_t>(
        std::count_if(kControls.begin(), kControls.end(),
                      [](const ControlSpec &spec) { return spec.kind == ControlKind::ResultField; }));
}
static_assert(resultFieldCount() == kResultLines.size(),
              "the table must have one result field for each result line");

bool takesFocus(ControlKind kind)
{
    return kind != ControlKind::GroupFrame && kind != ControlKind::Label && kind != ControlKind::Link;
}

} // namespace

MainWindow::MainWindow(BrowserLauncher launcher, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      launcher_(std::move(launcher))
{
    setWindowTitle(QStringLiteral("Quorrin"));
    const QRect client = twipsToPixels(kWindowTwips);
    setGeometry(client);
    setFixedSize(client.size());

    const Controls controls = buildControls();
    chainFocus(controls);

    homePageLink_->setText(fromCalcText(kHomePageCaption) + homePageAddress());
    // The label is about as tall as the ink of its text: placed by the font's
    // metrics, the line would lose its lowest rows.
    placeLabelText(homePageLink_, fitLabelText(font(), homePageLink_->text(), homePageLink_->height()));
    homePageLink_->setToolTip(fromCalcText(kHomePageTip));
    homePageLink_->setCursor(faceCursor(desktopPointerSize()));
    connect(homePageLink_, &LinkLabel::clicked, this, &MainWindow::openHomePage);
    nameCopy_->setForegroundRole(QPalette::HighlightedText);
    connect(computeButton_, &QPushButton::clicked, this, &MainWindow::compute);

    creditTimer_ = new QTimer(this);
    creditTimer_->setInterval(kCreditStepIntervalMs);
    connect(creditTimer_, &QTimer::timeout, this, &MainWindow::stepCreditCopy);
    // The timer runs only while the window can be seen (updateCreditTimer).

    // Ticks are only handled once the event loop runs, so the set-up is done first.
    startCreditLine();
    alignCreditLine(
        static_cast<BaselineLabel *>(controls[static_cast<std::size_t>(ControlId::AuthorCaption)]));
    apertureEdit_->setFocus();
}

MainWindow::Controls MainWindow::buildControls()
{
    Controls controls{};
    auto control = [&controls](ControlId id) { return controls[static_cast<std::size_t>(id)]; };
    std::size_t resultCount = 0;
    for (const ControlSpec &spec : kControls) {
        const ControlSpec *frame = parentSpec(spec);
        QWidget *parent = frame == nullptr ? this : control(frame->id);
        QWidget *widget = makeControl(spec, parent);
        widget->setObjectName(QLatin1String(spec.name));
        widget->setGeometry(twipsToPixels(spec.twips));
        if (spec.accessibleName != nullptr)
            widget->setAccessibleName(QString::fromUtf16(spec.accessibleName));
        controls[static_cast<std::size_t>(spec.id)] = widget;
        if (spec.kind == ControlKind::ResultField)
            resultFields_.at(resultCount++) = static_cast<QLineEdit *>(widget);
    }

    apertureEdit_ = static_cast<QLineEdit *>(control(ControlId::ApertureEdit));
    magnificationEdit_ = static_cast<QLineEdit *>(control(ControlId::MagnificationEdit));
    computeButton_ = static_cast<QPushButton *>(control(ControlId::ComputeButton));
    homePageLink_ = static_cast<LinkLabel *>(control(ControlId::HomePageLink));
    nameCopy_ = static_cast<BaselineLabel *>(control(ControlId::NameCopy));
    authorName_ = static_cast<BaselineLabel *>(control(ControlId::AuthorName));
    return controls;
}

void MainWindow::chainFocus(const Controls &controls)
{
    std::array<const ControlSpec *, kControlCount> byTab{};
    std::transform(kControls.begin(), kControls.end(), byTab.begin(),
                   [](const ControlSpec &s) { return &s; });
    std::sort(byTab.begin(), byTab.end(), [](auto *a, auto *b) { return a->tab < b->tab; });

    QWidget *previous = nullptr;
    for (const ControlSpec *spec : byTab) {
        if (!takesFocus(spec->kind))
            continue;
        QWidget *next = controls[static_cast<std::size_t>(spec->id)];
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void MainWindow::compute()
{
    const QString aperture = apertureEdit_->text();
    const QString magnification = magnificationEdit_->text();
    // Each field is written as soon as its line exists.
    const auto showLine = [this](std::size_t index, const std::u16string &line) {
        resultFields_.at(index)->setText(fromCalcText(line));
    };
    try {
        RunResultLines(toCalcText(aperture), toCalcText(magnification), decimalSeparatorOf(QLocale()),
                       showLine);
    } catch (const CalculationFailure &) {
        // The one place a failed run is reported: the fields written so far
        // keep their lines, the others what they showed before.
        showFailure();
    }
}

void MainWindow::showFailure()
{
    QMessageBox box(QMessageBox::NoIcon, fromCalcText(kFailureTitle), fromCalcText(kFailureMessage),
                    QMessageBox::Ok, this);
    widenForTitleBar(box);
    box.exec();
}

void MainWindow::widenForTitleBar(QMessageBox &box)
{
    // On Wayland, Qt draws the title bar itself: the title centred over the
    // whole width, cut off where the minimise, maximise and close buttons
    // begin, about 80 px from the right edge. The box, as narrow as its
    // message, would show only the title's first letter.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    constexpr int kTitleBarButtonsWidth = 80;
    constexpr int kTitleFontPointSize = 10; // the decoration's own title size
    QFont titleFont = box.font();
    titleFont.setPointSize(kTitleFontPointSize);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    const int width = 2 * (kTitleBarButtonsWidth + QFontMetrics(titleFont).averageCharWidth()) + titleWidth;
    // QMessageBox sizes itself from its layout, so the width goes in there.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
}

void MainWindow::startCreditLine()
{
    // The name and the copy's first place are set here, when the window is
    // loaded, not in the table: they are where the credit line's animation
    // starts, and the copy comes back to the name once a cycle.
    authorName_->setText(fromCalcText(kAuthorName));
    nameCopy_->setText(authorName_->text());
    nameCopy_->setAutoFillBackground(false);
    authorName_->setAutoFillBackground(false);
    placeNameCopy(0);
    copyOffset_ = kCopyFirstOffset;
}

void MainWindow::alignCreditLine(BaselineLabel *caption)
{
    // The caption's label is the shorter one, so it decides; the name and its
    // copy follow onto its baseline wherever the name's ink fits there.
    const LabelText captionText = fitLabelText(font(), caption->text(), caption->height());
    placeLabelText(caption, captionText);
    LabelText name{font(), captionText.baseline + caption->y() - authorName_->y()};
    if (!inkFits(name.font, authorName_->text(), name.baseline, authorName_->height()))
        name = fitLabelText(font(), authorName_->text(), authorName_->height());
    placeLabelText(authorName_, name);
    placeLabelText(nameCopy_, name);
}

void MainWindow::stepCreditCopy()
{
    copyOffset_ = static_cast<qint16>(copyOffset_ + kCopyStep);
    placeNameCopy(copyOffset_);
    if (copyOffset_ == kCopyLastOffset)
        copyOffset_ = kCopyFirstOffset;
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // Expose events go to the native window, not to the widget.
        if (QWindow *window = windowHandle(); window != nullptr && !watchingExposure_) {
            window->installEventFilter(this);
            watchingExposure_ = true;
        }
        updateCreditTimer();
    }
    return handled;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        updateCreditTimer(); // the window's exposure is already updated when it hears of it
    return QWidget::eventFilter(watched, event);
}

void MainWindow::updateCreditTimer()
{
    // A window that cannot be seen (minimised, unmapped, on another
    // workspace) costs nothing: no ticks, no wake-ups. Shown again, the copy
    // goes on from where it stood at the next tick.
    const bool seen = isVisible() && windowHandle() != nullptr && windowHandle()->isExposed();
    if (seen && !creditTimer_->isActive())
        creditTimer_->start();
    else if (!seen && creditTimer_->isActive())
        creditTimer_->stop();
}

void MainWindow::placeNameCopy(int offsetTwips)
{
    // The copy keeps its own size from the table and stands offsetTwips right
    // of and below the name.
    const QRect twips(controlSpec(ControlId::AuthorName).twips.topLeft() + QPoint(offsetTwips, offsetTwips),
                      controlSpec(ControlId::NameCopy).twips.size());
    // 5 twips is a third of a pixel, so the copy moves on screen only every few
    // ticks; Qt repaints just the area it leaves and enters.
    const QRect pixels = twipsToPixels(twips);
    if (pixels != nameCopy_->geometry())
        nameCopy_->setGeometry(pixels);
}

void MainWindow::openHomePage()
{
    const BrowserCommand command = browserCommand(homePageAddress());
    if (!launcher_(command))
        qWarning("quorrin: could not start %s", qUtf8Printable(command.program));
}

} // namespace quorrin::ui
