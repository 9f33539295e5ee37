// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/inputlimit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

namespace quorrin::ui {
namespace {

class LengthValidator : public QValidator
{
public:
    explicit LengthValidator(QObject *parent) : QValidator(parent)
    {
        beep_.setSingleShot(true);
        beep_.setInterval(0);
        QObject::connect(&beep_, &QTimer::timeout, [] { QApplication::beep(); });
    }

    State validate(QString &input, int & /*pos*/) const override
    {
        return input.size() > kInputLengthLimit ? Invalid : Acceptable;
    }

    // A paste past the limit is refused twice, once as cut by the maximum
    // length and once by validate(): one edit, one beep.
    void refuse()
    {
        if (!beep_.isActive())
            beep_.start();
    }

private:
    QTimer beep_;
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
}

} // namespace quorrin::ui
