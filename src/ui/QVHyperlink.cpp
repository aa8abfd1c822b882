// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVHyperlink.h>

#include "ControlAccessibility.h"
#include <Quarvel/private/NamedColors.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// Holds the action and both colours; the visited flag chooses which colour applyLinkStyle() gives
// the text.
class QVHyperlink::Private
{
public:
    // Kept under their historical names.
    QByteArray m_ActionSelector;
    // A QPointer turns null when the target is destroyed, so click() then skips the action instead
    // of calling into a deleted object.
    QPointer<QObject> m_actionTarget;
    bool m_bVisited = false;

    QColor linkColor = NamedColors::blue();
    QColor visitedLinkColor = NamedColors::brown();
};

QVHyperlink::QVHyperlink(QWidget *parent) : QVHyperlink(QString(), parent) {}

QVHyperlink::QVHyperlink(const QString &text, QWidget *parent)
    : QLabel(text, parent), d(std::make_unique<Private>())
{
    ControlAccessibility::install();
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Strong focus lets Tab and a click give the label focus, so keyPressEvent() sees Space and
    // Enter and paintEvent() can draw the focus frame.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    applyLinkStyle();
}

QVHyperlink::~QVHyperlink() = default;

bool QVHyperlink::isVisited() const
{
    return d->m_bVisited;
}

void QVHyperlink::setVisited(bool visited)
{
    // Restyles even when the flag is unchanged; the checks in applyLinkStyle() make that repeat
    // cheap.
    d->m_bVisited = visited;
    applyLinkStyle();
}

QColor QVHyperlink::linkColor() const
{
    return d->linkColor;
}

void QVHyperlink::setLinkColor(const QColor &color)
{
    // An equal colour returns early, so there is no restyle and no signal.
    if (color == d->linkColor)
        return;
    d->linkColor = color;
    applyLinkStyle();
    Q_EMIT linkColorChanged(color);
}

QColor QVHyperlink::visitedLinkColor() const
{
    return d->visitedLinkColor;
}

void QVHyperlink::setVisitedLinkColor(const QColor &color)
{
    if (color == d->visitedLinkColor)
        return;
    d->visitedLinkColor = color;
    applyLinkStyle();
    Q_EMIT visitedLinkColorChanged(color);
}

void QVHyperlink::setAction(const QByteArray &method, QObject *target)
{
    d->m_ActionSelector = method;
    d->m_actionTarget = target;
}

QByteArray QVHyperlink::action() const
{
    return d->m_ActionSelector;
}

QObject *QVHyperlink::actionTarget() const
{
    return d->m_actionTarget;
}

void QVHyperlink::click()
{
    // The link turns visited before the action runs, so the action already sees isVisited() as
    // true.
    setVisited(true);
    // The action or a slot may delete the link.
    const QPointer<QVHyperlink> self(this);
    // Both a live target and a method name are needed. The method is found by name and run at once
    // in this thread, and its result is ignored.
    if (d->m_actionTarget && !d->m_ActionSelector.isEmpty())
        QMetaObject::invokeMethod(d->m_actionTarget, d->m_ActionSelector.constData(),
                                  Qt::DirectConnection);
    // If the action destroyed the link, self is null and d is gone, so clicked() is not emitted.
    if (self)
        Q_EMIT clicked();
}

void QVHyperlink::applyLinkStyle()
{
    // Both checks keep the change events these calls send from coming back here.
    if (!font().underline()) {
        // setFont() sends a FontChange that calls this method again through changeEvent(); the
        // underline is set by then, so that call stops here.
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
    // For example, once visited with the default colours, the text takes visitedLinkColor, the
    // brown.
    const QColor colour = d->m_bVisited ? d->visitedLinkColor : d->linkColor;
    const QPalette current = palette();
    // All three colour groups are compared because setColor() below sets every group; a palette
    // that differs only in, say, the Disabled group is still recoloured.
    if (current.color(QPalette::Active, QPalette::WindowText) != colour ||
        current.color(QPalette::Inactive, QPalette::WindowText) != colour ||
        current.color(QPalette::Disabled, QPalette::WindowText) != colour) {
        QPalette coloured = current;
        coloured.setColor(QPalette::WindowText, colour); // in every colour group
        setPalette(coloured);
    }
}

void QVHyperlink::mousePressEvent(QMouseEvent *event)
{
    // Buttons other than the left one keep QLabel's handling.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The press itself acts; the label's own selection handling never runs.
    event->accept();
    click();
}

void QVHyperlink::keyPressEvent(QKeyEvent *event)
{
    // Keys that ControlAccessibility does not treat as a press keep QLabel's handling.
    if (!ControlAccessibility::isPressKey(event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key is accepted on every repeat but clicks only once.
    if (!event->isAutoRepeat())
        click();
}

void QVHyperlink::changeEvent(QEvent *event)
{
    // QLabel handles the change first, and only then is the link look put back.
    QLabel::changeEvent(event);
    // A font or palette given later (by the application or a style) keeps the look.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        applyLinkStyle();
}

void QVHyperlink::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The frame is drawn only while focused, over the label's own painting, around its contents
    // rectangle.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
