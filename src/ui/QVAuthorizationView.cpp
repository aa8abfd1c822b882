// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVAuthorizationViewDelegate.h>

#include "ControlAccessibility.h"
#include <Quarvel/private/LockSound.h>
#include <Quarvel/private/LockViewGeometry.h>
#include <Quarvel/private/PadlockArtwork.h>
#include <Quarvel/private/ViewGeometry.h>

#include <Quarvel/HeldRights.h>
#include <Quarvel/System.h>

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QToolTip>

using namespace Qt::StringLiterals;

using namespace PadlockArtwork; // the picture states

namespace {

// The opening and closing animations: frames 1 to 15 (or 15 down to 1), 20 ms apart.
constexpr int frameMilliseconds = 20;

// The picture states the pointer handling chooses, locked or not.
int pressedState(bool locked)
{
    return locked ? lockedPressedState : unlockedPressedState;
}
int pointerOverState(bool locked)
{
    return locked ? lockedPointerOverState : unlockedPointerOverState;
}
int restingState(bool locked)
{
    return locked ? lockedState : unlockedState;
}

} // namespace

class QVAuthorizationView::Private
{
public:
    explicit Private(QVAuthorizationView *view) : q(view) {}

    LockViewGeometry::Layout layout() const { return LockViewGeometry::layout(q->height()); }
    // The hover and click areas, from the view's top-left.
    QRectF hoverArea() const
    {
        return ViewGeometry::fromBottomLeft(layout().hoverArea, q->height());
    }
    bool isOverButton(const QPointF &point) const
    {
        return ViewGeometry::containsPoint(
            ViewGeometry::fromBottomLeft(layout().clickArea, q->height()), point);
    }

    void setLockState(int state)
    {
        m_nLockState = state;
        q->update();
    }

    void pointerEntered();
    void pointerLeft();
    void updatePointer(const QPointF &position);
    void mouseDown(const QPointF &position);
    void mouseDragged(const QPointF &position);
    void mouseUp(const QPointF &position);
    void toggle(bool pointerOver);

    void startLockChange(bool animate);
    void nextFrame();
    void finishLockChange(bool animated);
    LockSound *makeSound(const QString &name, bool opening);
    QFont captionFont() const;

    QVAuthorizationView *const q;

    // Kept under their historical names.
    QVAuthorizationViewDelegate *m_Delegate = nullptr;
    bool m_bPressed = false;
    bool m_bLocked = true;
    bool m_bChangingLockState = false;
    int m_nLockState = lockedState;
    int m_nDeferredLockState = lockedState;
    QString m_strCaption;
    HeldRights m_nAuthorizationRef;

    // Whether the pointer is in the hover area, as last seen.
    bool pointerOver = false;
    // The running animation: its step (+1 opening, −1 closing) and the frames shown.
    QTimer animation;
    int step = 0;
    int framesShown = 0;
    LockSound *openingSound = nullptr;
    LockSound *closingSound = nullptr;
};

void QVAuthorizationView::Private::pointerEntered()
{
    if (m_bChangingLockState) {
        m_nDeferredLockState = pointerOverState(m_bLocked);
        return;
    }
    setLockState(m_bPressed ? pressedState(m_bLocked) : pointerOverState(m_bLocked));
}

void QVAuthorizationView::Private::pointerLeft()
{
    if (m_bChangingLockState) {
        m_nDeferredLockState = restingState(m_bLocked);
        return;
    }
    // A pressed padlock that the pointer leaves shows as under the pointer
    // until the press ends.
    setLockState(m_bPressed ? pointerOverState(m_bLocked) : restingState(m_bLocked));
}

void QVAuthorizationView::Private::updatePointer(const QPointF &position)
{
    const bool over = ViewGeometry::containsPoint(hoverArea(), position);
    if (over == pointerOver)
        return;
    pointerOver = over;
    if (over)
        pointerEntered();
    else
        pointerLeft();
}

void QVAuthorizationView::Private::mouseDown(const QPointF &position)
{
    if (m_bChangingLockState || !isOverButton(position))
        return;
    m_bPressed = true;
    setLockState(pressedState(m_bLocked));
}

void QVAuthorizationView::Private::mouseDragged(const QPointF &position)
{
    if (m_bChangingLockState)
        return;
    setLockState(isOverButton(position) ? pressedState(m_bLocked) : pointerOverState(m_bLocked));
}

void QVAuthorizationView::Private::mouseUp(const QPointF &position)
{
    if (m_bChangingLockState)
        return;
    if (isOverButton(position)) {
        // Released on the padlock, so the pointer is over it.
        toggle(true);
        return;
    }
    // A press taken off the padlock is cancelled.
    m_bPressed = false;
    setLockState(pointerOver ? pointerOverState(m_bLocked) : restingState(m_bLocked));
}

// Lock always returns true; unlock returns false when the right is refused. By the time lock or
// unlock returns, m_bLocked already holds the new state and startLockChange has run, so the
// picture chosen here is one of the new state. It replaces the one startLockChange chose, using
// the pointer as the caller saw it. Unlock blocks while the desktop's password dialog is open.
void QVAuthorizationView::Private::toggle(bool pointerIsOver)
{
    const bool changed = m_bLocked ? q->unlock(true) : q->lock(true);
    if (changed) {
        // The animation ends on this picture; it draws on its own.
        m_nDeferredLockState =
            pointerIsOver ? pointerOverState(m_bLocked) : restingState(m_bLocked);
        return;
    }
    // A refused unlock clears the press; m_nLockState is left as it was, and only a repaint is
    // asked for.
    m_bPressed = false;
    q->update();
}

// Called from lock and unlock after m_bLocked is set, which is why `opening` is the negation of
// m_bLocked. With animate false it jumps to the resting picture, and finishLockChange(false) keeps
// that picture. With animate true the frames start from 0 when opening or 16 when closing,
// stepping by +1 or −1.
void QVAuthorizationView::Private::startLockChange(bool animate)
{
    // A change started during another replaces it.
    animation.stop();
    m_bChangingLockState = true;
    const bool opening = !m_bLocked;
    // The padlock's accessible description depends on whether it is locked, so it is announced as
    // changed as soon as the state flips.
    QAccessibleEvent changed(q, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);

    if (!animate) {
        m_nLockState = restingState(m_bLocked);
        finishLockChange(false);
        return;
    }
    // It ends on the picture of the new state, as the pointer stands now; a
    // click and the pointer handlers may choose again while it runs.
    m_nDeferredLockState = pointerOver ? pointerOverState(m_bLocked) : restingState(m_bLocked);
    m_nLockState = opening ? lockedState : unlockedState;
    step = opening ? 1 : -1;
    framesShown = 0;
    (opening ? openingSound : closingSound)->play();
    // The first frame is shown at once and the timer then gives one frame per tick. Opening: frame
    // 1 now, frames 2 to 15 on ticks 1 to 14, and finishLockChange on tick 15, which comes after
    // 15 × 20 = 300 ms.
    nextFrame();
    animation.start();
}

// Each call advances one frame until frameCount (15) frames have been shown; the next call ends
// the change. Closing starts at 16, so its frames run 15 down to 1.
void QVAuthorizationView::Private::nextFrame()
{
    if (framesShown == frameCount) {
        animation.stop();
        finishLockChange(true);
        return;
    }
    ++framesShown;
    setLockState(m_nLockState + step);
}

// An animated change ends on the deferred picture, which the pointer handlers may have changed
// while the frames ran. A change that was not animated keeps the resting picture that
// startLockChange already set.
void QVAuthorizationView::Private::finishLockChange(bool animated)
{
    m_bPressed = false;
    m_bChangingLockState = false;
    if (animated)
        m_nLockState = m_nDeferredLockState;
    q->update();
}

// The sound is a child of the view, so it is deleted with the view. Its object name lets the sound
// be found with findChild.
LockSound *QVAuthorizationView::Private::makeSound(const QString &name, bool opening)
{
    // Without a file the sound stays empty, and playing it is silence.
    auto *sound = new LockSound(PadlockArtwork::soundPath(opening), q);
    sound->setObjectName(name);
    return sound;
}

QFont QVAuthorizationView::Private::captionFont() const
{
    // Qt sets WA_SetFont only when setFont is given a font for this widget, so an inherited font
    // still leaves the caption in the medium system font.
    return q->testAttribute(Qt::WA_SetFont) ? q->font() : System::mediumFont();
}

QVAuthorizationView::QVAuthorizationView(QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(this))
{
    ControlAccessibility::install();
    d->animation.setInterval(frameMilliseconds);
    // Precise, so that no frame comes early.
    d->animation.setTimerType(Qt::PreciseTimer);
    // Each timeout shows the next frame. The timer repeats until nextFrame stops it after the last
    // frame.
    connect(&d->animation, &QTimer::timeout, this, [this] { d->nextFrame(); });
    setMinimumHeight(LockViewGeometry::minimumHeight);
    // Tracking lets moves with no button held reach mouseMoveEvent, which is how the hover picture
    // follows the pointer.
    setMouseTracking(true);
    // StrongFocus lets Tab reach the view, so keyPressEvent can click it with the press keys.
    setFocusPolicy(Qt::StrongFocus);
    // The sounds are made ahead, so that the first change does not wait for them.
    d->openingSound = d->makeSound(u"lockOpeningSound"_s, true);
    d->closingSound = d->makeSound(u"lockClosingSound"_s, false);
}

// The reference held goes with d.
QVAuthorizationView::~QVAuthorizationView() = default;

int QVAuthorizationView::minimumViewHeight()
{
    return LockViewGeometry::minimumHeight;
}

QVAuthorizationViewDelegate *QVAuthorizationView::delegate() const
{
    return d->m_Delegate;
}

void QVAuthorizationView::setDelegate(QVAuthorizationViewDelegate *delegate)
{
    d->m_Delegate = delegate;
}

QString QVAuthorizationView::caption() const
{
    return d->m_strCaption;
}

void QVAuthorizationView::setCaption(const QString &caption)
{
    d->m_strCaption = caption;
    // The size hint's width includes the caption's advance, so layouts must be told the hint
    // changed.
    updateGeometry();
    update();
}

qreal QVAuthorizationView::soundVolume() const
{
    // Only the opening sound is read, because setSoundVolume always gives both sounds the same
    // volume.
    return d->openingSound->volume();
}

void QVAuthorizationView::setSoundVolume(qreal volume)
{
    d->openingSound->setVolume(volume);
    d->closingSound->setVolume(volume);
}

bool QVAuthorizationView::isLocked() const
{
    return d->m_bLocked;
}

AuthorizationRef QVAuthorizationView::authorization() const
{
    return d->m_nAuthorizationRef.reference();
}

// The order is clear the state, free the reference, tell the delegate, emit, and then animate, so
// listeners see a locked view before any frame is drawn. On an already-locked view the delegate
// and signal still fire, and the closing animation plays again.
bool QVAuthorizationView::lock(bool animate)
{
    d->m_bLocked = true;
    d->m_nAuthorizationRef.reset();
    if (d->m_Delegate)
        d->m_Delegate->authorizationDidDeauthorize(this);
    Q_EMIT deauthorized();
    d->startLockChange(animate);
    return true;
}

// The reference is requested first, and nothing in the view changes until it proves usable.
bool QVAuthorizationView::unlock(bool animate)
{
    HeldRights asked = HeldRights::request(QString());
    // A refusal leaves the view as it was, with the reference it held.
    if (!asked.isUsable())
        return false;
    // Asked again while unlocked: the new reference replaces the old one,
    // which is freed.
    d->m_nAuthorizationRef = std::move(asked);
    d->m_bLocked = false;
    if (d->m_Delegate)
        d->m_Delegate->authorizationDidAuthorize(this);
    Q_EMIT authorized();
    d->startLockChange(animate);
    return true;
}

// PadlockArtwork reads each picture once and caches it, so calling this on every paint is cheap.
QImage QVAuthorizationView::lockImage() const
{
    return PadlockArtwork::image(d->m_nLockState);
}

int QVAuthorizationView::lockState() const
{
    return d->m_nLockState;
}

bool QVAuthorizationView::isChangingLockState() const
{
    return d->m_bChangingLockState;
}

// The width is the caption's start (48), the caption's advance and a right margin equal to the
// picture's inset (5). A caption 100 wide gives ceil(48 + 100 + 5) = 153 by 40.
QSize QVAuthorizationView::sizeHint() const
{
    const LockViewGeometry::Layout layout = LockViewGeometry::layout(minimumViewHeight());
    const qreal captionWidth =
        d->m_strCaption.isEmpty()
            ? 0.0
            : QFontMetricsF(d->captionFont()).horizontalAdvance(d->m_strCaption);
    return QSize(qCeil(layout.captionOrigin.x() + captionWidth + layout.imageOrigin.x()),
                 minimumViewHeight());
}

QSize QVAuthorizationView::minimumSizeHint() const
{
    const LockViewGeometry::Layout layout = LockViewGeometry::layout(minimumViewHeight());
    // The padlock's right edge (5 + 33 = 38) plus the same 5-point margin gives a minimum width of
    // 43.
    return QSize(qCeil(layout.clickArea.right() + layout.clickArea.left()), minimumViewHeight());
}

// The picture the animation ends on uses the pointer's last known position, so a Space press while
// the pointer rests on the padlock still ends on the under-the-pointer picture.
void QVAuthorizationView::click()
{
    if (d->m_bChangingLockState)
        return;
    d->toggle(d->pointerOver);
}

bool QVAuthorizationView::event(QEvent *event)
{
    // A tooltip the application sets takes precedence. Otherwise the padlock's own hint is shown,
    // and returning true keeps QWidget from handling the event again.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), ControlAccessibility::padlockHint(this), this);
        return true;
    }
    return QWidget::event(event);
}

void QVAuthorizationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());

    const qreal height = this->height();
    const QImage image = lockImage();
    const LockViewGeometry::Layout layout =
        LockViewGeometry::layout(height, image.deviceIndependentSize().height());
    if (!image.isNull()) {
        const QRectF imageRect = ViewGeometry::fromBottomLeft(
            QRectF(layout.imageOrigin, image.deviceIndependentSize()), height);
        painter.drawImage(imageRect.topLeft(), image);
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            // The focus frame is the picture's rectangle grown by one pixel on each side.
            option.rect = imageRect.toAlignedRect().adjusted(-1, -1, 1, 1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    if (!d->m_strCaption.isEmpty()) {
        // The caption's line stands on its origin.
        const QFont font = d->captionFont();
        const QPointF lineBottom = ViewGeometry::fromBottomLeft(layout.captionOrigin, height);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        // The baseline is raised by the font's descent so that the bottom of the line rests on the
        // caption origin, trunc(height − 33) above the bottom edge: 7 points at height 40.
        painter.drawText(lineBottom - QPointF(0.0, QFontMetricsF(font).descent()), d->m_strCaption);
    }
}

void QVAuthorizationView::mousePressEvent(QMouseEvent *event)
{
    // pointerOver is brought up to date before the press is handled, since mouseUp and toggle read
    // it.
    d->updatePointer(event->position());
    if (event->button() == Qt::LeftButton)
        d->mouseDown(event->position());
    QWidget::mousePressEvent(event);
}

void QVAuthorizationView::mouseMoveEvent(QMouseEvent *event)
{
    d->updatePointer(event->position());
    if (event->buttons() & Qt::LeftButton)
        d->mouseDragged(event->position());
    QWidget::mouseMoveEvent(event);
}

void QVAuthorizationView::mouseReleaseEvent(QMouseEvent *event)
{
    d->updatePointer(event->position());
    if (event->button() == Qt::LeftButton)
        d->mouseUp(event->position());
    QWidget::mouseReleaseEvent(event);
}

void QVAuthorizationView::enterEvent(QEnterEvent *event)
{
    d->updatePointer(event->position());
    QWidget::enterEvent(event);
}

void QVAuthorizationView::leaveEvent(QEvent *event)
{
    // Outside the view is outside the hover area.
    d->updatePointer(QPointF(-1.0, -1.0));
    QWidget::leaveEvent(event);
}

void QVAuthorizationView::keyPressEvent(QKeyEvent *event)
{
    if (!ControlAccessibility::isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The key is accepted either way, but auto-repeats are ignored, so holding the key down
    // toggles the lock only once.
    if (!event->isAutoRepeat())
        click();
}
