// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "JsonRecordReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace {

// Bytes are read from the device this many at a time, by peek() alone.
constexpr qint64 kChunk = 64 * 1024;

// Only JSON's four white-space characters: a form feed or a vertical tab is not space here.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8(QByteArray *bytes, char32_t code)
{
    const char32_t units[1] = {code};
    *bytes += QString::fromUcs4(units, 1).toUtf8();
}

} // namespace

// The byte named is counted from the start of the stream: the bytes of earlier buffers plus the
// place in this one. Setting m_done with a message makes each later readRecord() give ReadError.
bool JsonRecordReader::fail(const QString &reason)
{
    m_errorString = u"%1 (at byte %2)"_s.arg(reason).arg(m_consumed + m_position);
    m_done = true;
    return false;
}

// Refills only once the buffer is spent, adding its size to m_consumed first so that positions
// stay counted from the stream's start. It gives -1 when the device gives no more bytes, and the
// next call tries to read again.
int JsonRecordReader::peek()
{
    if (m_position == m_buffer.size()) {
        m_consumed += m_buffer.size();
        m_buffer = m_device->read(kChunk);
        m_position = 0;
        if (m_buffer.isEmpty())
            return -1;
    }
    return uchar(m_buffer.at(m_position));
}

// Each byte taken counts towards m_recordBytes, which readString() holds under kLongestRecord and
// readRecord() sets back to zero.
int JsonRecordReader::get()
{
    const int c = peek();
    if (c >= 0) {
        ++m_position;
        ++m_recordBytes;
    }
    return c;
}

void JsonRecordReader::skipSpace()
{
    while (isSpace(peek()))
        get();
}

// Skips white space first, so callers need not. The message tells an early end from a wrong
// character.
bool JsonRecordReader::expect(char c)
{
    skipSpace();
    const int found = get();
    if (found == c)
        return true;
    return fail(found < 0 ? u"the JSON ends early, where \"%1\" is missing"_s.arg(QLatin1Char(c))
                          : u"\"%1\" expected in the JSON"_s.arg(QLatin1Char(c)));
}

// A UTF-8 byte-order mark is skipped. Its first byte alone, followed by anything other than the
// other two, fails.
bool JsonRecordReader::open(QIODevice *device, qint64 size)
{
    m_device = device;
    m_size = size;
    if (peek() == 0xef) {
        get();
        if (get() != 0xbb || get() != 0xbf)
            return fail(u"the JSON is not UTF-8"_s);
    }
    skipSpace();
    const int c = get();
    if (c == '{') {
        m_single = true;
        // get() has just moved past the '{' in the current buffer, so stepping back lets
        // readObject()'s expect('{') read it again as the one record.
        --m_position; // the object is the record
        return true;
    }
    if (c != '[')
        return fail(u"the JSON is neither an array of objects nor an object"_s);
    return true;
}

// Keeps a string's raw bytes and writes escapes as UTF-8, then decodes the whole at once, which
// rejects any byte sequence that is not UTF-8.
bool JsonRecordReader::readString(QString *text)
{
    // The opening quote is read.
    QByteArray bytes;
    for (;;) {
        if (m_recordBytes > kLongestRecord)
            return fail(u"a record is larger than %1 bytes"_s.arg(kLongestRecord));
        const int c = get();
        if (c < 0)
            return fail(u"the JSON ends inside a string"_s);
        if (c == '"')
            break;
        if (c < 0x20)
            return fail(u"a string holds a control character"_s);
        if (c != '\\') {
            bytes += char(c);
            continue;
        }
        const int escape = get();
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            bytes += char(escape);
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'u': {
            const auto hex = [this](char32_t *unit) {
                QByteArray digits;
                for (int i = 0; i < 4; ++i) {
                    const int d = get();
                    if (d < 0)
                        return false;
                    digits += char(d);
                }
                bool ok = false;
                *unit = char32_t(digits.toUInt(&ok, 16));
                return ok;
            };
            char32_t unit = 0;
            if (!hex(&unit))
                return fail(u"a \\u escape is not four hexadecimal digits"_s);
            if (QChar::isHighSurrogate(unit) && peek() == '\\') {
                get();
                char32_t low = 0;
                if (get() != 'u' || !hex(&low))
                    return fail(u"a \\u escape is not four hexadecimal digits"_s);
                if (QChar::isLowSurrogate(low)) {
                    appendUtf8(&bytes, QChar::surrogateToUcs4(char16_t(unit), char16_t(low)));
                } else {
                    appendUtf8(&bytes, 0xfffd);
                    appendUtf8(&bytes, QChar::isSurrogate(low) ? 0xfffd : low);
                }
            } else {
                appendUtf8(&bytes, QChar::isSurrogate(unit) ? 0xfffd : unit);
            }
            break;
        }
        default:
            return fail(u"a string holds an unknown escape"_s);
        }
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    *text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(u"a string is not UTF-8"_s);
    return true;
}

// Gathers a run of letters, digits and signs. null is reported through isNull, true and false are
// kept as words, and anything else must read as a number not starting with '+'. A number keeps its
// text: "1e3" stays "1e3".
bool JsonRecordReader::readScalar(QString *text, bool *isNull)
{
    *isNull = false;
    QByteArray word;
    for (int c = peek(); c >= 0 && (std::isalnum(c) || c == '-' || c == '+' || c == '.');
         c = peek()) {
        // The length is checked before each byte is added, so a run of up to 65 bytes is accepted.
        if (word.size() > 64)
            return fail(u"a value is too long a number"_s);
        word += char(get());
    }
    if (word == "null") {
        *isNull = true;
        return true;
    }
    if (word == "true" || word == "false") {
        *text = QString::fromLatin1(word);
        return true;
    }
    bool number = false;
    QString(QString::fromLatin1(word)).toDouble(&number);
    if (!number || word.startsWith('+'))
        return fail(u"a value is not JSON"_s);
    *text = QString::fromLatin1(word);
    return true;
}

// Counts brackets of either kind instead of recursing. A string or scalar at depth 0 ends the loop
// after one pass, and commas and colons inside are passed over unchecked.
bool JsonRecordReader::skipValue()
{
    // Without recursion: a hostile text may nest without end.
    int depth = 0;
    do {
        skipSpace();
        const int c = peek();
        if (c < 0)
            return fail(u"the JSON ends early"_s);
        if (c == '{' || c == '[') {
            get();
            if (++depth > kDeepest)
                return fail(u"the JSON nests deeper than %1 levels"_s.arg(kDeepest));
        } else if (c == '}' || c == ']') {
            get();
            --depth;
        } else if (c == ',' || c == ':') {
            get();
        } else if (c == '"') {
            get();
            QString ignored;
            if (!readString(&ignored))
                return false;
        } else {
            QString ignored;
            bool isNull = false;
            if (!readScalar(&ignored, &isNull))
                return false;
        }
    } while (depth > 0);
    return true;
}

// A nested object or array does not stop reading: the first one found is described in `bad` and
// skipped, so the stream stays at the next record. Pairs are appended in document order, and a
// repeated key is appended again.
bool JsonRecordReader::readObject(Record *record, QString *bad)
{
    if (!expect('{'))
        return false;
    skipSpace();
    if (peek() == '}') {
        get();
        return true;
    }
    for (;;) {
        if (!expect('"'))
            return false;
        QString key;
        if (!readString(&key) || !expect(':'))
            return false;
        skipSpace();
        const int c = peek();
        if (c == '{' || c == '[') {
            if (bad->isEmpty())
                *bad = u"the value of \"%1\" is %2, not a text or a number"_s.arg(
                    key, c == '{' ? u"an object"_s : u"an array"_s);
            if (!skipValue())
                return false;
        } else if (c == '"') {
            get();
            QString value;
            if (!readString(&value))
                return false;
            record->append({key, value});
        } else {
            QString value;
            bool isNull = false;
            if (!readScalar(&value, &isNull))
                return false;
            // A null value leaves its key out of the record.
            if (!isNull)
                record->append({key, value});
        }
        skipSpace();
        const int next = get();
        if (next == '}')
            return true;
        if (next != ',')
            return fail(next < 0 ? u"the JSON ends inside an object"_s
                                 : u"\",\" or \"}\" expected in the JSON"_s);
    }
}

// An array's elements come one per call, each after a comma but the first. After the closing ']'
// or a single object, only white space may follow.
RecordSource::ReadResult JsonRecordReader::readRecord(Record *record)
{
    record->clear();
    if (m_done)
        return m_errorString.isEmpty() ? EndOfData : ReadError;
    m_recordBytes = 0;
    skipSpace();
    if (!m_single) {
        if (peek() == ']') {
            get();
            m_done = true;
            skipSpace();
            if (peek() >= 0)
                return fail(u"the JSON goes on after its array"_s), ReadError;
            return EndOfData;
        }
        if (!m_first && !expect(','))
            return ReadError;
        skipSpace();
    } else if (!m_first) {
        m_done = true;
        skipSpace();
        if (peek() >= 0)
            return fail(u"the JSON goes on after its object"_s), ReadError;
        return EndOfData;
    }
    m_first = false;
    // An element that is not an object is skipped whole and reported as a BadRecord, so the caller
    // may go on with the next one.
    if (peek() != '{') {
        if (!skipValue())
            return ReadError;
        m_errorString = u"the element is not an object"_s;
        return BadRecord;
    }
    QString bad;
    if (!readObject(record, &bad))
        return ReadError;
    if (!bad.isEmpty()) {
        record->clear();
        m_errorString = bad;
        return BadRecord;
    }
    return RecordRead;
}

// Gives -1 when the size is unknown. Otherwise the share of bytes read, capped at 1 in case the
// device holds more than `size` said: 300 bytes of 1200 give 0.25.
double JsonRecordReader::progress() const
{
    if (m_size <= 0)
        return -1;
    return std::min(1.0, double(m_consumed + m_position) / double(m_size));
}
