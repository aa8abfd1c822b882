// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "RecordSource.h"

#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// The records of a CSV file (RFC 4180), read as they are needed: the first
// record names the fields. Fields are separated by ",", ";" or a tab, the
// one of the three that the header holds most often outside quotes. Quoted
// fields may hold separators, doubled quotes and line breaks; lines end with
// CR LF, LF or CR; blank lines are skipped.
//
// The text is UTF-8 with or without a byte-order mark, UTF-16 with one, or
// Latin-1 when its first 64 KiB are not UTF-8. A record that grows past
// kLongestRecord characters or kMostFields fields, a NUL character, bytes
// that are not UTF-8 further on, and a quote that is never closed stop the
// reading with a reason.
class CsvRecordReader : public RecordSource
{
public:
    static constexpr qsizetype kLongestRecord = 16 * 1024 * 1024;
    static constexpr qsizetype kMostFields = 10000;

    // Reads the header from `device` (not owned, open, `size` bytes long or
    // -1); false, with the reason in errorString(), when it cannot.
    bool open(QIODevice *device, qint64 size);
    const QStringList &header() const { return m_header; }

    ReadResult readRecord(Record *record) override;
    QString errorString() const override { return m_errorString; }
    double progress() const override;

private:
    enum class State
    {
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted,
    };

    bool detectEncoding();
    bool readMore();
    // The next record's fields; false at the end of the data or on an error
    // (m_errorString set).
    bool parseRecord(QStringList *fields);
    bool fail(const QString &reason);

    QIODevice *m_device = nullptr;
    qint64 m_size = -1;
    qint64 m_bytesRead = 0;
    QStringDecoder m_decoder;
    QString m_encodingName;
    QByteArray m_pendingBytes; // read while detecting the encoding
    QString m_text;
    qsizetype m_position = 0;
    bool m_deviceAtEnd = false;
    QChar m_separator = u',';
    bool m_skipLineFeed = false;
    bool m_lastWasCarriageReturn = false;
    qint64 m_line = 1;
    QStringList m_header;
    QString m_errorString;
};
