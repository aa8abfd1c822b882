// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/DrawerGeometry.h>

#include <cmath>

namespace DrawerGeometry {

int wrappingWidth(qreal windowWidth, qreal leading, qreal trailing)
{
    // With a 400-wide window and insets of 15 and 15, the result is 400 − 15 − 15 − 30 = 340.
    // Truncation moves toward zero, so 340.7 gives 340 and −5.5 gives −5.
    return int(std::trunc(windowWidth - leading - trailing - horizontalReserve));
}

Layout layout(const QSizeF &usedSize)
{
    // For a used size of 200×40: text 200×43, content 230×58, and the message frame at (15, 15)
    // measuring 200×43.
    const QSizeF textSize(usedSize.width(), usedSize.height() + textHeightPad);
    return Layout{
        textSize,
        QSizeF(textSize.width() + horizontalReserve, textSize.height() + bottomMargin),
        QRectF(QPointF(bottomMargin, bottomMargin), textSize),
    };
}

} // namespace DrawerGeometry
