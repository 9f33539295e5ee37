// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "inputlimit.h"

#include "selectionsize.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QValidator>

#include <optional>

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

// True when a paste into `field` is over before the line edit fetches the
// text: refused with the beep, or nothing came.
bool pasteEnded(QLineEdit &field, QClipboard::Mode mode, bool replacesSelection)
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

template<typename Slot>
void addItem(QMenu *menu, QString text, std::optional<QKeySequence::StandardKey> key, const QString &iconName,
             bool enabled, Slot slot)
{
    if (key && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        text += u'\t' + QKeySequence(*key).toString(QKeySequence::NativeText);
    QAction *action = menu->addAction(text);
    action->setEnabled(enabled);
    const QIcon icon = QIcon::fromTheme(iconName);
    if (!icon.isNull())
        action->setIcon(icon);
    QObject::connect(action, &QAction::triggered, menu->parentWidget(), slot);
}

// The line edit's standard menu, item for item with Qt's own texts, except
// that 粘贴 goes through the same check as the keys. Qt's menu reads the
// whole clipboard text just to enable 粘贴; here its formats are enough.
QMenu *editMenu(QLineEdit *field)
{
    auto *menu = new QMenu(field);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool selected = field->hasSelectedText();
    const bool shown = field->echoMode() == QLineEdit::Normal;
    const bool empty = field->text().isEmpty();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    addItem(menu, QLineEdit::tr("&Undo"), QKeySequence::Undo, QStringLiteral("edit-undo"),
            field->isUndoAvailable(), [field] { field->undo(); });
    addItem(menu, QLineEdit::tr("&Redo"), QKeySequence::Redo, QStringLiteral("edit-redo"),
            field->isRedoAvailable(), [field] { field->redo(); });
    menu->addSeparator();
    addItem(menu, QLineEdit::tr("Cu&t"), QKeySequence::Cut, QStringLiteral("edit-cut"), selected && shown,
            [field] { field->cut(); });
    addItem(menu, QLineEdit::tr("&Copy"), QKeySequence::Copy, QStringLiteral("edit-copy"), selected && shown,
            [field] { field->copy(); });
    addItem(menu, QLineEdit::tr("&Paste"), QKeySequence::Paste, QStringLiteral("edit-paste"),
            clipboard != nullptr && clipboard->hasText(), [field] {
                if (!pasteEnded(*field, QClipboard::Clipboard, true))
                    field->paste();
            });
    addItem(menu, QLineEdit::tr("Delete"), std::nullopt, QStringLiteral("edit-delete"), !empty && selected,
            [field] { field->del(); });
    menu->addSeparator();
    addItem(menu, QLineEdit::tr("Select All"), QKeySequence::SelectAll, QStringLiteral("edit-select-all"),
            !empty && field->selectedText().size() < field->text().size(), [field] { field->selectAll(); });
    return menu;
}

// Catches the field's own pastes before the line edit fetches the text: the
// keys, the context menu, and on X11 the middle button's paste of the
// primary selection.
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
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->matches(QKeySequence::Paste))
                return false;
            // The X11 key scheme also binds Ctrl+Shift+Insert, to the primary selection.
            const bool primary =
                key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            return pasteEnded(*field, primary ? QClipboard::Selection : QClipboard::Clipboard, true);
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The line edit drops its selection first and inserts at the cursor.
            return mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
                pasteEnded(*field, QClipboard::Selection, false);
        }
        case QEvent::ContextMenu: {
            QMenu *menu = editMenu(field);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        default:
            return false;
        }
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
