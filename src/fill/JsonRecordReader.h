// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "RecordSource.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The records of a JSON text (UTF-8), read as they are needed: an array of
// objects, each one record, or a single object, one record. A key names a
// field; a string is its value, a number keeps the digits as written, true
// and false are "true" and "false", and null gives no field (the profile's
// value shows through). An element that is not an object, or a value that
// is an array or an object, makes its record a BadRecord. Nesting deeper
// than kDeepest levels, a record larger than kLongestRecord bytes and a
// syntax error stop the reading with a reason.
class JsonRecordReader : public RecordSource
{
public:
    static constexpr int kDeepest = 512;
    static constexpr qsizetype kLongestRecord = 16 * 1024 * 1024;

    // Starts reading `device` (not owned, open, `size` bytes or -1); false,
    // with the reason in errorString(), when it holds no array or object.
    bool open(QIODevice *device, qint64 size);

    ReadResult readRecord(Record *record) override;
    QString errorString() const override { return m_errorString; }
    double progress() const override;

private:
    int peek();
    int get();
    void skipSpace();
    bool fail(const QString &reason);
    bool expect(char c);
    bool readString(QString *text);
    bool readScalar(QString *text, bool *isNull);
    bool skipValue();
    // Reads the object that starts here; `bad` says why it is no record.
    bool readObject(Record *record, QString *bad);

    QIODevice *m_device = nullptr;
    qint64 m_size = -1;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    qint64 m_consumed = 0; // bytes before m_buffer
    bool m_single = false;
    bool m_first = true;
    bool m_done = false;
    qsizetype m_recordBytes = 0;
    QString m_errorString;
};
