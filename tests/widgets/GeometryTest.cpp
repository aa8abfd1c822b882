// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/DrawerGeometry.h>
#include <Quarvel/private/LockViewGeometry.h>
#include <Quarvel/private/ViewGeometry.h>

#include "WidgetPrinters.h"

#include <gtest/gtest.h>

TEST(Geometry, BottomLeftFiguresTurnIntoTopLeftOnes)
{
    // A 33-point square 2 points above the bottom of a view 40 high starts 5 below its top.
    EXPECT_EQ(ViewGeometry::fromBottomLeft(QRectF(5, 2, 33, 33), 40), QRectF(5, 5, 33, 33));
    EXPECT_EQ(ViewGeometry::fromBottomLeft(QRectF(0, 0, 10, 40), 40), QRectF(0, 0, 10, 40));
    EXPECT_EQ(ViewGeometry::fromBottomLeft(QPointF(48, 7), 40), QPointF(48, 33));

    const QRectF area(5, 5, 33, 33);
    struct Case
    {
        QPointF point;
        bool inside;
    };
    const QList<Case> cases = {
        {{5, 5}, true},    {{37.9, 37.9}, true}, {{38, 20}, false},
        {{20, 38}, false}, {{4.9, 20}, false},   {{20, 4.9}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.point));
        EXPECT_EQ(ViewGeometry::containsPoint(area, c.point), c.inside);
    }
}

TEST(Geometry, DrawerWrapsAtTheWindowWidthLessOffsetsAndReserve)
{
    EXPECT_EQ(DrawerGeometry::wrappingWidth(400, 15, 15), 340);
    EXPECT_EQ(DrawerGeometry::wrappingWidth(400.9, 15, 15), 340); // truncated
    EXPECT_EQ(DrawerGeometry::wrappingWidth(400, 20, 10.5), 339);
    EXPECT_EQ(DrawerGeometry::wrappingWidth(50, 15, 15), -10); // the layout makes it 0

    const DrawerGeometry::Layout layout = DrawerGeometry::layout(QSizeF(120, 14));
    EXPECT_EQ(layout.textSize, QSizeF(120, 17));
    EXPECT_EQ(layout.contentSize, QSizeF(150, 32));
    EXPECT_EQ(layout.messageFrame, QRectF(15, 15, 120, 17));
    // From the panel's top-left the message has no margin above it.
    EXPECT_EQ(ViewGeometry::fromBottomLeft(layout.messageFrame, layout.contentSize.height()),
              QRectF(15, 0, 120, 17));
}

TEST(Geometry, PadlockAndCaptionFollowTheViewsHeight)
{
    struct Case
    {
        qreal height;
        QRectF hoverArea;
        QPointF imageOrigin;
        QPointF captionOrigin;
    };
    const QList<Case> cases = {
        {40.0, {5, 2, 33, 33}, {5, 2}, {48, 7}},
        {43.0, {5, 5, 33, 33}, {5, 5}, {48, 10}},
        {60.7, {5, 22.7, 33, 33}, {5, 22}, {48, 27}}, // 22.7 and 27.7 truncated
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const LockViewGeometry::Layout layout = LockViewGeometry::layout(c.height);
        EXPECT_EQ(layout.hoverArea, c.hoverArea);
        EXPECT_EQ(layout.clickArea, QRectF(5, 5, 33, 33));
        EXPECT_EQ(layout.imageOrigin, c.imageOrigin);
        EXPECT_EQ(layout.captionOrigin, c.captionOrigin);
    }
    // A shorter picture still hangs 5 points below the top edge.
    EXPECT_EQ(LockViewGeometry::layout(40, 20).imageOrigin, QPointF(5, 15));
    // From the top-left, the padlock and the hover area always start at (5, 5).
    EXPECT_EQ(
        ViewGeometry::fromBottomLeft(LockViewGeometry::layout(60.7).hoverArea, 60.7).topLeft(),
        QPointF(5, 5));
}
