// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QIcon>

// The application's icon: the desktop's icon theme's, or else the same
// picture as the installed SVG (a page whose bracketed placeholder is
// filled in) drawn here, since Qt reads no SVG without its SVG module.
QIcon applicationIcon();
