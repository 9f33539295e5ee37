// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "linklabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace quorrin::ui {
namespace {

// Offers a LinkLabel to assistive tools as a link whose one press action emits clicked(), and
// whose name is the label's current text.
class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label) : QAccessibleWidget(label, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const LinkLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            emit static_cast<LinkLabel *>(widget())->clicked();
    }
};

QAccessibleInterface *linkLabelAccessibleFactory(const QString &className, QObject *object)
{
    // Answers only for LinkLabel objects; for any other class it returns nullptr, so Qt goes on to
    // its other factories.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent) : BaselineLabel(QString(), parent)
{
    // The static's initialiser runs once, at the first LinkLabel's construction, so the factory is
    // installed a single time however many labels are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(linkLabelAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Any other button clears the flag, so a press of the right button followed by a left release
    // is no click.
    pressed_ = event->button() == Qt::LeftButton;
    BaselineLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release of the left button over the label.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so a second release without a new press never counts.
    pressed_ = false;
    BaselineLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace quorrin::ui
