// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QColor>

// The named colours the controls use: pure blue, red and black, and a mid brown.
namespace NamedColors {

inline QColor blue()
{
    return QColor(0x00, 0x00, 0xFF);
}
inline QColor brown()
{
    return QColor(0x99, 0x66, 0x33);
}
inline QColor red()
{
    return QColor(0xFF, 0x00, 0x00);
}
inline QColor black()
{
    return QColor(0x00, 0x00, 0x00);
}

} // namespace NamedColors
