// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVHyperlink.h>

#include "WidgetPrinters.h"
#include "WidgetTestSupport.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The link's default unvisited and visited colours, compared with the palette's WindowText role
// and with drawn pixels.
const QColor blue(0x00, 0x00, 0xFF);
const QColor brown(0x99, 0x66, 0x33);

// Receives the link's action and notes what the link looked like then.
class ActionReceiver : public QObject
{
    Q_OBJECT
public:
    // A QPointer becomes null when the link is deleted, which lets AnActionMayDeleteTheLink see
    // the deletion.
    QPointer<QVHyperlink> link;
    int calls = 0;
    // Recorded at call time to show that the link is already visited and brown when its action
    // runs.
    bool visitedWhenCalled = false;
    QColor colourWhenCalled;
    bool deleteLink = false;

    // Invokable so that setAction can name it as a string and have it found through the
    // meta-object system.
    Q_INVOKABLE void openTemplates()
    {
        ++calls;
        // This dereferences link without a null check, so every test that uses this receiver sets
        // link first.
        visitedWhenCalled = link->isVisited();
        colourWhenCalled = link->palette().color(QPalette::WindowText);
        if (deleteLink)
            delete link;
    }
};

QColor textColour(const QVHyperlink &link)
{
    return link.palette().color(QPalette::WindowText);
}

} // namespace

TEST(Hyperlink, StartsBlueUnderlinedWithAPointingHand)
{
    QVHyperlink link(u"Templates <b>online</b>"_s);
    link.resize(200, 30);
    EXPECT_FALSE(link.isVisited());
    EXPECT_EQ(textColour(link), blue);
    EXPECT_TRUE(link.font().underline());
    // The markup stays literal text.
    EXPECT_EQ(link.textFormat(), Qt::PlainText);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.focusPolicy(), Qt::StrongFocus);
    // Checks the rendered pixels, not just the palette.
    EXPECT_TRUE(WidgetTestSupport::drawsColour(&link, blue));

    // Empty, it is still a link over its whole area.
    QVHyperlink empty;
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_EQ(textColour(empty), blue);
    // An empty link keeps the blue colour and the pointing hand.
    EXPECT_EQ(empty.cursor().shape(), Qt::PointingHandCursor);
}

TEST(Hyperlink, PressMarksVisitedThenSendsTheActionEveryTime)
{
    QVHyperlink link(u"Templates"_s);
    link.resize(200, 30);
    ActionReceiver receiver;
    receiver.link = &link;
    link.setAction("openTemplates", &receiver);
    QSignalSpy clicked(&link, &QVHyperlink::clicked);

    // The release alone sends nothing; the press does, already brown.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(receiver.calls, 0);
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_TRUE(receiver.visitedWhenCalled);
    // Brown at call time proves the visited look is applied before the action is sent.
    EXPECT_EQ(receiver.colourWhenCalled, brown);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(10, 10));

    // A click is a press and a release; only the press counts, giving the second call.
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(receiver.calls, 2);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_TRUE(link.isVisited());
    EXPECT_EQ(textColour(link), brown);
    EXPECT_TRUE(WidgetTestSupport::drawsColour(&link, brown));

    // Other buttons leave it alone.
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(receiver.calls, 2);
}

TEST(Hyperlink, TextFontAndVisitedFlagKeepTheLook)
{
    QVHyperlink link(u"Templates"_s);
    link.click();
    ASSERT_EQ(textColour(link), brown);

    // Changing the text keeps the visited colour and the underline.
    link.setText(u"Forms"_s);
    EXPECT_EQ(textColour(link), brown);
    EXPECT_TRUE(link.font().underline());

    QFont bold = link.font();
    bold.setUnderline(false);
    bold.setBold(true);
    bold.setPointSize(17);
    // The font passed in has no underline, yet the link still reports one afterwards.
    link.setFont(bold);
    EXPECT_TRUE(link.font().bold());
    EXPECT_EQ(link.font().pointSize(), 17);
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(textColour(link), brown);

    // A palette given later does not take the link's colour away.
    link.setPalette(QPalette(Qt::gray));
    EXPECT_EQ(textColour(link), brown);

    link.setVisited(false);
    // Unsetting visited brings back blue, and setting it again brings back brown.
    EXPECT_EQ(textColour(link), blue);
    EXPECT_TRUE(link.font().underline());
    link.setVisited(true);
    EXPECT_EQ(textColour(link), brown);
}

TEST(Hyperlink, WithoutATargetOnlyTheColourChanges)
{
    QVHyperlink link(u"Templates"_s);
    link.resize(200, 30);
    QSignalSpy clicked(&link, &QVHyperlink::clicked);
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(link.isVisited());
    EXPECT_EQ(clicked.count(), 1);

    // A target that is gone is no target; a method it lacks is not called.
    auto *receiver = new ActionReceiver;
    receiver->link = &link;
    link.setAction("openTemplates", receiver);
    delete receiver;
    // Once the receiver is deleted, actionTarget reports null, and the click after it must not
    // reach the freed object.
    EXPECT_EQ(link.actionTarget(), nullptr);
    link.click();
    ActionReceiver other;
    link.setAction("noSuchMethod", &other);
    link.click();
    EXPECT_EQ(other.calls, 0);
    // One press plus two clicks: clicked is emitted each time, even when no action is called.
    EXPECT_EQ(clicked.count(), 3);
}

TEST(Hyperlink, AnActionMayDeleteTheLink)
{
    auto *link = new QVHyperlink(u"Close"_s);
    link->resize(200, 30);
    ActionReceiver receiver;
    receiver.link = link;
    receiver.deleteLink = true;
    link->setAction("openTemplates", &receiver);
    QSignalSpy clicked(link, &QVHyperlink::clicked);
    link->click();
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_TRUE(receiver.link.isNull());
    // The action deleted the link, and clicked was never recorded, so the signal was not sent
    // before the action.
    EXPECT_EQ(clicked.count(), 0);
}

TEST(Hyperlink, KeyboardReachesAndPressesIt)
{
    QWidget window;
    auto *field = new QLineEdit;
    auto *link = new QVHyperlink(u"Templates"_s);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(link);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    // StrongFocus lets Tab move focus from the field to the link.
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    QSignalSpy clicked(link, &QVHyperlink::clicked);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(link->isVisited());
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    // Space, Return and keypad Enter each count as a press; a letter key does not.
    EXPECT_EQ(clicked.count(), 3);
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_EQ(clicked.count(), 3);
}

TEST(Hyperlink, AssistiveTechnologiesSeeALinkThatCanBePressed)
{
    QVHyperlink link(u"Templates"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Link);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Templates"_s);
    EXPECT_TRUE(accessible->state().focusable);
    EXPECT_FALSE(accessible->state().traversed);

    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(&link, &QVHyperlink::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(accessible->state().traversed);
}

#include "HyperlinkTest.moc"

// The library's colours stay the default in any theme; a dark theme can set
// its own, and the link draws in them at once.
TEST(HyperlinkInADarkTheme, TakesTheColoursItIsGiven)
{
    // The theme object is kept alive for the whole test.
    const WidgetTestSupport::DarkTheme theme;
    const QPalette dark = WidgetTestSupport::DarkTheme::palette();
    QVHyperlink link(u"Templates online"_s);
    QFont large = link.font();
    large.setPointSize(28);
    link.setFont(large);
    // Sized to its hint at 28 points so that the pixel checks see enough drawn text.
    link.resize(link.sizeHint());
    // The dark theme does not change the link's own default colours.
    EXPECT_EQ(link.linkColor(), blue);
    EXPECT_EQ(link.visitedLinkColor(), brown);
    EXPECT_TRUE(WidgetTestSupport::drawsColour(&link, blue));

    QSignalSpy linkChanged(&link, &QVHyperlink::linkColorChanged);
    QSignalSpy visitedChanged(&link, &QVHyperlink::visitedLinkColorChanged);
    const QColor light = dark.color(QPalette::Link);
    const QColor lightVisited = dark.color(QPalette::LinkVisited);
    // setProperty returns true only for a declared property, so linkColor is reachable by name.
    EXPECT_TRUE(link.setProperty("linkColor", light));
    link.setVisitedLinkColor(lightVisited);
    link.setLinkColor(light); // the same again: no signal
    ASSERT_EQ(linkChanged.count(), 1);
    EXPECT_EQ(linkChanged.first().first().value<QColor>(), light);
    ASSERT_EQ(visitedChanged.count(), 1);
    EXPECT_EQ(link.property("visitedLinkColor").value<QColor>(), lightVisited);

    // The new colour takes effect at once, both in the palette and in the pixels drawn.
    EXPECT_EQ(textColour(link), light);
    EXPECT_TRUE(WidgetTestSupport::drawsColour(&link, light));
    EXPECT_FALSE(WidgetTestSupport::drawsColour(&link, blue));
    link.click();
    EXPECT_EQ(textColour(link), lightVisited);
    EXPECT_TRUE(WidgetTestSupport::drawsColour(&link, lightVisited));
    EXPECT_FALSE(WidgetTestSupport::drawsColour(&link, light));
    link.setVisited(false);
    EXPECT_TRUE(WidgetTestSupport::drawsColour(&link, light));
}
