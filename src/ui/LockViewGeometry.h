// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QPointF>
#include <QRectF>

// The padlock view's figures, from the view's bottom-left, in points.
namespace LockViewGeometry {

// The smallest height to lay the view out in.
inline constexpr int minimumHeight = 40;
// The padlock's size.
inline constexpr qreal padlockSize = 33.0;

struct Layout
{
    QRectF hoverArea;      // where the pointer counts as over the padlock
    QRectF clickArea;      // where presses and releases act
    QPointF imageOrigin;   // the padlock picture's bottom-left corner
    QPointF captionOrigin; // the bottom-left of the caption's line
};

// The view laid out at `height`, with a padlock picture `imageHeight` high.
Layout layout(qreal height, qreal imageHeight = padlockSize);

} // namespace LockViewGeometry
