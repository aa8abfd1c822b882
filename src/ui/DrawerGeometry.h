// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QRectF>
#include <QSizeF>

// The message drawer's figures, from the bottom-left of its content, in points.
namespace DrawerGeometry {

// Taken from the wrapping width; added to the text's width for the content.
inline constexpr qreal horizontalReserve = 30.0;
// Added to the measured text height.
inline constexpr qreal textHeightPad = 3.0;
// Added to the text's height for the content; the message's x and y.
inline constexpr qreal bottomMargin = 15.0;
// The drawer's insets from the two ends of the window's bottom edge.
inline constexpr qreal defaultOffset = 15.0;

// The width at which a message wraps in a window `windowWidth` wide with the
// drawer inset `leading` and `trailing`: W − L − T − 30, truncated toward zero.
int wrappingWidth(qreal windowWidth, qreal leading, qreal trailing);

struct Layout
{
    QSizeF textSize;     // the laid-out text's size, its height padded
    QSizeF contentSize;  // the drawer's content
    QRectF messageFrame; // where the message sits, from the content's bottom-left
};

// The drawer laid out around a text whose laid-out lines take `usedSize`.
Layout layout(const QSizeF &usedSize);

} // namespace DrawerGeometry
