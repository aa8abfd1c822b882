// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// The entries of a zip package (an office document), read from its central
// directory, and a copy of the package in which some entries have new
// contents. The entries left alone are copied byte for byte, local header and
// compressed data, in their order; the new contents are deflated.
//
// A package is checked before anything is read from it: entries that
// overlap, that lie outside the file, whose names climb ("../", "/etc",
// "a\b") or repeat (ignoring case), encryption and zip64 are refused, and
// reading an entry stops at what it declares and at a bound on all that is
// inflated, so that a zip bomb is refused rather than unpacked.
class ZipPackage
{
public:
    struct Entry
    {
        QByteArray name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        qsizetype localOffset = 0;   // the local header
        qsizetype dataOffset = 0;    // the compressed data
        qsizetype recordEnd = 0;     // after the data and its descriptor
        qsizetype centralOffset = 0; // the entry's central directory header
        qsizetype centralLength = 0;
    };

    // All entries read together may inflate to at most this much.
    static constexpr qint64 MaximumInflatedSize = qint64(256) << 20;

    // Reads the central directory of `package`; false, with the reason in
    // errorString(), when it is not a zip package or is refused.
    bool open(const QByteArray &package);

    // The package open() read.
    const QByteArray &package() const { return m_package; }
    const QList<Entry> &entries() const { return m_entries; }
    // The entry named `name` (ASCII letters in any case, as package part
    // names compare); -1 when there is none.
    qsizetype indexOf(QByteArrayView name) const;

    // The uncompressed content of entry `index`; a null array, with the
    // reason in errorString(), when it cannot be read or is refused.
    QByteArray read(qsizetype index);

    // The package with the entries of `replaced` (by index) holding their new
    // contents; false, with the reason in errorString(), when it cannot be
    // written (it would need zip64).
    bool write(const QHash<qsizetype, QByteArray> &replaced, QByteArray *package);

    QString errorString() const { return m_errorString; }

private:
    bool fail(const QString &reason);
    bool readCentralDirectory(qsizetype offset, qsizetype size, qsizetype count);
    bool readLocalHeader(Entry *entry, qsizetype centralDirectoryOffset);

    QByteArray m_package;
    QList<Entry> m_entries;
    QHash<QByteArray, qsizetype> m_indexByFoldedName;
    qsizetype m_endOfCentralDirectory = 0;
    qint64 m_inflated = 0;
    QString m_errorString;
};
