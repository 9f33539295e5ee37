// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1.h"

#include "calc/telescope.h"
#include "ui/cachedlabel.h"
#include "ui/calctext.h"
#include "ui/face.h"
#include "ui/fonts.h"
#include "ui/groupframe.h"
#include "ui/inputlimit.h"
#include "ui/labeltext.h"
#include "ui/linklabel.h"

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

constexpr int kTimer1IntervalMs = 60;
constexpr qint16 kShadowStep = 5; // twips: a third of a pixel at 96 dpi
constexpr qint16 kShadowFirst = -20; // held between cycles, never shown
constexpr qint16 kShadowLast = 20;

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
        if (spec.id == ControlId::Label13)
            return new LinkLabel(parent);
        return new CachedLabel(fixedText(spec), parent);
    }
    Q_UNREACHABLE();
}

bool takesFocus(ControlKind kind)
{
    return kind != ControlKind::GroupFrame && kind != ControlKind::Label;
}

} // namespace

Form1::Form1(BrowserLauncher launcher, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      launcher_(std::move(launcher))
{
    setWindowTitle(QStringLiteral("Quorrin"));
    setFont(chineseFont());
    const QRect client = twipsToPixels(kFormTwips);
    setGeometry(client);
    setFixedSize(client.size());

    const Controls controls = buildControls();
    chainFocus(controls);

    Label13->setText(QStringLiteral("来自: ") + homePageAddress());
    // The label is about as tall as the ink of its text: placed by the font's
    // metrics, the line would lose its lowest rows.
    placeLabelText(Label13, fitLabelText(font(), Label13->text(), Label13->height()));
    Label13->setToolTip(QStringLiteral("单击进入"));
    Label13->setCursor(faceCursor());
    connect(Label13, &LinkLabel::clicked, this, &Form1::Label13_Click);
    Label16->setForegroundRole(QPalette::HighlightedText);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimer1IntervalMs);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    // The timer runs only while the window can be seen (updateTimer).

    // Ticks are only handled once the event loop runs, so the set-up is done first.
    Form_Load();
    alignCreditLine(static_cast<BaselineLabel *>(controls[static_cast<std::size_t>(ControlId::Label15)]));
    Text1->setFocus();
}

Form1::Controls Form1::buildControls()
{
    Controls controls{};
    auto control = [&controls](ControlId id) { return controls[static_cast<std::size_t>(id)]; };
    for (const ControlSpec &spec : kControls) {
        QWidget *parent = this;
        if (spec.parent == ParentId::Frame1)
            parent = control(ControlId::Frame1);
        else if (spec.parent == ParentId::Frame2)
            parent = control(ControlId::Frame2);
        QWidget *widget = makeControl(spec, parent);
        widget->setObjectName(QLatin1String(spec.name));
        widget->setGeometry(twipsToPixels(spec.twips));
        if (spec.accessibleName != nullptr)
            widget->setAccessibleName(QString::fromUtf16(spec.accessibleName));
        controls[static_cast<std::size_t>(spec.id)] = widget;
    }

    Text1 = static_cast<QLineEdit *>(control(ControlId::Text1));
    Text2 = static_cast<QLineEdit *>(control(ControlId::Text2));
    Command1 = static_cast<QPushButton *>(control(ControlId::Command1));
    Text4 = static_cast<QLineEdit *>(control(ControlId::Text4));
    Text5 = static_cast<QLineEdit *>(control(ControlId::Text5));
    Text6 = static_cast<QLineEdit *>(control(ControlId::Text6));
    Text7 = static_cast<QLineEdit *>(control(ControlId::Text7));
    Text8 = static_cast<QLineEdit *>(control(ControlId::Text8));
    Label13 = static_cast<LinkLabel *>(control(ControlId::Label13));
    Label16 = static_cast<BaselineLabel *>(control(ControlId::Label16));
    Label17 = static_cast<BaselineLabel *>(control(ControlId::Label17));
    return controls;
}

void Form1::chainFocus(const Controls &controls)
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

void Form1::Command1_Click()
{
    const std::array<QLineEdit *, kResultLines.size()> resultFields{Text4, Text5, Text6, Text7, Text8};
    try {
        for (std::size_t i = 0; i < kResultLines.size(); ++i) {
            const ResultLineStep &step = kResultLines[i];
            const QLineEdit *input = step.input == LineInput::Aperture ? Text1 : Text2;
            const std::u16string line =
                step.compute(toCalcText(input->text()), decimalSeparatorOf(QLocale()));
            // Each field is written as soon as its line exists.
            resultFields[i]->setText(fromCalcText(line));
        }
    } catch (const CalculationFailure &) {
        showFailure();
    }
}

void Form1::showFailure()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Err"), fromCalcText(kFailureMessage),
                    QMessageBox::Ok, this);
    widenForTitleBar(box);
    box.exec();
}

void Form1::widenForTitleBar(QMessageBox &box)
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

void Form1::Form_Load()
{
    Label17->setText(QStringLiteral("Yoxa"));
    Label16->setText(Label17->text());
    Label16->setAutoFillBackground(false);
    Label17->setAutoFillBackground(false);
    // The copy starts exactly on the name.
    const QRect label17Twips = controlSpec(ControlId::Label17).twips;
    placeLabel16(QRect(label17Twips.topLeft(), controlSpec(ControlId::Label16).twips.size()));
    ShadowOffset = kShadowFirst;
}

void Form1::alignCreditLine(BaselineLabel *caption)
{
    // The caption's label is the shorter one, so it decides; the name and its
    // copy follow onto its baseline wherever the name's ink fits there.
    const LabelText captionText = fitLabelText(font(), caption->text(), caption->height());
    placeLabelText(caption, captionText);
    LabelText name{font(), captionText.baseline + caption->y() - Label17->y()};
    if (!inkFits(name.font, Label17->text(), name.baseline, Label17->height()))
        name = fitLabelText(font(), Label17->text(), Label17->height());
    placeLabelText(Label17, name);
    placeLabelText(Label16, name);
}

void Form1::Timer1_Timer()
{
    ShadowOffset = static_cast<qint16>(ShadowOffset + kShadowStep);
    const QRect label17Twips = controlSpec(ControlId::Label17).twips;
    placeLabel16(QRect(label17Twips.topLeft() + QPoint(ShadowOffset, ShadowOffset), label16Twips_.size()));
    if (ShadowOffset == kShadowLast)
        ShadowOffset = kShadowFirst;
}

bool Form1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // Expose events go to the native window, not to the widget.
        if (QWindow *window = windowHandle(); window != nullptr && !watchingExposure_) {
            window->installEventFilter(this);
            watchingExposure_ = true;
        }
        updateTimer();
    }
    return handled;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        updateTimer(); // the window's exposure is already updated when it hears of it
    return QWidget::eventFilter(watched, event);
}

void Form1::updateTimer()
{
    // A window that cannot be seen (minimised, unmapped, on another
    // workspace) costs nothing: no ticks, no wake-ups. Shown again, the copy
    // goes on from where it stood at the next tick.
    const bool seen = isVisible() && windowHandle() != nullptr && windowHandle()->isExposed();
    if (seen && !Timer1->isActive())
        Timer1->start();
    else if (!seen && Timer1->isActive())
        Timer1->stop();
}

void Form1::placeLabel16(const QRect &twips)
{
    label16Twips_ = twips;
    // 5 twips is a third of a pixel, so the copy moves on screen only every few
    // ticks; Qt repaints just the area it leaves and enters.
    const QRect pixels = twipsToPixels(twips);
    if (pixels != Label16->geometry())
        Label16->setGeometry(pixels);
}

void Form1::Label13_Click()
{
    const BrowserCommand command = browserCommand(homePageAddress());
    if (!launcher_(command))
        qWarning("quorrin: could not start %s", qUtf8Printable(command.program));
}

} // namespace quorrin::ui
