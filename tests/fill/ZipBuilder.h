// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <zlib.h>

// Writes small zip packages for the tests, honest or crafted: each entry's
// header fields can be set to lie about what the entry holds.
class ZipBuilder
{
public:
    struct Entry
    {
        QByteArray name;
        QByteArray content;
        bool deflate = true;
        // Crafted headers: when set, written instead of the true values.
        qint64 declaredSize = -1;
        quint16 flags = 0;
        qint64 localOffset = -1; // points the central header elsewhere
    };

    ZipBuilder &add(const QByteArray &name, const QByteArray &content, bool deflate = true)
    {
        m_entries.append({name, content, deflate});
        return *this;
    }
    ZipBuilder &add(const Entry &entry)
    {
        m_entries.append(entry);
        return *this;
    }

    static QByteArray rawDeflate(const QByteArray &data)
    {
        // qCompress gives a zlib stream after a 4-byte length: two bytes of
        // header, the raw deflate data, four bytes of Adler-32.
        const QByteArray zlib = qCompress(data, 6);
        return zlib.mid(6, zlib.size() - 10);
    }

    QByteArray build() const
    {
        QByteArray out;
        QByteArray directory;
        for (const Entry &entry : m_entries) {
            const QByteArray data = entry.deflate ? rawDeflate(entry.content) : entry.content;
            const quint32 crc =
                quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.content.constData()),
                              uInt(entry.content.size())));
            const quint32 size =
                quint32(entry.declaredSize >= 0 ? entry.declaredSize : entry.content.size());
            const quint32 offset = quint32(entry.localOffset >= 0 ? entry.localOffset : out.size());
            const quint16 method = entry.deflate ? 8 : 0;
            // With flag 3, the checksum and sizes follow the data in a
            // descriptor, as streaming writers do it.
            const bool described = entry.flags & 0x0008;
            out += le32(0x04034b50) + le16(20) + le16(entry.flags) + le16(method) + le16(0) +
                   le16(0x5a21) + le32(described ? 0 : crc) +
                   le32(described ? 0 : quint32(data.size())) + le32(described ? 0 : size) +
                   le16(quint16(entry.name.size())) + le16(0) + entry.name + data;
            if (described)
                out += le32(0x08074b50) + le32(crc) + le32(quint32(data.size())) + le32(size);
            directory += le32(0x02014b50) + le16(0x031e) + le16(20) + le16(entry.flags) +
                         le16(method) + le16(0) + le16(0x5a21) + le32(crc) +
                         le32(quint32(data.size())) + le32(size) +
                         le16(quint16(entry.name.size())) + le16(0) + le16(0) + le16(0) + le16(0) +
                         le32(0) + le32(offset) + entry.name;
        }
        const quint32 directoryOffset = quint32(out.size());
        out += directory;
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(quint16(m_entries.size())) +
               le16(quint16(m_entries.size())) + le32(quint32(directory.size())) +
               le32(directoryOffset) + le16(0);
        return out;
    }

private:
    static QByteArray le16(quint16 value)
    {
        QByteArray bytes(2, Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    }
    static QByteArray le32(quint32 value)
    {
        QByteArray bytes(4, Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    QList<Entry> m_entries;
};
