// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/inputlimit.h"

#include "ui/selectionsize.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QValidator>

namespace quorrin::ui {
namespace {

class LengthValidator : public QValidator
{
public:
    explicit LengthValidator(QObject *parent) : QValidator(parent), beep_(new QTimer(this))
    {
        beep_->setObjectName(QStringLiteral("refusalBeep"));
        beep_->setSingleShot(true);
        beep_->setInterval(0);
        QObject::connect(beep_, &QTimer::timeout, [] { QApplication::beep(); });
    }

    State validate(QString &input, int & /*pos*/) const override
    {
        return input.size() > kInputLengthLimit ? Invalid : Acceptable;
    }

    // A paste past the limit is refused twice, once as cut by the maximum
    // length and once by validate(): one edit, one beep.
    void refuse()
    {
        if (!beep_->isActive())
            beep_->start();
    }

private:
    QTimer *beep_;
};

enum class Paste { Go, Refuse, Nothing };

// The most text, in UTF-16 units, a paste can bring into `field` and still fit.
qsizetype room(const QLineEdit &field, bool replacesSelection)
{
    const qsizetype kept = field.text().size() - (replacesSelection ? field.selectedText().size() : 0);
    return kInputLengthLimit - kept;
}

// Text comes as UTF-8 at its widest: at most three bytes for each UTF-16 unit
// (four for a pair). Qt drops one trailing NUL.
bool bytesCannotFit(qint64 bytes, qsizetype room)
{
    return bytes > 3 * qint64(room) + 1;
}

// Whether the clipboard's text in `mode` can fit into `room`, judged where the
// platform allows without fetching it; when in doubt, the paste goes on and the
// validator decides on the text itself.
Paste judgePaste(QClipboard::Mode mode, qsizetype room)
{
    const SelectionSize size = foreignSelectionSize(mode);
    switch (size.outcome) {
    case SelectionSize::Outcome::Measured:
        return bytesCannotFit(size.bytes, room) ? Paste::Refuse : Paste::Go;
    case SelectionSize::Outcome::NoAnswer:
        return Paste::Nothing;
    case SelectionSize::Outcome::Unknown:
        break;
    }
    // Elsewhere (Wayland) the UTF-8 bytes at least spare the conversion.
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (data != nullptr && data->hasFormat(utf8) && bytesCannotFit(data->data(utf8).size(), room))
        return Paste::Refuse;
    return Paste::Go;
}

// Catches the field's own pastes before the line edit fetches the text: the
// keys, and on X11 the middle button's paste of the primary selection.
class PasteGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field || field->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->matches(QKeySequence::Paste))
                return false;
            // The X11 key scheme also binds Ctrl+Shift+Insert, to the primary selection.
            const bool primary =
                key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            return refused(*field, primary ? QClipboard::Selection : QClipboard::Clipboard, true);
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The line edit drops its selection first and inserts at the cursor.
            return mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
                refused(*field, QClipboard::Selection, false);
        }
        return false;
    }

private:
    // True when the paste is over: refused, or nothing came.
    static bool refused(QLineEdit &field, QClipboard::Mode mode, bool replacesSelection)
    {
        switch (judgePaste(mode, room(field, replacesSelection))) {
        case Paste::Go:
            return false;
        case Paste::Refuse:
            emit field.inputRejected();
            return true;
        case Paste::Nothing:
            return true;
        }
        Q_UNREACHABLE();
    }
};

} // namespace

void limitInputLength(QLineEdit *field)
{
    auto *validator = new LengthValidator(field);
    field->setValidator(validator);
    // The line edit inserts at most one character past the limit, so a huge
    // paste never reaches its text or its undo records; the validator then
    // refuses that over-long text whole and the edit goes back to what it was.
    field->setMaxLength(kInputLengthLimit + 1);
    QObject::connect(field, &QLineEdit::inputRejected, validator, &LengthValidator::refuse);
    field->installEventFilter(new PasteGuard(field));
}

} // namespace quorrin::ui
