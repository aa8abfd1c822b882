// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "QtPrinters.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <ostream>

// Lets GoogleTest show geometry and colours readably in failure messages.
inline void PrintTo(const QPointF &point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

// Sizes print as "width x height", such as "300 x 43".
inline void PrintTo(const QSizeF &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

// QSize gets its own overload, giving integer sizes the same readable form.
inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

inline void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
         << ')';
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    // Converting to QRectF gives integer and real rectangles one format: QRect(10, 50, 120, 30)
    // prints "(10, 50, 120, 30)".
    PrintTo(QRectF(rect), out);
}

// HexArgb includes alpha, so colours differing only in transparency print differently.
inline void PrintTo(const QColor &color, std::ostream *out)
{
    *out << color.name(QColor::HexArgb).toStdString();
}
