// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// Small helpers for the control tests.
namespace WidgetTestSupport {

// Whether any pixel of `widget`, as drawn, is exactly `color`.
inline bool drawsColour(QWidget *widget, const QColor &color)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

} // namespace WidgetTestSupport
