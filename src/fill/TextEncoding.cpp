// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TextEncoding.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kUtf8Mark("\xef\xbb\xbf");
const QByteArray kUtf16LittleEndianMark("\xff\xfe");
const QByteArray kUtf16BigEndianMark("\xfe\xff");

// Control characters that a text file does not hold: all of C0 but tab, line
// feed, vertical tab, form feed, carriage return, and the end-of-file mark
// (0x1a) some old editors leave.
bool hasBinaryControl(QByteArrayView bytes)
{
    // Block by block, each without a branch, so that the compiler tests many
    // bytes at once: every document is read through here.
    constexpr qsizetype kBlock = 256;
    const char *data = bytes.data();
    for (qsizetype start = 0; start < bytes.size(); start += kBlock) {
        const qsizetype end = std::min(bytes.size(), start + kBlock);
        unsigned found = 0;
        for (qsizetype index = start; index < end; ++index) {
            const unsigned value = static_cast<unsigned char>(data[index]);
            // Below tab, or from 0x0e to 0x1f but 0x1a.
            found |= unsigned(value < 0x09) | (unsigned(value - 0x0e < 0x12) & (value != 0x1a));
        }
        if (found != 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<TextEncoding> TextEncoding::detect(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf16LittleEndianMark) || bytes.startsWith(kUtf16BigEndianMark)) {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        return TextEncoding(
            bytes.startsWith(kUtf16LittleEndianMark) ? Utf16LittleEndian : Utf16BigEndian, true);
    }
    if (bytes.startsWith(kUtf8Mark)) {
        if (QByteArrayView(bytes).sliced(kUtf8Mark.size()).isValidUtf8())
            return TextEncoding(Utf8, true);
    }
    // Without a mark, control characters say binary data, whatever else
    // the bytes are.
    if (hasBinaryControl(bytes))
        return std::nullopt;
    return TextEncoding(bytes.isValidUtf8() ? Utf8 : Latin1, false);
}

QString TextEncoding::name() const
{
    switch (m_kind) {
    case Utf8:
        return u"UTF-8"_s;
    case Utf16LittleEndian:
    case Utf16BigEndian:
        return u"UTF-16"_s;
    case Latin1:
        break;
    }
    return u"Latin-1"_s;
}

QString TextEncoding::decode(const QByteArray &bytes) const
{
    switch (m_kind) {
    case Utf8: {
        // A second mark after the first is text, kept as U+FEFF.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(bytes).sliced(m_byteOrderMark ? 3 : 0));
    }
    case Utf16LittleEndian:
    case Utf16BigEndian: {
        // Code unit by code unit, so that even an unpaired surrogate comes
        // back as it was.
        QString text(bytes.size() / 2 - 1, Qt::Uninitialized);
        const bool little = m_kind == Utf16LittleEndian;
        for (qsizetype index = 0; index < text.size(); ++index) {
            const auto first = static_cast<unsigned char>(bytes.at(2 + 2 * index));
            const auto second = static_cast<unsigned char>(bytes.at(3 + 2 * index));
            text[index] =
                QChar(little ? char16_t(first | second << 8) : char16_t(first << 8 | second));
        }
        return text;
    }
    case Latin1:
        break;
    }
    return QString::fromLatin1(bytes);
}

std::optional<QByteArray> TextEncoding::encode(const QString &text, QChar *unencodable) const
{
    QByteArray bytes;
    if (m_byteOrderMark) {
        bytes = m_kind == Utf8                ? kUtf8Mark
                : m_kind == Utf16LittleEndian ? kUtf16LittleEndianMark
                                              : kUtf16BigEndianMark;
    }
    if (m_kind == Utf16LittleEndian || m_kind == Utf16BigEndian)
        bytes.reserve(bytes.size() + 2 * text.size());
    if (!append(text, &bytes, unencodable))
        return std::nullopt;
    return bytes;
}

bool TextEncoding::append(QStringView text, QByteArray *bytes, QChar *unencodable) const
{
    switch (m_kind) {
    case Utf8:
        // A filler's values are mostly ASCII, the same in UTF-8 and Latin-1,
        // which is written into `bytes` without a copy of its own.
        if (std::all_of(text.begin(), text.end(),
                        [](QChar character) { return character.unicode() < 0x80; }))
            break;
        bytes->append(text.toUtf8());
        return true;
    case Utf16LittleEndian:
    case Utf16BigEndian: {
        // No reserve() here: a filler appends many short values, and
        // reserving each one's size exactly would copy the bytes each time.
        const bool little = m_kind == Utf16LittleEndian;
        for (const QChar character : text) {
            const char16_t unit = character.unicode();
            const char low = char(unit & 0xff);
            const char high = char(unit >> 8);
            bytes->append(little ? low : high);
            bytes->append(little ? high : low);
        }
        return true;
    }
    case Latin1:
        break;
    }
    const auto wide = std::find_if(text.cbegin(), text.cend(),
                                   [](QChar character) { return character.unicode() > 0xff; });
    if (wide != text.cend()) {
        if (unencodable)
            *unencodable = *wide;
        return false;
    }
    const qsizetype start = bytes->size();
    bytes->resize(start + text.size());
    std::transform(text.begin(), text.end(), bytes->data() + start,
                   [](QChar character) { return char(character.unicode()); });
    return true;
}
