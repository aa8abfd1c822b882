// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QPointF>
#include <QRectF>

// The controls keep their figures as their layouts are drawn up: from the
// bottom-left corner of a view, y growing upwards. Qt widgets count from the
// top-left, y growing downwards. These are the only conversions between the two.
namespace ViewGeometry {

// `rect`, given from the bottom-left of a view `height` high, from its top-left.
inline QRectF fromBottomLeft(const QRectF &rect, qreal height)
{
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

// `point`, given from the bottom-left of a view `height` high, from its top-left.
inline QPointF fromBottomLeft(const QPointF &point, qreal height)
{
    return QPointF(point.x(), height - point.y());
}

// Whether `point` lies in `rect`, left and top edges included, right and
// bottom edges not, so that areas that touch never share a point.
inline bool containsPoint(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

} // namespace ViewGeometry
