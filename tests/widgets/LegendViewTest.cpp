// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVLegendView.h>
#include <Quarvel/System.h>

#include "WidgetPrinters.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A picture with a red middle and blue edges, so that cropping shows.
QPixmap framedPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::blue);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(size / 4, size / 4, size / 2, size / 2), Qt::red);
    return pixmap;
}

QList<QWidget *> items(const QVLegendView &view)
{
    return view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

class LegendViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(200, 100);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QVLegendView view;
};

} // namespace

TEST_F(LegendViewTest, SetupRemovesEveryItem)
{
    view.setup();
    EXPECT_TRUE(items(view).isEmpty());

    QPointer<QLabel> text =
        view.addTextItem(u"Letters"_s, QRectF(0, 0, 80, 20), System::smallFont(), Qt::black);
    view.addBitmapItem(framedPicture(10), QRectF(100, 0, 10, 10));
    view.addTextItem(u"Invoices"_s, QRectF(0, 30, 80, 20), System::smallFont(), Qt::black);
    EXPECT_EQ(items(view).size(), 3);
    view.setup();
    EXPECT_TRUE(items(view).isEmpty());
    EXPECT_TRUE(text.isNull());
}

TEST_F(LegendViewTest, TextItemsShowTheirTextAsGivenAndTakeNoInput)
{
    const QFont font = System::boldFont();
    const QColor colour(0x33, 0x66, 0x99);
    QLabel *item = view.addTextItem(u"Spreadsheets <b>and</b> tables"_s, QRectF(10, 20, 120, 30),
                                    font, colour);
    EXPECT_EQ(item->parentWidget(), &view);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->text(), u"Spreadsheets <b>and</b> tables"_s);
    EXPECT_EQ(item->textFormat(), Qt::PlainText);
    EXPECT_EQ(item->font(), font);
    EXPECT_EQ(item->palette().color(QPalette::WindowText), colour);
    EXPECT_EQ(item->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(item->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(item->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(item->autoFillBackground());
    EXPECT_EQ(item->frameShape(), QFrame::NoFrame);
    // 20 above the bottom of a view 100 high, 30 high: 50 below the top.
    EXPECT_EQ(item->geometry(), QRect(10, 50, 120, 30));

    // It keeps its distance from the bottom edge as the view grows.
    view.resize(200, 160);
    EXPECT_EQ(item->geometry(), QRect(10, 110, 120, 30));
}

TEST_F(LegendViewTest, PicturesKeepTheirSizeCentredAndCropped)
{
    QLabel *large = view.addBitmapItem(framedPicture(40), QRectF(0, 0, 20, 20));
    QLabel *small = view.addBitmapItem(framedPicture(8), QRectF(100, 0, 40, 40));
    EXPECT_EQ(large->geometry(), QRect(0, 80, 20, 20));
    EXPECT_FALSE(large->hasScaledContents());
    EXPECT_EQ(large->alignment(), Qt::AlignCenter);
    EXPECT_EQ(large->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(large->textInteractionFlags(), Qt::NoTextInteraction);

    // The larger picture shows only its red middle; the smaller one sits in
    // the middle of its frame with the view's background around it.
    const QImage largeShown = large->grab().toImage();
    EXPECT_EQ(largeShown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(largeShown.pixelColor(19, 19), QColor(Qt::red));
    const QImage smallShown = small->grab().toImage();
    EXPECT_EQ(smallShown.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(smallShown.pixelColor(16, 16), QColor(Qt::blue));
    EXPECT_NE(smallShown.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_NE(smallShown.pixelColor(2, 2), QColor(Qt::red));
}

TEST_F(LegendViewTest, ItemsStackInTheOrderAdded)
{
    const QPixmap picture = framedPicture(20);
    QLabel *first = view.addBitmapItem(picture, QRectF(0, 0, 20, 20));
    QLabel *second = view.addBitmapItem(picture, QRectF(10, 0, 20, 20));
    EXPECT_NE(first, second);
    EXPECT_EQ(view.childAt(15, 90), second);
    EXPECT_EQ(view.childAt(5, 90), first);
    // Two independent items: one going leaves the other.
    delete second;
    EXPECT_EQ(view.childAt(15, 90), first);
    EXPECT_FALSE(first->pixmap().isNull());
    view.resize(200, 120); // a deleted item is no trouble
    EXPECT_EQ(first->geometry(), QRect(0, 100, 20, 20));
}
