// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The encoding of a text document (plain text, HTML), found from its bytes,
// and the way back: a document decoded and encoded again without changes
// comes back byte for byte.
//
// A byte-order mark says UTF-8 or UTF-16 (little or big endian); without one,
// bytes that are valid UTF-8 are UTF-8, and anything else is Latin-1, which
// every byte is, so that no byte of the document is ever lost.
class TextEncoding
{
public:
    enum Kind
    {
        Utf8,
        Utf16LittleEndian,
        Utf16BigEndian,
        Latin1,
    };

    // The encoding of `bytes`, or nothing when they are not text: UTF-16
    // with an odd number of bytes, or bytes without a byte-order mark that
    // hold a NUL or another control character that text does not have (all
    // of C0 but tab, line feed, vertical tab, form feed, carriage return and
    // 0x1a, the end-of-file mark of old editors).
    static std::optional<TextEncoding> detect(const QByteArray &bytes);

    Kind kind() const { return m_kind; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // "UTF-8", "UTF-16", "Latin-1": for messages.
    QString name() const;

    // The text of `bytes`, after the byte-order mark.
    QString decode(const QByteArray &bytes) const;
    // `text` in this encoding, with the byte-order mark the document had.
    // Latin-1 cannot carry characters past U+00FF: then nothing, and
    // `unencodable` (when given) holds the first such character.
    std::optional<QByteArray> encode(const QString &text, QChar *unencodable = nullptr) const;
    // `text` in this encoding appended to `bytes`, without a byte-order mark:
    // for a filler that copies the document's own bytes and writes only its
    // values. False, and nothing appended, where encode() gives nothing.
    bool append(QStringView text, QByteArray *bytes, QChar *unencodable = nullptr) const;

private:
    TextEncoding(Kind kind, bool byteOrderMark) : m_kind(kind), m_byteOrderMark(byteOrderMark) {}

    Kind m_kind = Utf8;
    bool m_byteOrderMark = false;
};
