// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CsvRecordReader.h"

#include <QStringConverter>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The number of bytes asked of the device per read; it is also the size of the sample the encoding
// is judged from.
constexpr qint64 kChunk = 64 * 1024;

} // namespace

bool CsvRecordReader::fail(const QString &reason)
{
    // Stores the reason and returns false, so callers can write return fail(...).
    m_errorString = reason;
    return false;
}

bool CsvRecordReader::open(QIODevice *device, qint64 size)
{
    m_device = device;
    m_size = size;
    if (!detectEncoding())
        return false;
    // The separator is the one the header holds most often outside quotes.
    while (!m_deviceAtEnd && !m_text.contains(u'\n') && !m_text.contains(u'\r') &&
           m_text.size() < kLongestRecord) {
        if (!readMore())
            return false;
    }
    // Quotes toggle counting, so separators inside quoted names are ignored, and the scan stops at
    // the first line end outside quotes. For the header a;b;"c,d" there are two ";" and no ",", so
    // ";" is chosen.
    std::array<qsizetype, 3> counts{};
    const std::array<QChar, 3> separators{u',', u';', u'\t'};
    bool quoted = false;
    for (QChar c : std::as_const(m_text)) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted)
            for (size_t i = 0; i < separators.size(); ++i)
                counts[i] += c == separators[i];
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    // On a tie max_element keeps the first, so "," wins over ";" and ";" over tab. A header with
    // none of them is one field, with "," as the separator.
    m_separator = *most > 0 ? separators[size_t(most - counts.begin())] : u',';
    // parseRecord() failing without a reason means the data held no record at all.
    if (!parseRecord(&m_header)) {
        if (m_errorString.isEmpty())
            m_errorString = u"the data is empty: its first line must name the fields"_s;
        return false;
    }
    return true;
}

bool CsvRecordReader::detectEncoding()
{
    // Fills a sample of up to kChunk bytes from short reads; an empty read ends the filling early.
    while (m_pendingBytes.size() < kChunk) {
        const QByteArray bytes = m_device->read(kChunk - m_pendingBytes.size());
        if (bytes.isEmpty())
            break;
        m_pendingBytes += bytes;
    }
    // Counted before any byte-order mark is removed, so progress() sees every byte.
    m_bytesRead = m_pendingBytes.size();
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (m_pendingBytes.startsWith("\xef\xbb\xbf")) {
        m_pendingBytes.remove(0, 3);
        m_encodingName = u"UTF-8"_s;
    } else if (m_pendingBytes.startsWith("\xff\xfe")) {
        m_pendingBytes.remove(0, 2);
        encoding = QStringConverter::Utf16LE;
        m_encodingName = u"UTF-16"_s;
    } else if (m_pendingBytes.startsWith("\xfe\xff")) {
        m_pendingBytes.remove(0, 2);
        encoding = QStringConverter::Utf16BE;
        m_encodingName = u"UTF-16"_s;
    } else {
        // The start decides: a sequence cut at the sample's end is no error.
        QStringDecoder probe(QStringConverter::Utf8);
        qsizetype checked = m_pendingBytes.size();
        if (checked == kChunk) {
            // Only a full sample can be cut mid-character. Its trailing continuation bytes
            // (10xxxxxx) and the lead byte before them are left out of the probe, so a character
            // split at the end does not push the data to Latin-1.
            while (checked > 0 && (uchar(m_pendingBytes.at(checked - 1)) & 0xc0) == 0x80)
                --checked;
            if (checked > 0 && uchar(m_pendingBytes.at(checked - 1)) >= 0xc0)
                --checked;
        }
        const QString sample = probe.decode(QByteArrayView(m_pendingBytes).first(checked));
        // Any invalid UTF-8 in the probed sample selects Latin-1 for the whole data.
        if (probe.hasError())
            encoding = QStringConverter::Latin1;
        m_encodingName = probe.hasError() ? u"Latin-1"_s : u"UTF-8"_s;
    }
    // The decoder keeps its state between calls, so a character split across chunks decodes once
    // its last bytes arrive.
    m_decoder = QStringDecoder(encoding);
    m_text = m_decoder.decode(m_pendingBytes);
    m_pendingBytes.clear();
    if (m_device->atEnd())
        m_deviceAtEnd = true;
    if (m_decoder.hasError())
        return fail(u"the data is not %1 text"_s.arg(m_encodingName));
    // UTF-16 without a mark decodes with a NUL beside each ASCII character, which this check
    // catches.
    if (m_text.contains(QChar(0)))
        return fail(u"the data holds a NUL character: it is not text (UTF-16 needs a "
                    "byte-order mark)"_s);
    return true;
}

bool CsvRecordReader::readMore()
{
    const QByteArray bytes = m_device->read(kChunk);
    m_bytesRead += bytes.size();
    // An empty read marks the end. Decoding an empty view then lets the decoder report bytes of an
    // unfinished character left over.
    if (bytes.isEmpty()) {
        m_deviceAtEnd = true;
        const QString rest = m_decoder.decode(QByteArrayView());
        if (m_decoder.hasError())
            return fail(u"the data ends inside a %1 character"_s.arg(m_encodingName));
        m_text += rest;
        return true;
    }
    // What was parsed goes: the record being read is in its fields already.
    m_text.remove(0, m_position);
    // m_position indexes m_text, so it restarts at 0 once the parsed text is gone.
    m_position = 0;
    const QString decoded = m_decoder.decode(bytes);
    if (m_decoder.hasError())
        return fail(u"line %1 is not %2 text, though the data starts as such; save it as "
                    "UTF-8"_s.arg(m_line)
                        .arg(m_encodingName));
    if (decoded.contains(QChar(0)))
        return fail(u"line %1 holds a NUL character: the data is not text"_s.arg(m_line));
    m_text += decoded;
    return true;
}

bool CsvRecordReader::parseRecord(QStringList *fields)
{
    fields->clear();
    QString field;
    State state = State::FieldStart;
    bool any = false; // a character of the record, a quote included
    // The line where the record starts, kept for the error messages.
    const qint64 firstLine = m_line;
    qsizetype length = 0;
    const auto endField = [&]() {
        fields->append(field);
        field.clear();
        // The field that goes over kMostFields is appended before the check fails.
        if (fields->size() <= kMostFields)
            return true;
        return fail(
            u"the record on line %1 has more than %2 fields"_s.arg(firstLine).arg(kMostFields));
    };
    for (;;) {
        // More text is read only when the parser runs out, so one record may span several chunks.
        if (m_position == m_text.size()) {
            if (m_deviceAtEnd)
                break;
            if (!readMore())
                return false;
            continue;
        }
        const QChar c = m_text.at(m_position++);
        // A CR is a line end by itself, and the LF right after it is swallowed, so CR LF ends one
        // record and counts one line.
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (c == u'\n')
                continue;
        }
        if (++length > kLongestRecord)
            return fail(
                u"the record that starts on line %1 is longer than %2 characters"_s.arg(firstLine)
                    .arg(kLongestRecord));
        const bool lineEnd = c == u'\n' || c == u'\r';
        // Inside quotes, the LF of a CR LF is not swallowed; m_lastWasCarriageReturn keeps that LF
        // from counting a second line.
        if (c == u'\r' || (c == u'\n' && !m_lastWasCarriageReturn))
            ++m_line;
        m_lastWasCarriageReturn = c == u'\r';
        if (c == u'\r')
            m_skipLineFeed = true;
        if (state != State::Quoted && (c == m_separator || lineEnd)) {
            // Blank lines between records are skipped. A line end after a separator still ends the
            // record, with an empty last field.
            if (lineEnd && !any) // a blank line
                continue;
            if (!endField())
                return false;
            if (lineEnd)
                return true;
            state = State::FieldStart;
            any = true;
            continue;
        }
        switch (state) {
        case State::FieldStart:
            // A quote opens quoting only at a field's start; anywhere else it is plain text.
            state = c == u'"' ? State::Quoted : State::Unquoted;
            if (c != u'"')
                field += c;
            break;
        case State::Unquoted:
            field += c;
            break;
        case State::Quoted:
            if (c == u'"') {
                state = State::QuoteInQuoted;
            } else {
                if (c == u'\r')
                    m_skipLineFeed = false; // CR LF inside quotes stays as it is
                field += c;
            }
            break;
        case State::QuoteInQuoted:
            // A doubled quote is one; text after a closing quote is kept, as
            // spreadsheets do.
            field += c;
            // Example: "a""b" gives a"b, and "ab"c gives abc. A separator or line end after the
            // closing quote is caught above and ends the field.
            state = c == u'"' ? State::Quoted : State::Unquoted;
            break;
        }
        any = true;
    }
    if (state == State::Quoted)
        return fail(u"the quoted field that starts on line %1 is never closed"_s.arg(firstLine));
    // At the end of the data, a last record without a line end is still returned. With nothing
    // read, this returns false with no reason, which readRecord() takes as the end.
    return any && endField();
}

RecordSource::ReadResult CsvRecordReader::readRecord(Record *record)
{
    record->clear();
    // The line where parsing starts, used in the message about this record.
    const qint64 line = m_line;
    QStringList fields;
    // Cleared so that a failure without a reason can be told apart from an error.
    m_errorString.clear();
    if (!parseRecord(&fields))
        return m_errorString.isEmpty() ? EndOfData : ReadError;
    if (fields.size() > m_header.size()) {
        // Extra fields that are empty or blank, as trailing separators make, are dropped. With
        // three names, "1,2,3,," gives three pairs, while "1,2,3,4" is a bad record.
        const bool extraValues =
            std::any_of(fields.cbegin() + m_header.size(), fields.cend(),
                        [](const QString &value) { return !value.trimmed().isEmpty(); });
        if (extraValues) {
            m_errorString = u"line %1 has %2 fields, and the header names %3"_s.arg(line)
                                .arg(fields.size())
                                .arg(m_header.size());
            return BadRecord;
        }
    }
    // A short record gives only the fields it has.
    const qsizetype count = std::min(fields.size(), m_header.size());
    record->reserve(count);
    // Pairs each value with the header name at the same position, so a header name that appears
    // twice gives two pairs.
    for (qsizetype i = 0; i < count; ++i)
        record->append({m_header.at(i), fields.at(i)});
    return RecordRead;
}

double CsvRecordReader::progress() const
{
    // A size of 0 or less means the length is unknown, reported as -1.
    if (m_size <= 0)
        return -1;
    // Capped at 1: 32768 of 65536 bytes read gives 0.5.
    return std::min(1.0, double(m_bytesRead) / double(m_size));
}
