// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

// The controls' texts in the application's language. The translations
// (English, French, Spanish, Chinese) are compiled into the library as Qt
// resources, so they are found wherever the library is.
namespace WidgetTranslations {

// Installs the translator for the language of the application's locale
// (QLocale(), the user's LANG unless the application set another with
// QLocale::setDefault()). The link and the padlock, the controls with texts
// of their own, call it when they are made: the first one installs it, and
// a later one follows a locale the application has changed since. A language the library does not
// speak leaves the English texts. User-interface thread only.
void install();

} // namespace WidgetTranslations
