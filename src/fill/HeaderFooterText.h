// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class FillReport;
class PlaceholderMatcher;

// Fills the text of a worksheet's print header or footer (<oddHeader>,
// <firstFooter>, ...). That text holds "&" codes between its characters:
// sections (&L, &C, &R), fields (&P page, &N pages, &D, &T, &A, &F, &Z, &G),
// font changes (&"name,style", a size such as &12, &B, &I, &U, &E, &S, &X,
// &Y, &O, &H, a colour &KRRGGBB), and "&&" for an ampersand.
//
// A placeholder is found in the text as it is printed: font changes between
// its characters do not stop it and stay where they are, as a run's
// formatting does in a Word paragraph; a section or a field does stop it, as
// does a code the filler does not know. The value goes where the placeholder
// starts, its "&" written "&&". A digit that would come right after a font
// size (a value "5" after "&12") gets a space before it, or it would make the
// size 125.
class HeaderFooterText
{
public:
    // `text` filled, with `values` (in the order of the matcher's
    // replacements, as the part writes them) in place of the placeholders;
    // `text` itself when none is found. Counts each replacement in `report`.
    static QString fill(QStringView text, const PlaceholderMatcher &matcher,
                        const QStringList &values, FillReport *report);
};
