// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

// Small helpers for the control tests.
namespace WidgetTestSupport {

// Whether any pixel of `image` is exactly `color`.
inline bool hasColour(const QImage &image, const QColor &color)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

// Whether any pixel of `widget`, as drawn, is exactly `color`.
inline bool drawsColour(QWidget *widget, const QColor &color)
{
    return hasColour(widget->grab().toImage(), color);
}

// The application in a dark theme while the object lives: Fusion with a dark
// palette whose text roles each have their own light colour.
class DarkTheme
{
public:
    static QPalette palette()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
        dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
        dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
        dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
        dark.setColor(QPalette::ButtonText, QColor(0xDC, 0xDC, 0xDC));
        dark.setColor(QPalette::Link, QColor(0x5A, 0xA0, 0xFF));
        dark.setColor(QPalette::LinkVisited, QColor(0xC5, 0x8A, 0xF9));
        return dark;
    }

    DarkTheme() : m_style(QApplication::style()->name()), m_palette(QApplication::palette())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(palette());
    }
    ~DarkTheme()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }
    DarkTheme(const DarkTheme &) = delete;
    DarkTheme &operator=(const DarkTheme &) = delete;

private:
    const QString m_style;
    const QPalette m_palette;
};

} // namespace WidgetTestSupport
