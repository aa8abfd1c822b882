// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ControlAccessibility.h"
#include "WidgetTranslations.h"

#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVHyperlink.h>

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

// Presents a QVHyperlink to assistive technologies with the Link role.
class HyperlinkAccessible : public QAccessibleWidget
{
public:
    explicit HyperlinkAccessible(QVHyperlink *link) : QAccessibleWidget(link, QAccessible::Link)
    {
        // Registers the link's clicked() signal as the controlling signal for this interface.
        addControllingSignal(u"clicked()"_s);
    }

    QVHyperlink *link() const { return static_cast<QVHyperlink *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // A name or description set explicitly on the widget wins over the fallbacks below.
        QString text = QAccessibleWidget::text(t);
        if (!text.isEmpty())
            return text;
        if (t == QAccessible::Name)
            return link()->text();
        // Also told by the state, which not every screen reader reads out.
        if (t == QAccessible::Description)
            return link()->isVisited() ? QCoreApplication::translate("QVHyperlink", "Visited")
                                       : QCoreApplication::translate("QVHyperlink", "Not visited");
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The traversed flag mirrors the link's visited state, alongside the Description text.
        state.traversed = link()->isVisited();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // The only action is press, which clicks the link just as a mouse press would.
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            link()->click();
    }
};

// Presents the padlock view as a pressable Button.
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
        // When the caption is empty, "Padlock" is used so the button is never nameless.
        if (t == QAccessible::Name)
            return view()->caption().isEmpty()
                       ? QCoreApplication::translate("QVAuthorizationView", "Padlock")
                       : view()->caption();
        if (t == QAccessible::Description)
            return view()->isLocked()
                       ? QCoreApplication::translate("QVAuthorizationView", "Locked")
                       : QCoreApplication::translate("QVAuthorizationView", "Unlocked");
        // Help gives the same text as the padlock's hint, which changes with the locked state.
        if (t == QAccessible::Help)
            return ControlAccessibility::padlockHint(view());
        return text;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            view()->click();
    }
};

// This is the factory Qt calls with each object's class name. The static_casts depend on that name
// matching the object's class. Other classes get null, leaving them to Qt's other factories.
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
    // The function-local static runs its initializer only once, so the factory is installed one
    // time however often install() is called. WidgetTranslations::install() below still runs on
    // every call.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed)
    WidgetTranslations::install();
}

QString padlockHint(const QVAuthorizationView *view)
{
    return view->isLocked()
               ? QCoreApplication::translate("QVAuthorizationView",
                                             "Click the padlock to make changes.")
               : QCoreApplication::translate("QVAuthorizationView",
                                             "Click the padlock to prevent further changes.");
}

bool isPressKey(const QKeyEvent *event)
{
    const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter;
    // Every modifier except the keypad's must be off. Keypad Enter carries KeypadModifier, which
    // the mask clears to 0, so it counts. Shift+Space leaves Shift set, so it does not.
    return pressKey && (event->modifiers() & ~Qt::KeypadModifier) == 0;
}

} // namespace ControlAccessibility
