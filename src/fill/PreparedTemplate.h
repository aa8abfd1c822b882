// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "OfficePackageFiller.h"
#include "ZipPackage.h"

#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A template read once and filled many times, as a merge fills it for each
// record. An office package's directory is read, its text parts inflated and
// its placeholders listed once; each fill then scans only the parts that can
// hold a placeholder and writes the package. RTF, HTML and text are filled
// whole each time.
//
// A copy is cheap (the bytes are shared), and each thread fills its own.
class PreparedTemplate
{
public:
    // False, with the reason, when `document` cannot be read in `format`
    // (UnknownFormat: the format detectFormat() finds).
    bool prepare(const QByteArray &document, TemplateFiller::Format format, QString *errorString);

    TemplateFiller::Format format() const { return m_format; }
    // The bracketed placeholders the template holds (see
    // TemplateFiller::placeholders()).
    const QStringList &placeholders() const { return m_placeholders; }

    // The template filled with `replacements`; false, with the reason, when
    // the format cannot hold a value (Latin-1 text) or the result cannot be
    // written.
    bool fill(const TemplateFiller::Replacements &replacements, QByteArray *filled,
              QString *errorString);

private:
    QByteArray m_document;
    TemplateFiller::Format m_format = TemplateFiller::UnknownFormat;
    QStringList m_placeholders;
    bool m_office = false;
    ZipPackage m_zip;
    QList<OfficePackageFiller::Part> m_parts;
    // The parts that hold a "[" or a character reference: the only ones a
    // bracketed placeholder can be in.
    QList<OfficePackageFiller::Part> m_bracketParts;
};
