// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

// The controls' texts in the application's language. The translations
// (English, French, Spanish, Chinese) are compiled into the library as Qt
// resources, so they are found wherever the library is.
namespace WidgetTranslations {

// Installs the translator for the language of the application's locale
// (QLocale(), the user's LANG unless the application set another with
// QLocale::setDefault()). Each control calls it when it is made: the first
// control installs it, and a later one follows a locale the application has
// changed since. A language the library does not speak leaves the English
// texts. User-interface thread only.
void install();

} // namespace WidgetTranslations
