// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DocumentTypes.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>

namespace DocumentTypes {

namespace {

// One row of the table. The name is only marked for translation here and is translated at each
// lookup.
struct Type
{
    qint32 number;
    const char *name;
    QRgb colour;
};

// Mid-tone colours: each keeps its contrast on a light and a dark base.
constexpr Type kTypes[] = {
    {1, QT_TRANSLATE_NOOP("DocumentTypes", "Form"), 0x3d7fc4},
    {2, QT_TRANSLATE_NOOP("DocumentTypes", "Letter"), 0x2e9e6a},
    {3, QT_TRANSLATE_NOOP("DocumentTypes", "Quote"), 0xd08a1e},
    {4, QT_TRANSLATE_NOOP("DocumentTypes", "Contract"), 0xb8505c},
    {5, QT_TRANSLATE_NOOP("DocumentTypes", "Invoice"), 0x8a62c0},
    {6, QT_TRANSLATE_NOOP("DocumentTypes", "Spreadsheet"), 0x1e9aa8},
};
// The grey that is used for any number not found in kTypes.
constexpr QRgb kOtherColour = 0x808080;

} // namespace

// The numbers come out in kTypes' order, which is the legend's order.
QList<qint32> known()
{
    QList<qint32> numbers;
    for (const Type &type : kTypes)
        numbers.append(type.number);
    return numbers;
}

// A linear search of the six entries; a number that is not found, such as 0 or 7, gets the
// translated "Other".
QString name(qint32 number)
{
    for (const Type &type : kTypes) {
        if (type.number == number)
            return QCoreApplication::translate("DocumentTypes", type.name);
    }
    return QCoreApplication::translate("DocumentTypes", "Other");
}

// The same search as name; an unknown number gets kOtherColour.
QColor colour(qint32 number)
{
    for (const Type &type : kTypes) {
        if (type.number == number)
            return QColor(type.colour);
    }
    return QColor(kOtherColour);
}

QPixmap swatch(qint32 type)
{
    // Asked for by every row the list paints: drawn once per type.
    static QHash<QRgb, QPixmap> drawn;
    const QColor fill = colour(type);
    // The cache is keyed by colour rather than by number, so every unknown type shares the one
    // grey pixmap.
    if (const auto found = drawn.constFind(fill.rgb()); found != drawn.cend())
        return *found;
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(fill.darker(140));
    painter.setBrush(fill);
    // The half-pixel offset puts the one-pixel pen on pixel centres, so the edge of the 12 × 12
    // square stays sharp.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 3, 3);
    // Painting ends before the pixmap is copied into the cache.
    painter.end();
    drawn.insert(fill.rgb(), picture);
    return picture;
}

} // namespace DocumentTypes
