// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

using namespace Qt::StringLiterals;

// The replacements the office tests fill with: a plain value, one to escape,
// two lines, spaces that must stay, and an empty one.
inline const TemplateFiller::Replacements OfficeReplacements{
    {u"[YOUR NAME]"_s, u"Jane Doe"_s},
    {u"[VOTRE VILLE]"_s, u"Lyon & <Villeurbanne>"_s},
    {u"[YOUR ADDRESS]"_s, u"1 Main Street\nSpringfield"_s},
    {u"[YOUR COMPANY]"_s, u" Acme "_s},
    {u"[YOUR PHONE]"_s, QString()},
};
