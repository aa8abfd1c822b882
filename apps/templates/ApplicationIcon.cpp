// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "ApplicationIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// The picture of data/org.quarvel.Templates.svg, on its 128 × 128 grid.
QPixmap drawIcon(int size)
{
    // The pixmap starts fully transparent, so only the shapes drawn below are opaque in the
    // finished icon.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is on the 128 grid, and scaling by size / 128 fits it to the pixmap:
    // at size 16 one grid unit is 0.125 pixels, and at 256 it is 2.
    painter.scale(size / 128.0, size / 128.0);

    const QColor outline(0x5b, 0x67, 0x78);
    // The page outline has a straight cut from (80, 10) to (104, 34) that takes off the top right
    // corner, and 8-unit arcs round the other three corners.
    QPainterPath page;
    page.moveTo(28, 10);
    page.lineTo(80, 10);
    page.lineTo(104, 34);
    page.lineTo(104, 116);
    page.arcTo(96, 112, 8, 8, 0, -90);
    page.lineTo(28, 120);
    page.arcTo(24, 112, 8, 8, -90, -90);
    page.lineTo(24, 14);
    page.arcTo(24, 10, 8, 8, 180, -90);
    page.closeSubpath();
    QLinearGradient paper(0, 10, 0, 120);
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(0xe4, 0xe8, 0xee));
    painter.setPen(QPen(outline, 3));
    painter.setBrush(paper);
    painter.drawPath(page);
    // The folded flap fills the cut corner, drawn with the outline's pen still set and a darker
    // flat fill.
    QPainterPath corner;
    corner.moveTo(80, 10);
    corner.lineTo(80, 30);
    corner.arcTo(80, 26, 8, 8, 180, 90);
    corner.lineTo(104, 34);
    painter.setBrush(QColor(0xd3, 0xd9, 0xe2));
    painter.drawPath(corner);

    // Three rounded bars without an outline, leaving the gap between 64 and 102 for the
    // highlighted row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8a, 0x96, 0xa8));
    painter.drawRoundedRect(QRectF(38, 44, 44, 6), 3, 3);
    painter.drawRoundedRect(QRectF(38, 58, 54, 6), 3, 3);
    painter.drawRoundedRect(QRectF(38, 102, 34, 6), 3, 3);

    // The highlighted row is a translucent box with a bracket-shaped polyline at each end and a
    // solid bar between them.
    const QColor green(0x2e, 0x9e, 0x6a);
    const QColor darkGreen(0x1f, 0x6e, 0x4a);
    QColor mark = green;
    mark.setAlphaF(0.25);
    painter.setPen(QPen(green, 2));
    painter.setBrush(mark);
    painter.drawRoundedRect(QRectF(34, 74, 62, 18), 4, 4);
    painter.setPen(QPen(darkGreen, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{40, 77}, {37, 77}, {37, 89}, {40, 89}}));
    painter.drawPolyline(QPolygonF({{90, 77}, {93, 77}, {93, 89}, {90, 89}}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(darkGreen);
    painter.drawRoundedRect(QRectF(44, 81, 40, 4), 2, 2);
    return picture;
}

} // namespace

QIcon applicationIcon()
{
    // One pixmap per common icon size, so QIcon can pick the closest drawn size instead of scaling
    // one picture.
    QIcon drawn;
    for (const int size : {16, 22, 32, 48, 64, 128, 256})
        drawn.addPixmap(drawIcon(size));
    // fromTheme gives the theme's icon when the desktop theme has one by that name, and the drawn
    // icon otherwise.
    return QIcon::fromTheme(u"org.quarvel.Templates"_s, drawn);
}
