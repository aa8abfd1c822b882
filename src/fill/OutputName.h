// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QSet>
#include <QString>

// The names of a merge's outputs, from a pattern such as
// "letter-[CLIENT NAME].docx" or "TEMPLATE-NNNN.EXT": in the pattern,
// "[...]" is a placeholder's value, and, as words of their own (not within
// a longer word), "TEMPLATE" is the template's name without its extension,
// "EXT" the output's extension, and two or more N the record's number with
// that many digits at least.
//
// A name is made safe to be one file in the output folder: "/" and control
// characters become "_", leading dots, dashes and white space go, and it is
// cut to kLongestName bytes of UTF-8 (the extension kept). The output's
// extension is added when the name does not end with it.
class OutputName
{
public:
    static constexpr qsizetype kLongestName = 200;
    static const QString kDefaultPattern;

    OutputName(const QString &pattern, const QString &templateName, const QString &extension);

    // The safe name for record `number` with `values`; "" with `problem`
    // set when none can be made.
    QString make(qint64 number, const TemplateFiller::Replacements &values, QString *problem) const;

    // `name` made safe (see the class comment); "" when nothing is left.
    QString safe(const QString &name) const;

    // `name`, or, when this run has given it already, the first of "stem-2.ext",
    // "stem-3.ext", ... that it has not; noted as given either way. Names are
    // remembered as 64-bit hashes, so that memory does not grow with the
    // length of the names.
    QString unique(const QString &name);

private:
    // Whether `word` stands at `at` in the pattern, not within a longer word.
    bool isWord(qsizetype at, const QString &word) const;

    QString m_pattern;
    QString m_templateName;
    QString m_extension;
    QSet<size_t> m_given;
};
