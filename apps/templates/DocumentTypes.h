// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The document types the catalogue's records name by number, with the
// colour that marks each in the list and the legend. Numbers the
// application does not know share one name and colour.
namespace DocumentTypes {

// The types known by name, in the legend's order.
QList<qint32> known();
// "Letter", "Invoice", ... translated; "Other" for an unknown number.
QString name(qint32 type);
// The type's colour, readable on light and dark backgrounds alike.
QColor colour(qint32 type);
// A small rounded square of the type's colour, for lists and the legend.
QPixmap swatch(qint32 type);

} // namespace DocumentTypes
