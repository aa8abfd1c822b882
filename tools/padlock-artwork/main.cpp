// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Draws the padlock control's artwork: the locked and unlocked padlock, each
// plain, pressed and under the pointer, and the 15 frames of the opening
// shackle between them. The pictures are committed under resources/padlock;
// run this again after changing the drawing:
//
//     quarvel-padlock-artwork resources/padlock

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>
#include <QTransform>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The control shows the padlock 33 points square; the pictures are drawn at
// twice that for high-density screens.
constexpr int logicalSize = 33;
constexpr int scale = 2;

// The shackle's legs stand at these x positions when it is closed.
constexpr qreal hingeLegX = 11.0;
constexpr qreal freeLegX = 22.0;
constexpr qreal bodyTop = 15.0;
constexpr qreal shackleTop = 5.5;
constexpr qreal shackleWidth = 3.2;
// How far the shackle rises before it swings, and how far it swings round
// its hinge leg (as the cosine of the angle at the end).
constexpr qreal shackleLift = 4.0;
constexpr qreal openCosine = -0.8;
constexpr qreal liftShare = 0.35;

enum class Variant
{
    Plain,
    Pressed,
    PointerOver
};

// The shackle at `opening` (0 closed, 1 fully open): it rises first, then
// swings round the hinge leg as if turning in depth.
void drawShackle(QPainter &painter, qreal opening)
{
    const qreal lift = shackleLift * std::min(opening / liftShare, 1.0);
    const qreal swing = std::max(0.0, (opening - liftShare) / (1.0 - liftShare));
    const qreal cosine = std::cos(swing * std::acos(openCosine));

    const qreal radius = (freeLegX - hingeLegX) / 2.0;
    QPainterPath path;
    path.moveTo(hingeLegX, bodyTop + 3.0);
    path.lineTo(hingeLegX, shackleTop + radius);
    path.arcTo(QRectF(hingeLegX, shackleTop, 2 * radius, 2 * radius), 180.0, -180.0);
    // The free leg stops short of the body once it is out of its hole.
    path.lineTo(freeLegX, bodyTop + (opening > 0.0 ? -0.5 : 3.0));

    // The path turns, the pen keeps its width: seen edge-on the shackle is a bar.
    QTransform turn;
    turn.translate(hingeLegX, -lift);
    turn.scale(cosine, 1.0);
    turn.translate(-hingeLegX, 0.0);
    path = turn.map(path);

    const QRectF bounds = path.boundingRect();
    QLinearGradient steel(bounds.left() - 2, 0, bounds.right() + 2, 0);
    steel.setColorAt(0.0, QColor(0x9A, 0xA0, 0xA8));
    steel.setColorAt(0.35, QColor(0xE4, 0xE8, 0xEC));
    steel.setColorAt(1.0, QColor(0x6E, 0x74, 0x7C));
    painter.setPen(QPen(QColor(0x4A, 0x4E, 0x55), shackleWidth + 1.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(path);
    painter.setPen(QPen(QBrush(steel), shackleWidth - 0.2, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(path);
}

void drawBody(QPainter &painter)
{
    const QRectF body(6.5, bodyTop, 20.0, 16.5);
    QLinearGradient brass(body.topLeft(), body.bottomLeft());
    brass.setColorAt(0.0, QColor(0xF6, 0xD3, 0x6B));
    brass.setColorAt(0.5, QColor(0xDB, 0xA8, 0x3A));
    brass.setColorAt(1.0, QColor(0xA8, 0x76, 0x1E));
    painter.setPen(QPen(QColor(0x6B, 0x4A, 0x12), 1.0));
    painter.setBrush(brass);
    painter.drawRoundedRect(body, 2.5, 2.5);

    // A highlight along the top edge.
    painter.setPen(QPen(QColor(255, 250, 220, 170), 0.8));
    painter.drawLine(QPointF(body.left() + 2.0, body.top() + 1.2),
                     QPointF(body.right() - 2.0, body.top() + 1.2));

    // The keyhole.
    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(16.5, 21.5), 2.0, 2.0);
    keyhole.addRect(QRectF(15.7, 22.5, 1.6, 4.5));
    keyhole.setFillRule(Qt::WindingFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4A, 0x32, 0x0C));
    painter.drawPath(keyhole.simplified());
}

QImage drawPadlock(qreal opening, Variant variant)
{
    QImage image(logicalSize * scale, logicalSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    drawShackle(painter, opening);
    drawBody(painter);

    // Pressed darkens the whole padlock, pointer-over lightens it, keeping
    // its outline (SourceAtop paints only where the padlock is).
    if (variant != Variant::Plain) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(QRectF(0, 0, logicalSize, logicalSize), variant == Variant::Pressed
                                                                     ? QColor(0, 0, 0, 60)
                                                                     : QColor(255, 255, 255, 45));
    }
    painter.end();
    return image;
}

bool save(const QImage &image, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name + u".png"_s);
    if (image.save(path, "PNG"))
        return true;
    QTextStream(stderr) << "quarvel-padlock-artwork: cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: quarvel-padlock-artwork FOLDER\n";
        return 2;
    }
    QDir folder(arguments.at(1));
    if (!folder.mkpath(u"."_s)) {
        QTextStream(stderr) << "quarvel-padlock-artwork: cannot make " << arguments.at(1) << '\n';
        return 1;
    }

    struct Picture
    {
        QString name;
        qreal opening;
        Variant variant;
    };
    QList<Picture> pictures = {
        {u"locked"_s, 0.0, Variant::Plain},
        {u"locked-pressed"_s, 0.0, Variant::Pressed},
        {u"locked-pointer-over"_s, 0.0, Variant::PointerOver},
        {u"unlocked"_s, 1.0, Variant::Plain},
        {u"unlocked-pressed"_s, 1.0, Variant::Pressed},
        {u"unlocked-pointer-over"_s, 1.0, Variant::PointerOver},
    };
    // Frame n of 15 lies between closed (0) and open (16).
    for (int frame = 1; frame <= 15; ++frame)
        pictures.append(
            {u"opening-%1"_s.arg(frame, 2, 10, QLatin1Char('0')), frame / 16.0, Variant::Plain});

    for (const Picture &picture : pictures) {
        if (!save(drawPadlock(picture.opening, picture.variant), folder, picture.name))
            return 1;
    }
    return 0;
}
