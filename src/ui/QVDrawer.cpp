// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVDrawer.h>

#include "DrawerPanel.h"
#include <Quarvel/private/DrawerGeometry.h>
#include <Quarvel/private/NamedColors.h>
#include <Quarvel/private/ViewGeometry.h>

#include <Quarvel/System.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class QVDrawer::Private
{
public:
    // Kept under their historical names.
    std::chrono::milliseconds m_nAutoHideDelay = 8s;
    QTimer m_Timer;
    QPointer<QWidget> mControl;
    QPointer<QWidget> mResponder;

    QPointer<QWidget> window;
    QPointer<DrawerPanel> panel;
    qreal leadingOffset = DrawerGeometry::defaultOffset;
    qreal trailingOffset = DrawerGeometry::defaultOffset;
    QFont messageFont = System::mediumFont();
    QColor messageColor = NamedColors::blue();
    Qt::Alignment messageAlignment = Qt::AlignJustify;
    QString text;
    QSizeF contentSize = QSizeF(0.0, 0.0);
    bool open = false;
    // When the message closes. One QTimer holds at most INT_MAX milliseconds
    // (24.8 days), so a longer delay runs as several turns of the timer.
    std::chrono::steady_clock::time_point hideAt;

    void restoreControlTextColor();
    void startAutoHide();
    void continueAutoHide();
    bool autoHideIsDue() const;
};

// The roles a control's text is drawn in: labels and check boxes use
// WindowText, fields Text, push buttons ButtonText. A disabled control keeps
// its grey, so only the active and inactive groups change.
constexpr QPalette::ColorGroup textGroups[] = {QPalette::Active, QPalette::Inactive};
constexpr QPalette::ColorRole textRoles[] = {QPalette::WindowText, QPalette::Text,
                                             QPalette::ButtonText};

void QVDrawer::Private::restoreControlTextColor()
{
    QWidget *const control = mControl;
    if (!control)
        return;
    // The control's text ends in the toolkit's default colour for it, the
    // application palette's, whatever colour it had before it turned red
    // (a grey text ends in that default too, as it always has). Hard black
    // would be unreadable in a dark theme; the default is black in a light one.
    const QPalette defaults = QApplication::palette(control);
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : textGroups) {
        for (const QPalette::ColorRole role : textRoles)
            palette.setColor(group, role, defaults.color(group, role));
    }
    control->setPalette(palette);
}

void QVDrawer::Private::startAutoHide()
{
    const auto now = std::chrono::steady_clock::now();
    // A delay beyond what the clock holds is for ever, in practice.
    const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::time_point::max() - now);
    hideAt = m_nAutoHideDelay >= longest ? std::chrono::steady_clock::time_point::max()
                                         : now + m_nAutoHideDelay;
    continueAutoHide();
}

void QVDrawer::Private::continueAutoHide()
{
    constexpr std::chrono::milliseconds longestTurn(std::numeric_limits<int>::max());
    const auto remaining =
        std::chrono::ceil<std::chrono::milliseconds>(hideAt - std::chrono::steady_clock::now());
    m_Timer.start(std::clamp(remaining, 0ms, longestTurn));
}

bool QVDrawer::Private::autoHideIsDue() const
{
    return std::chrono::steady_clock::now() >= hideAt;
}

QVDrawer::QVDrawer(QWidget *parentWindow) : QObject(parentWindow), d(std::make_unique<Private>())
{
    d->m_Timer.setSingleShot(true);
    // Precise: a coarse timer may fire up to 5 % early, 400 ms of 8 s.
    d->m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&d->m_Timer, &QTimer::timeout, this, &QVDrawer::onAutoHideDrawer);
    setParentWindow(parentWindow);
}

QVDrawer::~QVDrawer()
{
    // The timer dies with the drawer, so its closing must happen now: a
    // control must not stay red for a message that nobody will hide.
    d->restoreControlTextColor();
    delete d->panel;
}

QWidget *QVDrawer::parentWindow() const
{
    return d->window;
}

void QVDrawer::setParentWindow(QWidget *window)
{
    QWidget *const topLevel = window ? window->window() : nullptr;
    if (topLevel == d->window)
        return;
    if (d->window)
        d->window->removeEventFilter(this);
    d->window = topLevel;
    if (!topLevel) {
        delete d->panel;
        d->open = false;
        return;
    }
    topLevel->installEventFilter(this);
    if (d->panel) {
        d->panel->setParent(topLevel);
        d->panel->settle();
    } else {
        d->panel = new DrawerPanel(topLevel);
        d->panel->setMessageFont(d->messageFont);
        d->panel->setMessageColor(d->messageColor);
        d->panel->setMessageAlignment(d->messageAlignment);
    }
}

qreal QVDrawer::leadingOffset() const
{
    return d->leadingOffset;
}

void QVDrawer::setLeadingOffset(qreal offset)
{
    d->leadingOffset = offset;
}

qreal QVDrawer::trailingOffset() const
{
    return d->trailingOffset;
}

void QVDrawer::setTrailingOffset(qreal offset)
{
    d->trailingOffset = offset;
}

std::chrono::milliseconds QVDrawer::autoHideDelay() const
{
    return d->m_nAutoHideDelay;
}

void QVDrawer::setAutoHideDelay(int seconds)
{
    setAutoHideDelay(std::chrono::seconds(seconds));
}

void QVDrawer::setAutoHideDelay(std::chrono::milliseconds delay)
{
    // A delay of zero or less closes the drawer as soon as the event loop runs.
    d->m_nAutoHideDelay = std::max(delay, 0ms);
}

QFont QVDrawer::messageFont() const
{
    return d->messageFont;
}

void QVDrawer::setMessageFont(const QFont &font)
{
    d->messageFont = font;
    if (d->panel)
        d->panel->setMessageFont(font);
}

QColor QVDrawer::messageColor() const
{
    return d->messageColor;
}

void QVDrawer::setMessageColor(const QColor &color)
{
    d->messageColor = color;
    if (d->panel)
        d->panel->setMessageColor(color);
}

Qt::Alignment QVDrawer::messageAlignment() const
{
    return d->messageAlignment;
}

void QVDrawer::setMessageAlignment(Qt::Alignment alignment)
{
    d->messageAlignment = alignment;
    if (d->panel)
        d->panel->setMessageAlignment(alignment);
}

QSizeF QVDrawer::sizeForText(const QString &text, const QFont &font) const
{
    const qreal windowWidth = d->window ? d->window->width() : 0.0;
    const int width =
        DrawerGeometry::wrappingWidth(windowWidth, d->leadingOffset, d->trailingOffset);
    return DrawerGeometry::layout(DrawerPanel::usedSize(text, font, width)).textSize;
}

void QVDrawer::setTargetControlInfo(QWidget *control, QWidget *responder)
{
    d->restoreControlTextColor();
    d->mControl = control;
    d->mResponder = responder;
}

QWidget *QVDrawer::targetControl() const
{
    return d->mControl;
}

QWidget *QVDrawer::responder() const
{
    return d->mResponder;
}

QString QVDrawer::controlText() const
{
    QWidget *const control = d->mControl;
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *field = qobject_cast<QLineEdit *>(control))
        return field->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *edit = qobject_cast<QTextEdit *>(control))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        return edit->toPlainText();
    return u""_s;
}

void QVDrawer::setControlTextColor(const QColor &color)
{
    QWidget *const control = d->mControl;
    if (!control)
        return;
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : textGroups) {
        for (const QPalette::ColorRole role : textRoles)
            palette.setColor(group, role, color);
    }
    control->setPalette(palette);
}

void QVDrawer::displayText(const QString &text)
{
    if (!d->window || !d->panel)
        return;
    const qreal windowWidth = d->window->width();
    const int width =
        DrawerGeometry::wrappingWidth(windowWidth, d->leadingOffset, d->trailingOffset);
    const DrawerGeometry::Layout layout =
        DrawerGeometry::layout(DrawerPanel::usedSize(text, d->messageFont, width));

    d->m_Timer.stop();
    d->text = text;
    d->contentSize = layout.contentSize;
    d->open = true;

    DrawerPanel *const panel = d->panel;
    panel->setMessage(text);
    panel->setFixedSize(layout.contentSize.toSize());
    panel->setMessageRect(
        ViewGeometry::fromBottomLeft(layout.messageFrame, layout.contentSize.height()));
    panel->slideOpen(d->leadingOffset);

    setControlTextColor(NamedColors::red());
    if (d->mResponder)
        d->mResponder->setFocus(Qt::OtherFocusReason);
    d->startAutoHide();
}

QString QVDrawer::text() const
{
    return d->text;
}

bool QVDrawer::isOpen() const
{
    return d->open;
}

QSizeF QVDrawer::contentSize() const
{
    return d->contentSize;
}

QWidget *QVDrawer::contentView() const
{
    return d->panel;
}

void QVDrawer::close()
{
    setTargetControlInfo(nullptr, nullptr);
    if (!d->open)
        return;
    d->open = false;
    if (d->panel)
        d->panel->slideClosed();
    Q_EMIT closed();
}

void QVDrawer::onAutoHideDrawer()
{
    if (!d->autoHideIsDue()) {
        d->continueAutoHide();
        return;
    }
    close();
    d->m_Timer.stop();
}

bool QVDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->window && event->type() == QEvent::Resize && d->panel)
        d->panel->settle();
    return QObject::eventFilter(watched, event);
}
