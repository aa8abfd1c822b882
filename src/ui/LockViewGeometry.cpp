// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/LockViewGeometry.h>

#include <cmath>

namespace LockViewGeometry {

namespace {
constexpr qreal inset = 5.0;
constexpr qreal captionX = 48.0;
} // namespace

Layout layout(qreal height, qreal imageHeight)
{
    return Layout{
        // 5 points below the top edge, wherever that is.
        QRectF(inset, height - inset - padlockSize, padlockSize, padlockSize),
        // 5 points above the bottom edge: the two meet in a view 43 high.
        QRectF(inset, inset, padlockSize, padlockSize),
        QPointF(inset, std::trunc(height - inset - imageHeight)),
        QPointF(captionX, std::trunc(height - padlockSize)),
    };
}

} // namespace LockViewGeometry
