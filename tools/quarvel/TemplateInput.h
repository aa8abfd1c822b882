// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/QVContainer.h>
#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QCommandLineParser>
#include <QString>

#include <optional>

// The TEMPLATE of fill and merge: a template file, or a document envelope
// that holds one. Messages are printed, prefixed with the command's name.
class TemplateInput
{
public:
    // "DOCX, XLSX, ODT, ODS, RTF, HTML or text", for messages and help.
    static QString formats();

    // Reads `argument` (a file or "-"). The regular file only, checked once
    // open and opened without waiting: whoever owns the folder may swap it
    // for a FIFO or /dev/zero after the user named it. False after a message.
    bool read(const QString &argument);

    // When the bytes read are no template, opens them as an envelope with
    // the passphrase options of `parser`; false after a message, with the
    // exit code in `exitCode`.
    bool openEnvelope(const QCommandLineParser &parser, int *exitCode);

    QString argument;
    QString source; // the path read
    QByteArray document;
    TemplateFiller::Format format = TemplateFiller::UnknownFormat;
    // The document's file name: the template's, or the one the envelope's
    // record gives.
    QString documentName;
    // For an envelope: its passphrase and record.
    std::optional<QString> passphrase;
    QVContainer record;
    QVContainer *recordReference = &record;
};
