// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/Authorization.h>
#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVAuthorizationViewDelegate.h>
#include <Quarvel/TestAuthorizationBackend.h>

#include "ScopedEnvironment.h"
#include "TestSupport.h"
#include "WidgetPrinters.h"
#include <Quarvel/private/LockSound.h>
#include <Quarvel/private/PadlockArtwork.h>
#include <Quarvel/System.h>

#include <QAccessible>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Notes each message with what the view showed when it came.
class RecordingDelegate : public QVAuthorizationViewDelegate
{
public:
    // One snapshot per delegate call, taken inside the call, so a test can tell whether the view
    // had already changed its lock state, had begun animating, and still held a reference when the
    // delegate heard of it.
    struct Message
    {
        QString name;
        bool locked;
        bool changing;
        bool holdsReference;
    };
    // Kept in arrival order; unlockAtOnce clears it so a test counts only the messages its own
    // steps cause.
    QList<Message> messages;

    void authorizationDidAuthorize(QVAuthorizationView *view) override
    {
        // The reference is recorded only as present or absent, enough to check that it is set
        // before the authorize message is sent.
        messages.append({u"authorize"_s, view->isLocked(), view->isChangingLockState(),
                         view->authorization() != nullptr});
    }
    void authorizationDidDeauthorize(QVAuthorizationView *view) override
    {
        // Expected with no reference held, which shows the view drops its reference before the
        // deauthorize message is sent.
        messages.append({u"deauthorize"_s, view->isLocked(), view->isChangingLockState(),
                         view->authorization() != nullptr});
    }
};

// The view's parent: counts the presses that reach it.
class Parent : public QWidget
{
public:
    // A press from the view arrives here only through Qt's event propagation to the parent, so
    // this count shows which presses the view passes on.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        // Hands the event to QWidget's own handling, so counting changes nothing else.
        QWidget::mousePressEvent(event);
    }
};

// Points from the view's top-left. The padlock is drawn and hovered at (5, 5)
// to (38, 38); in a view 40 high it is clicked 3 points higher.
const QPoint onPadlock(20, 20);
const QPoint onCaption(150, 20);
// The click area in a 40-high view runs from 2 to 35. y = 3 is above the hover area, which starts
// at 5, but inside the click area.
const QPoint belowHoverInClickArea(20, 3);      // view 40 high
// y = 36 is inside the hover area, which ends at 38, but below the click area, which ends at 35.
const QPoint overPadlockBelowClickArea(20, 36); // view 40 high

// A view in a window, on the test backend.
class AuthorizationViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any view exists and answering Success, so a click unlocks without a dialog.
        backend = std::make_shared<TestAuthorizationBackend>();
        backend->setAnswer(Authorization::Success);
        Authorization::setBackend(backend);

        // The pointer starts far from the window, not over the padlock.
        QCursor::setPos(2000, 2000);
        // 43 high, so the view starts above its 40-point minimum; setHeight changes this per test.
        window.resize(320, 43);
        // Parented to the window, which deletes it unless a test deletes it first.
        view = new QVAuthorizationView(&window);
        view->setGeometry(0, 0, 320, 43);
        view->setCaption(u"Click the lock to make changes."_s);
        view->setDelegate(&delegate);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Looked up by object name; the first test asserts both lookups succeed, since the sound
        // tests would otherwise spy on null.
        openingSound = view->findChild<LockSound *>(u"lockOpeningSound"_s);
        closingSound = view->findChild<LockSound *>(u"lockClosingSound"_s);
    }

    // Clears the process-wide backend so no later test in the binary finds this fixture's backend
    // installed.
    void TearDown() override { Authorization::setBackend(nullptr); }

    void setHeight(int height)
    {
        // The view has no layout, so the window and the view are resized separately.
        window.resize(320, height);
        view->setGeometry(0, 0, 320, height);
    }

    // The picture states shown from now until the change ends, each once.
    QList<int> statesUntilSettled()
    {
        // Starts with the current picture, so the list shows the whole path from the state at the
        // call.
        QList<int> states = {view->lockState()};
        QElapsedTimer timer;
        timer.start();
        // Each turn handles at most one animation step, so no frame is missed.
        while (view->isChangingLockState() && timer.elapsed() < 3000) {
            // A value is appended only when it differs from the last one, so a frame held over
            // several turns is listed once. The 3000 ms bound ends a stuck animation instead of
            // hanging the test.
            QCoreApplication::processEvents();
            if (view->lockState() != states.last())
                states.append(view->lockState());
        }
        // The move to the settled picture can happen in the same turn that ends the change; the
        // loop then exits before recording it, so it is checked once more here.
        if (view->lockState() != states.last())
            states.append(view->lockState());
        return states;
    }

    void unlockAtOnce()
    {
        // Without animation, so the test starts unlocked at once; the authorize message this sends
        // is then cleared.
        ASSERT_TRUE(view->unlock(false));
        delegate.messages.clear();
    }

    std::shared_ptr<TestAuthorizationBackend> backend;
    Parent window;
    QVAuthorizationView *view = nullptr;
    RecordingDelegate delegate;
    LockSound *openingSound = nullptr;
    LockSound *closingSound = nullptr;
};

// Inclusive range that counts up or down, picked by comparing the ends: range(1, 15) gives 15
// values 1..15, range(15, 1) gives 15..1, and range(4, 4) gives just 4.
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int value = from; from <= to ? value <= to : value >= to; value += from <= to ? 1 : -1)
        values.append(value);
    return values;
}

} // namespace

TEST_F(AuthorizationViewTest, ANewViewIsLockedAndHoldsNothing)
{
    EXPECT_TRUE(view->isLocked());
    EXPECT_FALSE(view->isChangingLockState());
    EXPECT_EQ(view->lockState(), 0);
    EXPECT_EQ(view->authorization(), nullptr);
    // The locked picture is artwork state 0, at 33 by 33 device-independent points.
    EXPECT_EQ(view->lockImage(), PadlockArtwork::image(0));
    EXPECT_EQ(view->lockImage().deviceIndependentSize(), QSizeF(33, 33));
    EXPECT_EQ(QVAuthorizationView::minimumViewHeight(), 40);
    // The class's minimum height is applied to the widget itself.
    EXPECT_EQ(view->minimumHeight(), 40);
    EXPECT_EQ(view->caption(), u"Click the lock to make changes."_s);
    EXPECT_TRUE(backend->requests().isEmpty());
    ASSERT_NE(openingSound, nullptr);
    ASSERT_NE(closingSound, nullptr);
}

TEST_F(AuthorizationViewTest, PointerOverThePadlockLockedAndUnlocked)
{
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int whenLocked;
        int whenUnlocked;
    };
    // Each step runs twice, first locked and then unlocked. Locked shows 0 plain, -1 hovered and
    // -2 pressed; unlocked shows 16, 18 and 17.
    const QList<Step> steps = {
        {"over the caption", [&] { QTest::mouseMove(view, onCaption); }, 0, 16},
        {"enters", [&] { QTest::mouseMove(view, onPadlock); }, -1, 18},
        {"leaves", [&] { QTest::mouseMove(view, onCaption); }, 0, 16},
        {"press outside", [&] { QTest::mousePress(view, Qt::LeftButton, {}, onCaption); }, 0, 16},
        {"release outside", [&] { QTest::mouseRelease(view, Qt::LeftButton, {}, onCaption); }, 0,
         16},
        {"enters again", [&] { QTest::mouseMove(view, onPadlock); }, -1, 18},
        {"press", [&] { QTest::mousePress(view, Qt::LeftButton, {}, onPadlock); }, -2, 17},
        {"drag out", [&] { QTest::mouseMove(view, onCaption); }, -1, 18},
        {"drag back", [&] { QTest::mouseMove(view, onPadlock); }, -2, 17},
        {"release off the padlock",
         [&] { QTest::mouseRelease(view, Qt::LeftButton, {}, onCaption); }, 0, 16},
        {"enters after the press", [&] { QTest::mouseMove(view, onPadlock + QPoint(2, 2)); }, -1,
         18},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(view->lockState(), step.whenLocked);
    }
    // The release off the padlock ended the press without a click, so nothing was asked of the
    // backend.
    EXPECT_TRUE(view->isLocked());
    EXPECT_TRUE(backend->requests().isEmpty());

    unlockAtOnce();
    // An unlock without animation jumps straight to the plain open picture.
    ASSERT_EQ(view->lockState(), 16);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(view->lockState(), step.whenUnlocked);
    }
    // Still unlocked after the same steps: none of them completed a click.
    EXPECT_FALSE(view->isLocked());
}

TEST_F(AuthorizationViewTest, HoverAndClickAreasDifferInAShortView)
{
    // A 40-high view, where the click area sits 3 points above the hover area.
    setHeight(40);
    // Pointer over the padlock but below the click area: hovered, not pressed.
    QTest::mouseMove(view, overPadlockBelowClickArea);
    EXPECT_EQ(view->lockState(), -1);
    QTest::mousePress(view, Qt::LeftButton, {}, overPadlockBelowClickArea);
    // The press lands outside the click area, so the picture stays hovered rather than pressed.
    EXPECT_EQ(view->lockState(), -1);
    // Dragged into the click area above the hover area: pressed, and left the hover area.
    QTest::mouseMove(view, belowHoverInClickArea);
    // Pressed even though y = 3 lies outside the hover area: only the click area counts here.
    EXPECT_EQ(view->lockState(), -2);
    // Released there: the click area decides.
    QTest::mouseRelease(view, Qt::LeftButton, {}, belowHoverInClickArea);
    EXPECT_FALSE(view->isLocked());
    // Ends on the hovered open picture although the pointer is outside the hover area, as after
    // any click (see the test at 904).
    EXPECT_EQ(statesUntilSettled().last(), 18);
}

TEST_F(AuthorizationViewTest, AClickUnlocksTellingTheDelegateBeforeTheAnimation)
{
    QSignalSpy authorized(view, &QVAuthorizationView::authorized);
    QSignalSpy opening(openingSound, &LockSound::played);
    QSignalSpy closing(closingSound, &LockSound::played);

    QTest::mouseMove(view, onPadlock);
    QTest::mousePress(view, Qt::LeftButton, {}, onPadlock);
    ASSERT_EQ(view->lockState(), -2);
    // Started just before the release, so the elapsed time covers the whole animation.
    QElapsedTimer animation;
    animation.start();
    QTest::mouseRelease(view, Qt::LeftButton, {}, onPadlock);

    // The delegate is told during the release itself, before any event is processed.
    ASSERT_EQ(delegate.messages.size(), 1);
    EXPECT_EQ(delegate.messages.first().name, u"authorize"_s);
    EXPECT_FALSE(delegate.messages.first().locked);
    // Unlocked but not yet changing when told: the animation starts after the delegate hears.
    EXPECT_FALSE(delegate.messages.first().changing);
    EXPECT_TRUE(delegate.messages.first().holdsReference);
    EXPECT_EQ(authorized.count(), 1);
    EXPECT_EQ(backend->requests(), QStringList{QString()});
    // A click allows the backend to interact with the user.
    EXPECT_EQ(backend->interactionAllowed(), QList<bool>{true});
    EXPECT_FALSE(view->isLocked());
    EXPECT_NE(view->authorization(), nullptr);
    EXPECT_TRUE(view->isChangingLockState());
    EXPECT_EQ(opening.count(), 1);
    EXPECT_EQ(closing.count(), 0);

    // Frames 1 to 15, then the pointer-over picture.
    QList<int> expected = range(1, 15);
    expected.append(18);
    EXPECT_EQ(statesUntilSettled(), expected);
    // 15 frames at about 20 ms each, with 5 ms slack: at least 295 ms.
    EXPECT_GE(animation.elapsed(), 15 * 20 - 5);
    EXPECT_FALSE(view->isChangingLockState());

    // Pressed no more: leaving shows the plain unlocked padlock.
    QTest::mouseMove(view, onCaption);
    // The press is over, so leaving shows the plain unlocked picture 16, not the pressed one.
    EXPECT_EQ(view->lockState(), 16);
}

TEST_F(AuthorizationViewTest, AClickOnTheOpenPadlockLocks)
{
    unlockAtOnce();
    QSignalSpy deauthorized(view, &QVAuthorizationView::deauthorized);
    QSignalSpy closing(closingSound, &LockSound::played);
    AuthorizationRef held = view->authorization();
    ASSERT_NE(held, nullptr);

    QTest::mouseMove(view, onPadlock);
    QTest::mouseClick(view, Qt::LeftButton, {}, onPadlock);
    EXPECT_TRUE(view->isLocked());
    EXPECT_EQ(view->authorization(), nullptr);
    // Locking frees the reference the view held.
    EXPECT_EQ(backend->releases(), 1);
    ASSERT_EQ(delegate.messages.size(), 1);
    EXPECT_EQ(delegate.messages.first().name, u"deauthorize"_s);
    EXPECT_TRUE(delegate.messages.first().locked);
    EXPECT_FALSE(delegate.messages.first().holdsReference);
    EXPECT_EQ(deauthorized.count(), 1);
    EXPECT_EQ(closing.count(), 1);

    QList<int> expected = range(15, 1);
    expected.append(-1);
    // Closes through frames 15..1, then the hovered locked picture, since the pointer is still
    // over the padlock.
    EXPECT_EQ(statesUntilSettled(), expected);
}

TEST_F(AuthorizationViewTest, ARefusedUnlockChangesNothing)
{
    backend->setAnswer(Authorization::Canceled);
    QSignalSpy authorized(view, &QVAuthorizationView::authorized);
    QSignalSpy opening(openingSound, &LockSound::played);

    QTest::mouseMove(view, onPadlock);
    QTest::mousePress(view, Qt::LeftButton, {}, onPadlock);
    QTest::mouseRelease(view, Qt::LeftButton, {}, onPadlock);
    // Asked once even though the answer is a refusal.
    EXPECT_EQ(backend->requests().size(), 1);
    EXPECT_TRUE(view->isLocked());
    EXPECT_FALSE(view->isChangingLockState());
    EXPECT_EQ(view->authorization(), nullptr);
    EXPECT_EQ(backend->releases(), 1); // the refused reference was freed
    EXPECT_TRUE(delegate.messages.isEmpty());
    EXPECT_EQ(authorized.count(), 0);
    EXPECT_EQ(opening.count(), 0);
    // The picture stays pressed until the pointer next leaves or enters;
    // the press is over, so leaving shows the plain padlock.
    EXPECT_EQ(view->lockState(), -2);
    QTest::mouseMove(view, onCaption);
    EXPECT_EQ(view->lockState(), 0);

    // An animated unlock that is refused returns false and starts no animation.
    EXPECT_FALSE(view->unlock(true));
    EXPECT_FALSE(view->isChangingLockState());
}

TEST_F(AuthorizationViewTest, ARefusalWhileUnlockedKeepsTheReferenceHeld)
{
    unlockAtOnce();
    AuthorizationRef held = view->authorization();
    backend->setAnswer(Authorization::Denied);
    // Refused while unlocked: the view stays unlocked and keeps the same reference.
    EXPECT_FALSE(view->unlock(true));
    EXPECT_FALSE(view->isLocked());
    EXPECT_EQ(view->authorization(), held);

    // Granted again: the new reference replaces the old one, which is freed.
    backend->setAnswer(Authorization::Success);
    // Baseline, so only the release that this unlock causes is counted.
    const int releases = backend->releases();
    EXPECT_TRUE(view->unlock(false));
    EXPECT_NE(view->authorization(), nullptr);
    EXPECT_EQ(backend->releases(), releases + 1);
    // One authorize message, for the second grant; the first was cleared by unlockAtOnce.
    EXPECT_EQ(delegate.messages.size(), 1);
}

TEST_F(AuthorizationViewTest, WithoutAnimationThePictureChangesAtOnceSilently)
{
    QSignalSpy opening(openingSound, &LockSound::played);
    QSignalSpy closing(closingSound, &LockSound::played);
    EXPECT_TRUE(view->unlock(false));
    EXPECT_EQ(view->lockState(), 16);
    EXPECT_EQ(view->lockImage(), PadlockArtwork::image(16));
    EXPECT_FALSE(view->isChangingLockState());
    EXPECT_TRUE(view->lock(false));
    EXPECT_EQ(view->lockState(), 0);
    EXPECT_FALSE(view->isChangingLockState());
    EXPECT_EQ(opening.count(), 0);
    EXPECT_EQ(closing.count(), 0);
    // Both changes still tell the delegate, though no sound plays and no frame is animated.
    ASSERT_EQ(delegate.messages.size(), 2);
    EXPECT_EQ(delegate.messages.at(0).name, u"authorize"_s);
    EXPECT_EQ(delegate.messages.at(1).name, u"deauthorize"_s);
}

TEST_F(AuthorizationViewTest, LockingALockedViewTellsTheDelegateAgain)
{
    EXPECT_TRUE(view->lock(true));
    // Even with nothing to change, the delegate hears a deauthorize message.
    ASSERT_EQ(delegate.messages.size(), 1);
    EXPECT_EQ(delegate.messages.first().name, u"deauthorize"_s);
    // Called by the application, with the pointer elsewhere: it ends on the
    // plain locked padlock.
    QList<int> expected = range(15, 1);
    expected.append(0);
    EXPECT_EQ(statesUntilSettled(), expected);
    // Locking asks nothing of the backend.
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(AuthorizationViewTest, AChangeTheApplicationAsksForEndsOnTheNewStatesPicture)
{
    ASSERT_TRUE(view->unlock(true));
    // Asked for by the application with the pointer away, the unlock ends on the plain open
    // picture 16.
    EXPECT_EQ(statesUntilSettled().last(), 16);

    // A click leaves the pointer-over picture; after the pointer goes, the
    // next change the application asks for does not end on it.
    QTest::mouseMove(view, onPadlock);
    QTest::mouseClick(view, Qt::LeftButton, {}, onPadlock);
    // The click locks and ends on the hovered locked picture -1.
    EXPECT_EQ(statesUntilSettled().last(), -1);
    QTest::mouseMove(view, onCaption);
    ASSERT_TRUE(view->unlock(true));
    EXPECT_EQ(statesUntilSettled().last(), 16);

    // With the pointer over the padlock, it ends under the pointer.
    QTest::mouseMove(view, onPadlock);
    ASSERT_TRUE(view->lock(true));
    EXPECT_EQ(statesUntilSettled().last(), -1);
}

TEST_F(AuthorizationViewTest, PointerMovesDuringTheAnimationChooseItsLastPicture)
{
    QTest::mouseMove(view, onPadlock);
    QTest::mouseClick(view, Qt::LeftButton, {}, onPadlock);
    ASSERT_TRUE(view->isChangingLockState());
    // Leaving records the plain picture without changing the frame shown.
    const int frame = view->lockState();
    QTest::mouseMove(view, onCaption);
    EXPECT_EQ(view->lockState(), frame);
    // The leave during the opening decided the end: the plain open picture.
    EXPECT_EQ(statesUntilSettled().last(), 16);

    // Entering while the padlock closes ends it on the pointer-over picture.
    QTest::mouseMove(view, onPadlock);
    QTest::mouseClick(view, Qt::LeftButton, {}, onPadlock);
    ASSERT_TRUE(view->isChangingLockState());
    // Leaving then entering while it closes: the last move decides, and it ends hovered.
    QTest::mouseMove(view, onCaption);
    QTest::mouseMove(view, onPadlock);
    EXPECT_EQ(statesUntilSettled().last(), -1);
    EXPECT_TRUE(view->isLocked());
}

TEST_F(AuthorizationViewTest, ClicksDuringTheAnimationAreIgnoredButPassedOn)
{
    QTest::mouseMove(view, onPadlock);
    QTest::mouseClick(view, Qt::LeftButton, {}, onPadlock);
    // Even the press that starts the unlock is passed on to the parent.
    EXPECT_EQ(window.presses, 1);
    ASSERT_TRUE(view->isChangingLockState());

    const int frame = view->lockState();
    // A press during the animation leaves the frame alone.
    QTest::mousePress(view, Qt::LeftButton, {}, onPadlock);
    EXPECT_EQ(view->lockState(), frame);
    QTest::mouseMove(view, onCaption);
    QTest::mouseMove(view, onPadlock);
    QTest::mouseRelease(view, Qt::LeftButton, {}, onPadlock);
    // The ignored press also reaches the parent, bringing the count to two.
    EXPECT_EQ(window.presses, 2);
    EXPECT_EQ(backend->requests().size(), 1);
    EXPECT_EQ(delegate.messages.size(), 1);
    // Only the first click counted, and the pointer is over the padlock, so it ends on the hovered
    // open picture 18.
    EXPECT_EQ(statesUntilSettled().last(), 18);
    EXPECT_FALSE(view->isLocked());
}

TEST_F(AuthorizationViewTest, KeyboardReachesAndClicksThePadlock)
{
    auto *field = new QLineEdit(&window);
    field->setGeometry(0, 0, 10, 10);
    field->show();
    // Keyboard focus needs an active window, hence the wait.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Tab from the field lands on the view, so the view takes tab focus.
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());

    // Space acts as a click and starts an animated unlock.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(view->isLocked());
    EXPECT_TRUE(view->isChangingLockState());
    QTest::keyClick(view, Qt::Key_Return); // ignored while changing
    // The pointer is elsewhere: the plain unlocked padlock.
    EXPECT_EQ(statesUntilSettled().last(), 16);
    EXPECT_FALSE(view->isLocked());

    // Enter from the keypad locks as well.
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(view->isLocked());
    EXPECT_EQ(statesUntilSettled().last(), 0);
    // Only the unlock asked the backend; locking does not.
    EXPECT_EQ(backend->requests().size(), 1);
}

TEST_F(AuthorizationViewTest, AssistiveTechnologiesSeeAButtonThatCanBePressed)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The caption is the button's accessible name.
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Click the lock to make changes."_s);
    // The description follows the lock state: Locked, then Unlocked after the press.
    EXPECT_EQ(accessible->text(QAccessible::Description), u"Locked"_s);
    EXPECT_TRUE(accessible->state().focusable);

    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press action unlocks as a click does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(view->isLocked());
    EXPECT_EQ(accessible->text(QAccessible::Description), u"Unlocked"_s);

    view->setCaption(QString());
    // With no caption, the name falls back to "Padlock".
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Padlock"_s);
}

TEST_F(AuthorizationViewTest, TheReferenceIsFreedWhenTheViewGoes)
{
    unlockAtOnce();
    // Unlocking directly took a reference and freed none.
    EXPECT_EQ(backend->releases(), 0);
    // Deleting the view removes it from the window, so the window does not delete it again at
    // teardown.
    delete view;
    EXPECT_EQ(backend->releases(), 1);
}

TEST_F(AuthorizationViewTest, PadlockAndCaptionAreDrawnBelowTheTopEdge)
{
    const QColor background = view->palette().color(QPalette::Window);
    // The padlock's picture over the background, as it should show.
    QImage padlock(33, 33, QImage::Format_RGB32);
    padlock.fill(background);
    QPainter painter(&padlock);
    painter.drawImage(QPointF(0, 0), view->lockImage());
    painter.end();

    // The heights 40, 43 and 61 all put the padlock at (5, 5): it is placed from the top edge, not
    // centred vertically.
    for (const int height : {40, 43, 61}) {
        SCOPED_TRACE(height);
        setHeight(height);
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.copy(5, 5, 33, 33), padlock);
        // Everything else drawn is the caption, right of the padlock, on a
        // line whose bottom is 33 below the top edge.
        QRect caption;
        // Bounding box of every pixel outside the padlock square that differs from the background.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!QRect(5, 5, 33, 33).contains(x, y) && image.pixelColor(x, y) != background)
                    caption |= QRect(x, y, 1, 1);
            }
        }
        // 48 is 10 points past the padlock's right edge at 38.
        EXPECT_GE(caption.left(), 48);
        EXPECT_LE(caption.bottom(), 33);
        // The caption fits in one line of the medium font whose bottom is at 33.
        EXPECT_GE(caption.top(), 33 - QFontMetrics(System::mediumFont()).height());
        // Wider than 100, so the caption was actually drawn.
        EXPECT_GT(caption.width(), 100);
    }

    // Without a caption only the padlock is drawn.
    view->setCaption(QString());
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(background);
    // The whole grab must equal the background with only the padlock at (5, 5).
    QPainter(&expected).drawImage(QPoint(5, 5), padlock);
    EXPECT_EQ(image, expected);
}

TEST(AuthorizationViewOnTheAutomaticBackend, AsRootTheViewUnlocksWithAUsableReference)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a desktop user would be asked through the system's dialog";
    // A null backend selects the automatic one.
    Authorization::setBackend(nullptr);
    QVAuthorizationView view;
    ASSERT_TRUE(view.unlock(false));
    qint64 pid = 0;
    // The reference must let the program actually run with privileges; /bin/true exits 0 and does
    // nothing else.
    ASSERT_EQ(Authorization::executeWithPrivileges(view.authorization(), u"/bin/true"_s, {}, &pid),
              Authorization::Success);
    int status = -1;
    // Reaps the child through its reported pid, then checks that it exited normally with status 0.
    ASSERT_EQ(waitpid(pid_t(pid), &status, 0), pid_t(pid));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(view.lock(false));
    EXPECT_EQ(view.authorization(), nullptr);
}

TEST(PadlockArtwork, EveryStateHasAPictureOfItsOwn)
{
    QList<QImage> pictures;
    for (int state = PadlockArtwork::firstState; state <= PadlockArtwork::lastState; ++state) {
        SCOPED_TRACE(state);
        const QImage picture = PadlockArtwork::image(state);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(33, 33));
        // Each picture must differ from every earlier one.
        EXPECT_FALSE(pictures.contains(picture));
        pictures.append(picture);
    }
    EXPECT_EQ(pictures.size(), 21);
    // -3 and 19 lie one past each end of the -2 to 18 states the view tests show, and both return
    // null images.
    EXPECT_TRUE(PadlockArtwork::image(-3).isNull());
    EXPECT_TRUE(PadlockArtwork::image(19).isNull());
    // The name carries the frame number padded to two digits.
    EXPECT_EQ(PadlockArtwork::imageName(7), u"opening-07"_s);
}

TEST(PadlockArtwork, TheSoundsAreShortPcmWaveFiles)
{
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening);
        const QString path = PadlockArtwork::soundPath(opening);
        ASSERT_FALSE(path.isNull());
        // Made with no parent, so it is only loaded, never played.
        const LockSound sound(path, nullptr);
        ASSERT_TRUE(sound.isLoaded());
        EXPECT_EQ(sound.format().sampleRate(), 44100);
        EXPECT_EQ(sound.format().channelCount(), 1);
        // Every sound must be mono 16-bit PCM at 44.1 kHz.
        EXPECT_EQ(sound.format().sampleFormat(), QAudioFormat::Int16);
        // The whole file but its 44-byte header.
        EXPECT_EQ(sound.samples().size(), QFileInfo(path).size() - 44);
    }
}

namespace {

// A wave file's bytes: the RIFF header, then `chunks` as they stand.
QByteArray wave(const QByteArray &chunks)
{
    QByteArray bytes = "RIFF";
    const quint32 length = quint32(4 + chunks.size());
    // The 32-bit length is copied as it lies in memory. It counts "WAVE" plus the chunks, so 20
    // bytes of chunks give 24.
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    return bytes + "WAVE" + chunks;
}

QByteArray chunk(const QByteArray &name, const QByteArray &contents, qint64 declared = -1)
{
    // `declared` lets a case claim a length the contents do not have; otherwise the real size is
    // used.
    const quint32 length = quint32(declared < 0 ? contents.size() : declared);
    QByteArray bytes = name;
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    bytes += contents;
    // An odd-sized chunk gets a zero pad byte that its length does not count, so "abc" becomes 4 +
    // 4 + 3 + 1 = 12 bytes.
    if (contents.size() % 2)
        bytes += '\0';
    return bytes;
}

// "fmt " contents: PCM (or `encoding`), `channels`, 8000 Hz, `bits` per sample.
QByteArray formatChunk(quint16 channels = 1, quint16 bits = 16, quint16 encoding = 1)
{
    // Six fields of 2 + 2 + 4 + 4 + 2 + 2 bytes fill exactly the 16 bytes copied. Two channels at
    // 16 bits give a byte rate of 8000 * 2 * 16 / 8 = 32000 and a block of 4.
    struct
    {
        quint16 encoding, channels;
        quint32 rate, byteRate;
        quint16 blockAlign, bits;
    } fields{encoding, channels, 8000, 8000u * channels * bits / 8, quint16(channels * bits / 8),
             bits};
    return chunk("fmt ", QByteArray(reinterpret_cast<const char *>(&fields), 16));
}

} // namespace

TEST(LockSound, ReadsPcmWaveAndRefusesTheRest)
{
    // Six bytes of frames: 3 frames of 16-bit mono, 6 frames of 8-bit, or 1 whole frame plus 2
    // stray bytes of 16-bit stereo.
    const QByteArray frames("\x01\x02\x03\x04\x05\x06", 6);
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray samples; // empty: refused
    };
    // For stereo 16-bit the block is 4 bytes, so 6 bytes of data keep one 4-byte frame and drop
    // the other 2. "not RIFF" keeps everything but the first four bytes.
    const Case cases[] = {
        {"16-bit mono", wave(formatChunk() + chunk("data", frames)), frames},
        {"an odd chunk before the format is skipped with its pad byte",
         wave(chunk("LIST", "abc") + formatChunk() + chunk("data", frames)), frames},
        {"a broken last frame is left out", wave(formatChunk(2) + chunk("data", frames)),
         frames.left(4)},
        {"8-bit", wave(formatChunk(1, 8) + chunk("data", frames)), frames},
        {"empty file", QByteArray(), {}},
        {"not RIFF", QByteArray("RIFX") + wave(formatChunk()).mid(4), {}},
        {"no data chunk", wave(formatChunk()), {}},
        {"data before the format", wave(chunk("data", frames) + formatChunk()), {}},
        {"floating point", wave(formatChunk(1, 32, 3) + chunk("data", frames)), {}},
        {"24-bit", wave(formatChunk(1, 24) + chunk("data", frames)), {}},
        {"no channels", wave(formatChunk(0) + chunk("data", frames)), {}},
        {"data longer than the file", wave(formatChunk() + chunk("data", frames, 0xFFFFFFF0)), {}},
        {"format cut short", wave(chunk("fmt ", "\x01\x00\x01\x00")), {}},
        {"empty data", wave(formatChunk() + chunk("data", QByteArray())), {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        QAudioFormat format;
        QByteArray samples;
        // readWave must succeed exactly when the case expects samples, and then give those
        // samples.
        EXPECT_EQ(LockSound::readWave(test.bytes, &format, &samples), !test.samples.isEmpty());
        if (!test.samples.isEmpty())
            EXPECT_EQ(samples, test.samples);
    }
}

TEST(LockSound, AnUnreadableSoundIsSilence)
{
    LockSound missing(u"/nonexistent/lock-opening.wav"_s, nullptr);
    EXPECT_FALSE(missing.isLoaded());
    QSignalSpy played(&missing, &LockSound::played);
    // Even an unloaded sound reports that it played, so callers never wait on a sound that cannot
    // sound.
    missing.play();
    EXPECT_EQ(played.count(), 1);
}

// Qt's QSoundEffect reads its file on a thread of its sample cache, and a
// process that ends while that thread reads deadlocks at exit. Making a view
// reads its sounds at once and starts no thread.
TEST(LockSound, MakingAViewStartsNoThread)
{
    const auto threads = [] {
        // Each entry in /proc/self/task is one thread of this process.
        return QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = threads();
    // Building a view must load its sounds without adding a thread.
    const QVAuthorizationView view;
    EXPECT_EQ(threads(), before);
    // Both sounds are already loaded once construction returns.
    EXPECT_TRUE(view.findChild<LockSound *>(u"lockOpeningSound"_s)->isLoaded());
    EXPECT_TRUE(view.findChild<LockSound *>(u"lockClosingSound"_s)->isLoaded());
}

TEST(LockSound, TheViewSetsTheVolumeOfBothSounds)
{
    QVAuthorizationView view;
    // Both sounds start at full volume.
    EXPECT_EQ(view.soundVolume(), 1.0);
    view.setSoundVolume(0.25);
    EXPECT_EQ(view.soundVolume(), 0.25);
    // The view's volume is passed on to every LockSound child.
    for (const LockSound *sound : view.findChildren<LockSound *>())
        EXPECT_EQ(sound->volume(), 0.25);
    view.setSoundVolume(7.0);
    // Setting 7.0 leaves the view's volume at 1.0.
    EXPECT_EQ(view.soundVolume(), 1.0);
}

// Qt Multimedia complains on stderr when no sound server answers its first
// look for devices; the sounds ask for devices only where a server may be.
TEST(LockSound, LooksForDevicesOnlyWhereASoundServerMayAnswer)
{
    // Looks for a default-server line in PulseAudio's system client.conf and its drop-in files, or
    // for the system socket /run/pulse/native.
    const auto systemWide = [] {
        QStringList files = {u"/etc/pulse/client.conf"_s};
        const QDir drops(u"/etc/pulse/client.conf.d"_s);
        for (const QString &name : drops.entryList({u"*.conf"_s}, QDir::Files))
            files.append(drops.filePath(name));
        for (const QString &path : files) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("\ndefault-server"))
                return true;
        }
        return QFileInfo::exists(u"/run/pulse/native"_s);
    };
    // There the check below would answer yes whatever the test sets up, so the test cannot run.
    if (systemWide())
        GTEST_SKIP() << "this machine names a system-wide sound server";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Runtime and configuration point into the temporary home, so only the files the test makes
    // count.
    TestSupport::ScopedEnvironment environment;
    environment.unset("PULSE_SERVER");
    environment.set("XDG_RUNTIME_DIR", home.filePath(u"runtime"_s));
    environment.set("XDG_CONFIG_HOME", home.filePath(u"config"_s));
    ASSERT_TRUE(QDir(home.path()).mkpath(u"runtime/pulse"_s));
    ASSERT_TRUE(QDir(home.path()).mkpath(u"config/pulse"_s));
    // Empty runtime and configuration folders, with no server named anywhere: no server may
    // answer.
    EXPECT_FALSE(LockSound::soundServerMayAnswer());

    // A file that is not a socket is no server.
    const QString socketPath = home.filePath(u"runtime/pulse/native"_s);
    {
        // An empty regular file at the socket's path, closed when this block ends.
        QFile plain(socketPath);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(LockSound::soundServerMayAnswer());
    ASSERT_TRUE(QFile::remove(socketPath));

    // The session's server listens on its socket.
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    // Strictly shorter than sun_path, so the zeroed address keeps a terminating zero after the
    // copied name.
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    // A listening Unix socket at runtime/pulse/native counts as a server that may answer.
    EXPECT_TRUE(LockSound::soundServerMayAnswer());
    ::close(server);
    ASSERT_TRUE(QFile::remove(socketPath));
    // Closed and removed, the socket no longer counts.
    EXPECT_FALSE(LockSound::soundServerMayAnswer());

    // A server named by the environment or the user's configuration.
    environment.set("PULSE_SERVER", u"tcp:sound.example:4713"_s);
    // Naming a server in PULSE_SERVER is enough.
    EXPECT_TRUE(LockSound::soundServerMayAnswer());
    environment.unset("PULSE_SERVER");
    TestSupport::writeAll(home.filePath(u"config/pulse/client.conf"_s),
                          "; a comment\ndefault-server = tcp:sound.example\n");
    // An uncommented default-server line in the user's client.conf is enough too.
    EXPECT_TRUE(LockSound::soundServerMayAnswer());
    TestSupport::writeAll(home.filePath(u"config/pulse/client.conf"_s),
                          "; default-server = tcp:sound.example\nautospawn = no\n");
    // A default-server line behind a comment mark does not count.
    EXPECT_FALSE(LockSound::soundServerMayAnswer());
}

// The padlock opened and closed with its sounds, on a machine whose session
// has no sound server: the sounds are silence, and stderr stays empty (Qt
// Multimedia is not asked, so it has nothing to complain about).
TEST_F(AuthorizationViewTest, WithoutASoundServerTheSoundsWriteNothing)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TestSupport::ScopedEnvironment environment;
    environment.unset("PULSE_SERVER");
    // An empty runtime folder with PULSE_SERVER unset, so the session offers no server.
    environment.set("XDG_RUNTIME_DIR", runtime.path());
    if (LockSound::soundServerMayAnswer())
        GTEST_SKIP() << "this machine names a system-wide sound server";

    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Flushed first, so output buffered before the redirect is not captured.
    std::fflush(stderr);
    // Kept so stderr can be put back afterwards.
    const int savedError = ::dup(STDERR_FILENO);
    ASSERT_GE(savedError, 0);
    // From here on, anything written to stderr lands in the temporary file.
    ASSERT_GE(::dup2(captured.handle(), STDERR_FILENO), 0);
    QSignalSpy opening(openingSound, &LockSound::played);
    QSignalSpy closing(closingSound, &LockSound::played);
    // One click opens and the next closes, each left to settle, so both sounds are asked to play.
    view->click();
    statesUntilSettled();
    view->click();
    statesUntilSettled();
    // Flushed again, so buffered output reaches the file before stderr is put back.
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);

    // Each sound still reports once that it played, though nothing can be heard.
    EXPECT_EQ(opening.count(), 1);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(view->isLocked());
    // The descriptor shares the file's offset with stderr's, now at its end.
    ASSERT_TRUE(captured.seek(0));
    EXPECT_EQ(captured.readAll(), QByteArray());
}
