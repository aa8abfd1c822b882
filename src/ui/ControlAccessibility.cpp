// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ControlAccessibility.h"

#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVHyperlink.h>

#include <QAccessibleWidget>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

class HyperlinkAccessible : public QAccessibleWidget
{
public:
    explicit HyperlinkAccessible(QVHyperlink *link) : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(u"clicked()"_s);
    }

    QVHyperlink *link() const { return static_cast<QVHyperlink *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = link()->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.traversed = link()->isVisited();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            link()->click();
    }
};

class PadlockAccessible : public QAccessibleWidget
{
public:
    explicit PadlockAccessible(QVAuthorizationView *view)
        : QAccessibleWidget(view, QAccessible::Button)
    {}

    QVAuthorizationView *view() const { return static_cast<QVAuthorizationView *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (!text.isEmpty())
            return text;
        if (t == QAccessible::Name)
            return view()->caption().isEmpty() ? u"Padlock"_s : view()->caption();
        if (t == QAccessible::Description)
            return view()->isLocked() ? u"Locked"_s : u"Unlocked"_s;
        return text;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            view()->click();
    }
};

QAccessibleInterface *describe(const QString &className, QObject *object)
{
    if (className == u"QVHyperlink"_s)
        return new HyperlinkAccessible(static_cast<QVHyperlink *>(object));
    if (className == u"QVAuthorizationView"_s)
        return new PadlockAccessible(static_cast<QVAuthorizationView *>(object));
    return nullptr;
}

} // namespace

namespace ControlAccessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed)
}

bool isPressKey(const QKeyEvent *event)
{
    const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter;
    return pressKey && (event->modifiers() & ~Qt::KeypadModifier) == 0;
}

} // namespace ControlAccessibility
