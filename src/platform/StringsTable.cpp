// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/StringsTable.h>

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// Decodes the table's text: UTF-16 needs its byte-order mark, UTF-8 may have one.
bool decode(const QByteArray &data, QString &text, QString &error)
{
    // Only a byte-order mark selects UTF-16: FF FE is little-endian and FE FF big-endian. A UTF-8
    // mark is just skipped, and text with no mark is read as UTF-8.
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    qsizetype skip = 0;
    if (data.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        skip = 2;
    } else if (data.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        skip = 2;
    } else if (data.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    }
    // The decoder is stateless and decodes the whole body in one call, so hasError() covers every
    // byte.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    text = decoder.decode(QByteArrayView(data).sliced(skip));
    // An odd UTF-16 body, such as 7 bytes after the 2-byte mark, ends in half a code unit and is
    // refused here. UTF-16 with no mark usually fails as UTF-8, hence the hint in that message.
    if (decoder.hasError() || (encoding != QStringDecoder::Utf8 && (data.size() - skip) % 2 != 0)) {
        error = encoding == QStringDecoder::Utf8
                    ? u"not UTF-8 text (UTF-16 needs a byte-order mark)"_s
                    : u"not valid UTF-16 text"_s;
        return false;
    }
    // This checks only the raw text. An octal escape such as \0 inside quotes can still put U+0000
    // into a key or value.
    if (text.contains(QChar(0))) {
        error = u"the text holds a NUL character"_s;
        return false;
    }
    return true;
}

// Reads the decoded text one entry at a time, keeping the position and the current line. It holds
// only a reference to the text, so the text must outlive it.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) {}

    // Each pass reads one `"key" = "value";`. skipSpaceAndComments() returns false only for an
    // unterminated comment, so the final return is reached only then, with m_error already set.
    bool parse(QHash<QString, QString> &entries)
    {
        while (skipSpaceAndComments()) {
            if (atEnd())
                return true;
            // Empty but not null: an empty value is a value.
            QString key = u""_s;
            QString value = u""_s;
            if (!quoted(key))
                return false;
            if (!skipSpaceAndComments() || !expect(u'='))
                return false;
            if (!skipSpaceAndComments() || !quoted(value))
                return false;
            if (!skipSpaceAndComments() || !expect(u';'))
                return false;
            // A repeated key replaces its earlier value, so the last one wins.
            entries.insert(key, value);
        }
        return false;
    }

    QString error() const { return u"line %1: %2"_s.arg(m_line).arg(m_error); }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar current() const { return m_text.at(m_pos); }

    // m_line stays the 1-based line of m_pos because each consumed '\n' is counted here. quoted()
    // skips this for its runs and counts their newlines itself.
    void advance()
    {
        if (current() == u'\n')
            ++m_line;
        ++m_pos;
    }

    bool fail(const QString &message)
    {
        m_error = message;
        return false;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (current().isSpace()) {
                advance();
            } else if (QStringView(m_text).mid(m_pos, 2) == u"/*") {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (end < 0)
                    return fail(u"unterminated comment"_s);
                while (m_pos < end + 2)
                    advance();
            } else if (QStringView(m_text).mid(m_pos, 2) == u"//") {
                // The '\n' is left in place, and the next pass skips it as space.
                while (!atEnd() && current() != u'\n')
                    advance();
            } else {
                break;
            }
        }
        return true;
    }

    bool expect(char16_t character)
    {
        if (atEnd())
            return fail(u"expected '%1' at the end of the text"_s.arg(QChar(character)));
        if (current() != character)
            return fail(u"expected '%1', found '%2'"_s.arg(QChar(character), current()));
        advance();
        return true;
    }

    // Returns -1 for any non-hex character, which makes the caller refuse the escape.
    static int hexValue(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }

    // Called with m_pos just after the backslash. It reads the escape's first character and
    // appends what the escape means.
    bool escape(QString &out)
    {
        if (atEnd())
            return fail(u"unterminated string"_s);
        const char16_t c = current().unicode();
        advance();
        switch (c) {
        case u'"':
            out += u'"';
            return true;
        case u'\'':
            out += u'\'';
            return true;
        case u'\\':
            out += u'\\';
            return true;
        case u'?':
            out += u'?';
            return true;
        case u'a':
            out += u'\a';
            return true;
        case u'b':
            out += u'\b';
            return true;
        case u'f':
            out += u'\f';
            return true;
        case u'n':
            out += u'\n';
            return true;
        case u'r':
            out += u'\r';
            return true;
        case u't':
            out += u'\t';
            return true;
        case u'v':
            out += u'\v';
            return true;
        case u'U':
        case u'u': {
            // Exactly four digits, one UTF-16 code unit: "\U0041" gives ((0·16+0)·16+4)·16+1 = 65,
            // 'A'. A surrogate passes through unpaired.
            int code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = atEnd() ? -1 : hexValue(current());
                if (digit < 0)
                    return fail(u"\\U needs four hexadecimal digits"_s);
                code = code * 16 + digit;
                advance();
            }
            out += QChar(char16_t(code));
            return true;
        }
        default:
            break;
        }
        // The first octal digit is already read, and at most two more follow. "\101" gives
        // 1·64+0·8+1 = 65, 'A'. "\1234" is "S" followed by a plain '4'.
        if (c >= u'0' && c <= u'7') {
            int code = c - u'0';
            for (int i = 0; i < 2 && !atEnd() && current() >= u'0' && current() <= u'7'; ++i) {
                code = code * 8 + (current().unicode() - u'0');
                advance();
            }
            out += QChar(char16_t(code));
            return true;
        }
        return fail(u"unknown escape '\\%1'"_s.arg(QChar(c)));
    }

    bool quoted(QString &out)
    {
        if (atEnd())
            return fail(u"expected a quoted string at the end of the text"_s);
        if (current() != u'"')
            return fail(u"expected a quoted string, found '%1'"_s.arg(current()));
        const int startLine = m_line;
        advance();
        while (!atEnd()) {
            // Plain characters are copied a run at a time.
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text.at(end) != u'"' && m_text.at(end) != u'\\')
                ++end;
            if (end > m_pos) {
                const QStringView run = QStringView(m_text).mid(m_pos, end - m_pos);
                // The run bypasses advance(), so its newlines are added to m_line here.
                m_line += int(run.count(u'\n'));
                out += run;
                m_pos = end;
                continue;
            }
            const QChar c = current();
            advance();
            if (c == u'"')
                return true;
            if (!escape(out))
                return false;
        }
        // Moves the line back to the opening quote, so the error names the line where the string
        // began.
        m_line = startLine;
        return fail(u"unterminated string"_s);
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_error;
};

} // namespace

// On a parse failure, the entries already inserted are cleared. An invalid table therefore holds
// nothing, and value() returns a null text.
StringsTable StringsTable::fromData(const QByteArray &data)
{
    StringsTable table;
    QString text;
    if (!decode(data, text, table.m_error))
        return table;
    Parser parser(text);
    if (!parser.parse(table.m_entries)) {
        table.m_entries.clear();
        table.m_error = parser.error();
        return table;
    }
    table.m_valid = true;
    return table;
}

StringsTable StringsTable::fromFile(const QString &path)
{
    QFile file(path);
    // An empty path is refused before any open is tried. Both kinds of error name the path, as in
    // "a.strings: No such file or directory".
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        StringsTable table;
        table.m_error =
            path.isEmpty() ? u"no file given"_s : u"%1: %2"_s.arg(path, file.errorString());
        return table;
    }
    StringsTable table = fromData(file.readAll());
    if (!table.m_valid)
        table.m_error = path + u": "_s + table.m_error;
    return table;
}
