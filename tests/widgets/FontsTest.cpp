/*
 * Checks the interface fonts, string measurement and text formatting that System and
 * AttributedText provide, by comparing their results with Qt's own font metrics and character
 * formats. The font test reads each System font and checks its family, point size, weight and
 * slant. The size test measures one string through System::sizeOfString and through QFontMetricsF.
 * The hyperlink and format tests inspect the ranges returned by formats() and the per-position
 * answers of formatAt, cursorShape and link. Each test builds its own objects, so the tests can
 * run in any order.
 */
#include <Quarvel/AttributedText.h>
#include <Quarvel/System.h>

#include <QFontMetricsF>
#include <QObject>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(Fonts, FiveInterfaceFontsAreOneFamilyAtTheirSizes)
{
    // The medium font's family is the reference for all five fonts; if it were empty, every family
    // comparison below could pass without proving anything, hence the check.
    const QString family = System::mediumFont().family();
    EXPECT_FALSE(family.isEmpty());
    struct Case
    {
        const char *name;
        QFont font;
        qreal size;
        bool bold;
    };
    const QList<Case> cases = {
        {"boldFont", System::boldFont(), 14.0, true},
        {"smallBoldFont", System::smallBoldFont(), 11.0, true},
        {"largeFont", System::largeFont(), 14.0, false},
        {"mediumFont", System::mediumFont(), 13.0, false},
        {"smallFont", System::smallFont(), 10.0, false},
    };
    for (const Case &c : cases) {
        // Names the font in any failure message, since all five cases run through the same
        // expectations.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.family(), family);
        // Point sizes are floating values, so they are compared with a double tolerance, not exact
        // equality.
        EXPECT_DOUBLE_EQ(c.font.pointSizeF(), c.size);
        EXPECT_EQ(c.font.bold(), c.bold);
        EXPECT_FALSE(c.font.italic());
    }
}

TEST(Fonts, SizeOfStringIsOneLineInTheFont)
{
    const QFont font = System::mediumFont();
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Business Letters");

    const QSizeF size = System::sizeOfString(text, font);
    // Width is the text's horizontal advance, and height is one line of the font's metrics.
    EXPECT_DOUBLE_EQ(size.width(), metrics.horizontalAdvance(text));
    EXPECT_DOUBLE_EQ(size.height(), metrics.height());

    // An empty string has no width but still one full line's height.
    EXPECT_DOUBLE_EQ(System::sizeOfString(QStringLiteral(""), font).width(), 0.0);
    EXPECT_DOUBLE_EQ(System::sizeOfString(QStringLiteral(""), font).height(), metrics.height());
    // A line break does not make a second line.
    EXPECT_DOUBLE_EQ(System::sizeOfString(QStringLiteral("one\ntwo"), font).height(),
                     metrics.height());
    EXPECT_GT(System::sizeOfString(text + text, font).width(), size.width());
    // Large (14 points) is wider than medium (13 points), and bold at the same 14 points is wider
    // still.
    EXPECT_GT(System::sizeOfString(text, System::largeFont()).width(), size.width());
    EXPECT_GT(System::sizeOfString(text, System::boldFont()).width(),
              System::sizeOfString(text, System::largeFont()).width());
}

TEST(Fonts, HyperlinkCarriesFontColourUnderlineCursorAndLinkOverTheWholeText)
{
    const QFont font = System::smallBoldFont();
    const QUrl target(QStringLiteral("https://example.com/templates"));
    const AttributedText link = System::hyperlink(QStringLiteral("Templates"), font, target);

    QFont underlined = font; // a format's font carries its underline
    underlined.setUnderline(true);
    EXPECT_EQ(link.text(), QStringLiteral("Templates"));
    // One format spans the whole text: start 0, length 9, the nine letters of "Templates".
    ASSERT_EQ(link.formats().size(), 1);
    EXPECT_EQ(link.formats().first().start, 0);
    EXPECT_EQ(link.formats().first().length, 9);
    for (qsizetype i = 0; i < link.length(); ++i) {
        const QTextCharFormat format = link.formatAt(i);
        EXPECT_EQ(format.font().toString(), underlined.toString());
        EXPECT_EQ(format.foreground().color(), QColor(0, 0, 255));
        EXPECT_EQ(format.underlineStyle(), QTextCharFormat::SingleUnderline);
        EXPECT_EQ(link.cursorShape(i), Qt::PointingHandCursor);
        EXPECT_EQ(link.link(i), QVariant(target));
        EXPECT_TRUE(format.isAnchor());
        EXPECT_EQ(format.anchorHref(), target.toString());
    }
    // Position 9 is one past the last character, so no link value is found there.
    EXPECT_FALSE(link.link(9).isValid());

    // Any value can be the link's target, an object too.
    QObject receiver;
    const AttributedText toObject =
        System::hyperlink(QStringLiteral("x"), font, QVariant::fromValue(&receiver));
    // The object pointer comes back unchanged through the QVariant.
    EXPECT_EQ(toObject.link(0).value<QObject *>(), &receiver);

    const AttributedText empty = System::hyperlink(QStringLiteral(""), font, target);
    EXPECT_TRUE(empty.isEmpty());
    // Empty text yields no format range at all, not a zero-length one.
    EXPECT_TRUE(empty.formats().isEmpty());
}

TEST(Fonts, SettingAFormatReplacesWhatWasThere)
{
    AttributedText text(QStringLiteral("abcdefgh"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);

    // Traced: bold covers 0 to 8; italic at 2 to 5 splits it into bold 0 to 2, italic 2 to 5 and
    // bold 5 to 8; italic from 7 for 10 is cut to 7 to 8, which leaves bold at 5 to 7.
    text.setFormat(0, 8, bold);
    text.setFormat(2, 3, italic);
    text.setFormat(7, 10, italic); // cut to the text

    const QList<std::pair<int, int>> expected = {{0, 2}, {2, 3}, {5, 2}, {7, 1}};
    ASSERT_EQ(text.formats().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(text.formats().at(i).start, expected.at(i).first);
        EXPECT_EQ(text.formats().at(i).length, expected.at(i).second);
    }
    EXPECT_EQ(text.formatAt(1), bold);
    EXPECT_EQ(text.formatAt(3), italic);
    EXPECT_EQ(text.formatAt(6), bold);
    EXPECT_EQ(text.formatAt(7), italic);
    // Position 8 is past the end, so it gets a default format.
    EXPECT_EQ(text.formatAt(8), QTextCharFormat());
    // No cursor was set anywhere in this text, so the arrow cursor is reported.
    EXPECT_EQ(text.cursorShape(0), Qt::ArrowCursor);
}
