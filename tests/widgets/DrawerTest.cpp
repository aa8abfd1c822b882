// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVDrawer.h>
#include <Quarvel/System.h>

#include "WidgetPrinters.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tests a drawer that slides a message panel up against the bottom edge of its parent window,
// turns a named control's text red while the message is open, and closes itself after a delay. The
// fixture builds a 400 by 300 window holding two line edits and attaches one drawer to it. Each
// test names a target with setTargetControlInfo before calling displayText, then closes the drawer
// by hand or waits for its timer. The tests check the panel's size and geometry, the control's
// palette and drawn pixels, focus, the closed signal and timer edge cases.
const QColor red(0xFF, 0x00, 0x00);
const QColor black(0x00, 0x00, 0x00);
const QColor grey(0x80, 0x80, 0x80);

// Long enough to need two or more lines at the medium font within the 340 wide wrapping width of a
// 400 wide window.
const QString longText = u"The e-mail address is missing its domain. Please enter an address "
                         u"such as someone@example.com, so that the templates can be filled."_s;

// Shows `control` in `window`'s layout, its text large enough that its
// colour shows in whole pixels.
QWidget *showLarge(QWidget *control, QWidget *window)
{
    // 28 points gives glyphs thick enough that WidgetTestSupport::drawsColour can find whole
    // pixels of the text colour.
    QFont large = control->font();
    large.setPointSize(28);
    control->setFont(large);
    // Adding the control to the layout reparents it into the window, so window->layout() must
    // already exist.
    window->layout()->addWidget(control);
    control->show();
    return control;
}

// A window 400 wide with a few controls, and a drawer attached to it.
class DrawerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The 400 by 300 size sets the numbers the tests derive: a 340 wrapping width and a bottom
        // edge at row 299.
        window.resize(400, 300);
        // Made with the window as parent, the layout becomes the window's own layout, and each
        // control added to it is reparented into the window.
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(u"jane@example"_s);
        other = new QLineEdit(u"Jane Doe"_s);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        // If exposure fails, the ASSERT returns from SetUp before the drawer is made, so drawer
        // stays null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        drawer = new QVDrawer(&window);
    }

    QColor fieldColour(QWidget *control) const
    {
        // Reads the colour the palette holds for the active group, not what is drawn.
        return control->palette().color(QPalette::Active, QPalette::Text);
    }

    bool waitUntilClosed(int milliseconds = 3000)
    {
        // Polls isOpen and returns false if the drawer is still open after the given number of
        // milliseconds.
        return QTest::qWaitFor([this] { return !drawer->isOpen(); }, milliseconds);
    }

    QWidget window;
    QLineEdit *field = nullptr;
    QLineEdit *other = nullptr;
    QVDrawer *drawer = nullptr;
};

} // namespace

TEST_F(DrawerTest, ShowsAMessageAtTheWindowsBottomEdgeSizedToIt)
{
    EXPECT_EQ(drawer->autoHideDelay(), 8s);
    EXPECT_EQ(drawer->messageFont(), System::mediumFont());
    EXPECT_EQ(drawer->messageColor(), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(drawer->leadingOffset(), 15.0);
    EXPECT_EQ(drawer->trailingOffset(), 15.0);
    EXPECT_EQ(drawer->parentWindow(), &window);
    EXPECT_FALSE(drawer->isOpen());

    // One line: as wide as the text, as high as a line, + 3.
    const QString text = u"Please enter a name."_s;
    const QFontMetricsF metrics(System::mediumFont());
    const QSizeF size = drawer->sizeForText(text, System::mediumFont());
    EXPECT_NEAR(size.width(), metrics.horizontalAdvance(text), 1.0);
    EXPECT_NEAR(size.height(), metrics.height() + 3.0, 1.0);

    drawer->displayText(text);
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_EQ(drawer->text(), text);
    // The panel is the text's size plus 30 in width and 15 in height.
    EXPECT_EQ(drawer->contentSize(), QSizeF(size.width() + 30.0, size.height() + 15.0));
    QWidget *panel = drawer->contentView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(panel->size(), drawer->contentSize().toSize());
    // Equal minimum and maximum sizes show the panel has a fixed size and does not grow with the
    // window's layout.
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
    // It slides out from under the bottom edge, 15 in from the left end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->geometry().bottom() == 299; }));
    EXPECT_EQ(panel->x(), 15);
    EXPECT_TRUE(panel->isVisible());

    // It keeps to the edge when the window grows.
    window.resize(500, 350);
    // 349 is the last row of the new 350 high window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->geometry().bottom() == 349; }));

    drawer->close();
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }));
}

TEST_F(DrawerTest, LongMessagesWrapAtTheWindowsWidth)
{
    const QFont font = System::mediumFont();
    const QSizeF oneLine = drawer->sizeForText(u"x"_s, font);
    const QSizeF wrapped = drawer->sizeForText(longText, font);
    // 400 minus the leading and trailing offsets of 15 each and the 30 of padding gives 340.
    EXPECT_LE(wrapped.width(), 340.0);
    EXPECT_GT(wrapped.width(), 200.0);
    // Subtracting the 3 gives the height of one bare line, so this requires at least two lines
    // plus the 3.
    EXPECT_GE(wrapped.height(), 2 * (oneLine.height() - 3.0) + 3.0);

    // In a wider window the same text takes fewer lines.
    window.resize(900, 300);
    const QSizeF wider = drawer->sizeForText(longText, font);
    EXPECT_LT(wider.height(), wrapped.height());
    // 900 minus 60 gives 840.
    EXPECT_LE(wider.width(), 840.0);

    // A word wider than the window stands on a line of its own.
    window.resize(100, 300);
    const QSizeF word = drawer->sizeForText(u"Supercalifragilisticexpialidocious"_s, font);
    // 40 is the 100 wide window minus 60, so the word is not broken to fit.
    EXPECT_GT(word.width(), 40.0);
    // A word that cannot be broken still takes exactly one line.
    EXPECT_DOUBLE_EQ(word.height(), oneLine.height());

    // Offsets narrow the wrapping width.
    window.resize(400, 300);
    drawer->setLeadingOffset(100.0);
    // 400 minus 100, minus 15, minus 30 gives 255.
    EXPECT_LE(drawer->sizeForText(longText, font).width(), 255.0);
}

TEST_F(DrawerTest, TargetControlIsRedWhileShownAndBlackAfterwards)
{
    QPalette greyText = field->palette();
    greyText.setColor(QPalette::Text, grey);
    field->setPalette(greyText);
    QFont bold = field->font();
    bold.setBold(true);
    field->setFont(bold);
    // Bold type and right alignment are set so the test can show that the drawer changes only the
    // colour.
    field->setAlignment(Qt::AlignRight);

    drawer->setTargetControlInfo(field, field);
    EXPECT_EQ(fieldColour(field), grey);
    drawer->displayText(u"Please enter a whole e-mail address."_s);
    EXPECT_EQ(fieldColour(field), red);
    // The inactive group is checked too, so the text stays red when the window loses focus.
    EXPECT_EQ(field->palette().color(QPalette::Inactive, QPalette::Text), red);
    EXPECT_TRUE(field->font().bold());
    EXPECT_EQ(field->alignment(), Qt::AlignRight);
    // controlText gives the target's text.
    EXPECT_EQ(drawer->controlText(), u"jane@example"_s);

    // A second target: the first takes the palette's text colour, black in
    // this light theme (not grey), before the second is taken.
    drawer->setTargetControlInfo(other, other);
    EXPECT_EQ(fieldColour(field), black);
    EXPECT_EQ(fieldColour(other), black);
    drawer->displayText(u"Please enter a name."_s);
    EXPECT_EQ(fieldColour(other), red);
    EXPECT_EQ(fieldColour(field), black);

    drawer->close();
    EXPECT_EQ(fieldColour(other), black);
    // Closing forgets both the target and the responder, and controlText falls back to empty.
    EXPECT_EQ(drawer->targetControl(), nullptr);
    EXPECT_EQ(drawer->responder(), nullptr);
    EXPECT_EQ(drawer->controlText(), u""_s);
}

TEST_F(DrawerTest, EachKindOfControlShowsItsTextInRed)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        QString text;
    };
    const QList<Case> cases = {
        {"line edit", [] { return new QLineEdit(u"IIII"_s); }, u"IIII"_s},
        {"label", [] { return new QLabel(u"IIII"_s); }, u"IIII"_s},
        {"push button", [] { return new QPushButton(u"IIII"_s); }, u"IIII"_s},
        {"check box", [] { return new QCheckBox(u"IIII"_s); }, u"IIII"_s},
        {"text edit", [] { return new QTextEdit(u"IIII"_s); }, u"IIII"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The QPointer becomes null if the control is deleted elsewhere, so a later step cannot
        // use a freed control.
        QPointer<QWidget> control = showLarge(c.make(), &window);

        // A null responder leaves focus where it is.
        drawer->setTargetControlInfo(control, nullptr);
        EXPECT_EQ(drawer->controlText(), c.text);
        drawer->displayText(u"Wrong."_s);
        // As drawn, not only as set.
        EXPECT_TRUE(WidgetTestSupport::drawsColour(control, red));
        drawer->close();
        EXPECT_FALSE(WidgetTestSupport::drawsColour(control, red));
        EXPECT_TRUE(WidgetTestSupport::drawsColour(control, black));
        // Deleting the control also takes it out of the window's layout, ready for the next case.
        delete control;
    }

    // No control: the message shows and nothing is recoloured.
    const QColor before = fieldColour(field);
    drawer->setTargetControlInfo(nullptr, nullptr);
    EXPECT_EQ(drawer->controlText(), u""_s);
    drawer->displayText(u"Nothing to point at."_s);
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_EQ(fieldColour(field), before);
}

TEST_F(DrawerTest, ResponderGetsTheFocus)
{
    // Focus moves only inside an active window, so the test waits for activation before checking
    // hasFocus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // The target and the responder differ here: field is recoloured while other gets the focus.
    drawer->setTargetControlInfo(field, other);
    drawer->displayText(u"Please enter a name."_s);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(DrawerTest, ClosesItselfAfterTheDelay)
{
    QSignalSpy closed(drawer, &QVDrawer::closed);
    drawer->setAutoHideDelay(300ms);
    drawer->setTargetControlInfo(field, field);
    drawer->displayText(u"Please enter a whole e-mail address."_s);
    // 50 ms is well short of the 300 ms delay, so the drawer must still be open.
    QTest::qWait(50);
    EXPECT_TRUE(drawer->isOpen());
    ASSERT_TRUE(waitUntilClosed());
    // Only one closed signal is emitted when the drawer closes itself.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(fieldColour(field), black);
    EXPECT_EQ(drawer->targetControl(), nullptr);
}

TEST_F(DrawerTest, ANewMessageRestartsTheTimer)
{
    drawer->setAutoHideDelay(600ms);
    drawer->displayText(u"First."_s);
    QTest::qWait(400);
    drawer->displayText(longText);
    // More than one line plus the 15 of padding shows that the panel was resized for the second
    // message.
    EXPECT_GT(drawer->contentSize().height(),
              drawer->sizeForText(u"x"_s, drawer->messageFont()).height() + 15.0);
    QTest::qWait(400); // 800 ms after the first message, 400 after the second
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_TRUE(waitUntilClosed());
}

TEST_F(DrawerTest, TimerSurvivesAManualClose)
{
    QSignalSpy closed(drawer, &QVDrawer::closed);
    drawer->setAutoHideDelay(300ms);
    drawer->setTargetControlInfo(field, field);
    drawer->displayText(u"Please enter a whole e-mail address."_s);
    drawer->close();
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(fieldColour(field), black);
    // A close by hand emits closed once and restores the colour straight away.
    EXPECT_EQ(closed.count(), 1);

    // The pending timer still fires: it closes the closed drawer again, which
    // forgets a target named since.
    drawer->setTargetControlInfo(other, other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->targetControl() == nullptr; }, 3000));
    // The timer's late close emits no second closed signal, since the drawer is already closed.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(drawer->isOpen());
}

TEST_F(DrawerTest, AMessageAfterAManualCloseGetsItsOwnTimer)
{
    drawer->setAutoHideDelay(600ms);
    drawer->displayText(u"First."_s);
    drawer->close();
    QTest::qWait(400);
    drawer->displayText(u"Second."_s);
    // The first timer was due at 600 ms and the check comes at 800 ms; the drawer is still open
    // because of the second message.
    QTest::qWait(400); // the first message's timer would have fired by now
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_TRUE(waitUntilClosed());
}

TEST_F(DrawerTest, ANewDelayAppliesFromTheNextMessage)
{
    drawer->setAutoHideDelay(300ms);
    drawer->displayText(u"First."_s);
    // A change of delay while a message is open must not stretch that message's 300 ms.
    drawer->setAutoHideDelay(10s);
    ASSERT_TRUE(waitUntilClosed());

    drawer->displayText(u"Second."_s);
    QTest::qWait(500);
    EXPECT_TRUE(drawer->isOpen());
    // An integer delay is taken as seconds.
    drawer->setAutoHideDelay(2);
    EXPECT_EQ(drawer->autoHideDelay(), 2s);
}

// Coarse timers may fire up to 5 % early, and how early depends on where in
// the second they start: drawers started a tenth of a second apart cover
// the phases where rounding moves a coarse timer forward.
TEST_F(DrawerTest, NeverClosesBeforeItsDelay)
{
    // Ten drawers started 100 ms apart spread their start times over one whole second.
    constexpr auto delay = 2000ms;
    constexpr int count = 10;
    std::array<QElapsedTimer, count> clocks;
    QList<qint64> openFor;
    for (QElapsedTimer &clock : clocks) {
        auto *staggered = new QVDrawer(&window);
        staggered->setAutoHideDelay(delay);
        QObject::connect(staggered, &QVDrawer::closed, staggered,
                         [&clock, &openFor] { openFor.append(clock.elapsed()); });
        clock.start();
        staggered->displayText(u"Please enter a name."_s);
        QTest::qWait(100);
    }
    // All ten must close within 5 s, well past their 2 s delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openFor.size() == count; }, 5000));
    for (const qint64 milliseconds : openFor)
        EXPECT_GE(milliseconds, delay.count());
}

// One QTimer holds INT_MAX milliseconds; longer delays must neither wrap
// round (4294968 s is 704 ms modulo 2^32 ms) nor become negative intervals
// that never fire.
TEST_F(DrawerTest, ADelayBeyondOneTimerIsHonoured)
{
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; a
    // static list gives it somewhere to store the warnings.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings.append(text); });
    QList<QVDrawer *> drawers;
    for (const auto delay :
         {std::chrono::milliseconds(4294968s), std::chrono::milliseconds(2147484s),
          std::chrono::milliseconds::max()}) {
        auto *patient = new QVDrawer(&window);
        patient->setAutoHideDelay(delay);
        patient->displayText(u"Please enter a name."_s);
        drawers.append(patient);
    }
    // One second is longer than the 704 ms a wrapped delay would last.
    QTest::qWait(1000);
    qInstallMessageHandler(previous);
    for (QVDrawer *patient : drawers) {
        SCOPED_TRACE(patient->autoHideDelay().count());
        EXPECT_TRUE(patient->isOpen());
    }
    // Any warning logged while the timers were set, such as one about a bad interval, fails the
    // test.
    EXPECT_EQ(warnings, QStringList());
}

TEST_F(DrawerTest, WithoutAWindowNothingShows)
{
    // Made without a parent, the drawer has no window to show in.
    QVDrawer loose;
    QLineEdit control(u"x"_s);
    loose.setTargetControlInfo(&control, nullptr);
    loose.displayText(u"Nowhere to go."_s);
    EXPECT_FALSE(loose.isOpen());
    EXPECT_EQ(loose.contentView(), nullptr);
    // With nothing shown, the control keeps its colour.
    EXPECT_EQ(fieldColour(&control), black);

    // Attached later, it shows.
    loose.setParentWindow(other);
    // Given a child widget, the drawer uses that widget's top-level window.
    EXPECT_EQ(loose.parentWindow(), &window);
    loose.displayText(u"Now it shows."_s);
    EXPECT_TRUE(loose.isOpen());
    EXPECT_EQ(fieldColour(&control), red);
}

TEST_F(DrawerTest, ADrawerDestroyedWhileShowingLeavesTheControlBlack)
{
    drawer->setTargetControlInfo(field, field);
    drawer->displayText(u"Please enter a whole e-mail address."_s);
    QPointer<QWidget> panel = drawer->contentView();
    // After this delete, the fixture's drawer pointer is never used again in this test.
    delete drawer;
    EXPECT_EQ(fieldColour(field), black);
    // The panel lives in the window, yet it is destroyed along with the drawer.
    EXPECT_TRUE(panel.isNull());
}

// In a dark theme the control's text ends in the theme's own text colour for
// it, readable on the dark background, and not black; a grey text too.
TEST(DrawerInADarkTheme, TheControlEndsInThePalettesTextColour)
{
    // The theme object is kept for the whole test, so every control and palette below is made
    // while it is in force.
    const WidgetTestSupport::DarkTheme theme;
    const QPalette dark = WidgetTestSupport::DarkTheme::palette();
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        // Each kind of widget draws its text in a different palette role, and that role is the one
        // checked.
        QPalette::ColorRole role;
    };
    const QList<Case> cases = {
        {"line edit", [] { return new QLineEdit(u"IIII"_s); }, QPalette::Text},
        {"grey line edit",
         [] {
             auto *field = new QLineEdit(u"IIII"_s);
             QPalette greyText = field->palette();
             greyText.setColor(QPalette::Text, grey);
             field->setPalette(greyText);
             return field;
         },
         QPalette::Text},
        {"label", [] { return new QLabel(u"IIII"_s); }, QPalette::WindowText},
        {"push button", [] { return new QPushButton(u"IIII"_s); }, QPalette::ButtonText},
    };
    QWidget window;
    window.resize(400, 300);
    // Left unnamed, the layout is owned by the window; showLarge reaches it through
    // window->layout().
    new QVBoxLayout(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QVDrawer drawer(&window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> control = showLarge(c.make(), &window);
        // The colour this widget kind should draw once the red is gone.
        const QColor light = dark.color(QPalette::Active, c.role);

        drawer.setTargetControlInfo(control, nullptr);
        drawer.displayText(u"Wrong."_s);
        EXPECT_TRUE(WidgetTestSupport::drawsColour(control, red));
        drawer.close();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(control->palette().color(group, c.role), dark.color(group, c.role));
        EXPECT_FALSE(WidgetTestSupport::drawsColour(control, red));
        EXPECT_TRUE(WidgetTestSupport::drawsColour(control, light));
        delete control;
    }

    // A drawer that goes while showing leaves the same colour.
    QLineEdit field(u"IIII"_s);
    {
        // At the end of this block, gone is destroyed while its message is still open.
        QVDrawer gone(&window);
        gone.setTargetControlInfo(&field, nullptr);
        gone.displayText(u"Wrong."_s);
    }
    EXPECT_EQ(field.palette().color(QPalette::Active, QPalette::Text),
              dark.color(QPalette::Active, QPalette::Text));
}
