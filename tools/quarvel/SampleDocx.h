// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>

// The demo's Word letter: a small DOCX made at run time, as a word processor
// would save it, with a placeholder split over two differently formatted
// runs and a proofing mark between them. Its parts are stored, not
// compressed: any zip reader opens it.
namespace SampleDocx {

QByteArray letter();

} // namespace SampleDocx
