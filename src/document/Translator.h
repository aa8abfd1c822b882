// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QByteArray>
#include <QString>

#include <limits>

class QVContainer;

/// Builds and opens document envelopes: "QVDHEADER", the payload length L as
/// 4 little-endian bytes, the L payload bytes and optionally a QVContainer
/// record, the whole encrypted with the document cipher under a passphrase.
///
/// The document cipher is single DES in ECB mode with PKCS#5 padding, keyed by
/// the first 8 bytes of the MD5 digest of the passphrase. Passphrases must be
/// ASCII; any other character makes the operation fail.
///
/// Failures are results: false, or a null QByteArray (an empty payload is an
/// empty but non-null QByteArray); errorString() tells why. Output files are
/// created with mode 0600.
class QUARVELCORE_EXPORT Translator
{
public:
    Translator() = delete;

    /// Why the last operation that failed on this thread did so, in one line
    /// for the user: the file cannot be read or written ("no such file or
    /// directory"), it is not an envelope, the passphrase does not open it
    /// (which a file that is not an envelope may give too: the cipher cannot
    /// tell them apart), or it is damaged. Meaningful right after a call
    /// returned its failure result; calls that succeed leave it as it was.
    /// Each thread has its own.
    static QString errorString();

    /// Seals the file at `source` (read whole first, so source and destination
    /// may be the same) into an envelope at `destination`. With a container,
    /// its record is appended after the payload.
    static bool etranslate(const QString &source, const QString &destination,
                           const QString &passphrase, const QVContainer *container);

    /// Seals `payload` into an envelope at `destination`.
    static bool etranslateData(const QByteArray &payload, const QString &destination,
                               const QString &passphrase, const QVContainer *container);

    /// Opens the envelope at `source`. With a destination (a null text for none)
    /// the payload is written there. With a container reference the record is
    /// loaded into *container, and the result is false when the envelope has no
    /// record (the payload file is written all the same). With neither, it only
    /// checks that the passphrase opens the envelope.
    ///
    /// Without a destination the payload is neither read nor decrypted: only
    /// the envelope's first two blocks, its last block and, when a container
    /// is to be filled, the blocks of its record. The result and
    /// errorString() are those of opening the whole file.
    static bool dtranslate(const QString &source, const QString &destination,
                           const QString &passphrase, QVContainer **container);

    /// The metadata record of the envelope at `source`, as
    /// QVContainer::loadFromData() takes it, read and decrypted without the
    /// payload (see dtranslate()): its cost follows the record, not the file.
    /// Empty but not null when the envelope opens and has no record; null when
    /// it does not open, with the errorString() that dtranslate() would give.
    static QByteArray readRecord(const QString &source, const QString &passphrase);

    /// readRecord() of the file open for reading on `fd`, for callers that
    /// open files themselves (with openat() and O_NOFOLLOW | O_NONBLOCK, say,
    /// so that a link or a FIFO put in a file's place cannot redirect or stop
    /// them). Only a regular file is read, with positioned reads: the
    /// descriptor's offset is left as it was, and it is not closed. A file
    /// that shrinks while it is read fails as a truncated envelope. A record
    /// longer than `maxLength` bytes is not read: the result is null, and
    /// errorString() says it is too large (a folder of files that others
    /// wrote may hold one the size of the file).
    static QByteArray readRecord(int fd, const QString &passphrase,
                                 qint64 maxLength = std::numeric_limits<qint64>::max());

    /// Opens the envelope at `source` and returns its payload. With a container
    /// reference, the record is loaded into *container, or *container is set to
    /// null when the envelope has none (the object itself is left alone).
    static QByteArray dtranslateData(const QString &source, const QString &passphrase,
                                     QVContainer **container);

    /// Decrypts the file at `source` and returns all of it, header and record
    /// included, without checking anything.
    static QByteArray dtranslate(const QString &source, const QString &passphrase);

    /// Encrypts `buffer` in place: n bytes become (n / 8 + 1) * 8. False for an
    /// empty buffer or a refused passphrase.
    static bool light_etranslate(QByteArray &buffer, const QString &passphrase);

    /// Decrypts `buffer` in place and removes its padding. False for an empty
    /// buffer, a length that is not a multiple of 8, bad padding (what a wrong
    /// passphrase nearly always gives) or an empty plain text.
    static bool light_dtranslate(QByteArray &buffer, const QString &passphrase);
};
