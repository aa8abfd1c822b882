// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "RecordFile.h"

#include "CsvRecordReader.h"
#include "JsonRecordReader.h"
#include "SheetRecordReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A spreadsheet is read whole before it is unpacked.
constexpr qint64 kLargestSpreadsheet = qint64(256) << 20;

// This is the lower-cased text after the last dot of the file name, or "" when the name has no
// dot: "data/Clients.CSV" gives "csv", and "a.b/readme" gives "".
QString extensionOf(const QString &path)
{
    const QString name = path.section(u'/', -1);
    return name.contains(u'.') ? name.section(u'.', -1).toLower() : QString();
}

} // namespace

class RecordFile::Private
{
public:
    QFile file;
    Kind kind = UnknownKind;
    std::unique_ptr<RecordSource> reader;
    QStringList fieldNames;
    QString errorString;

    // Dropping the reader and the kind leaves the object not open. readRecord() then gives
    // ReadError, and errorString() falls back to this reason because no reader is left.
    bool fail(const QString &reason)
    {
        reader.reset();
        kind = UnknownKind;
        errorString = reason;
        return false;
    }
};

RecordFile::RecordFile() : d(std::make_unique<Private>()) {}

RecordFile::~RecordFile() = default;

bool RecordFile::open(const QString &path, const QString &sheet)
{
    // Closing first lets one object open another file. The old error is cleared so a new failure's
    // reason is the only one.
    d->file.close();
    d->errorString.clear();
    // Opened without waiting, then checked: a FIFO or a device swapped in
    // for the file would be read without end or wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // errno is read right after the failed call, before anything else can change it.
    if (fd < 0)
        return d->fail(u"%1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status
    {
    };
    // The QFile does not own the descriptor yet, so a refused file is closed by hand.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return d->fail(u"%1: not a regular file"_s.arg(path));
    }
    if (!d->file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return d->fail(u"%1: %2"_s.arg(path, d->file.errorString()));
    }
    // The size comes from fstat() on the same descriptor that is read, so it describes the very
    // file opened.
    const qint64 size = status.st_size;
    // peek() does not consume bytes, so each reader still starts at the first byte.
    const QByteArray start = d->file.peek(64);
    const QString extension = extensionOf(path);
    const bool textExtension =
        extension == u"csv"_s || extension == u"tsv"_s || extension == u"txt"_s;
    // Either zip signature marks a package. A name ending in .csv, .tsv or .txt is read as CSV
    // even when it starts this way.
    if (!textExtension && (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06"))) {
        // The limit is 256 << 20 bytes, and the message shows it as 256 MiB.
        if (size > kLargestSpreadsheet)
            return d->fail(
                u"%1: a spreadsheet larger than %2 MiB"_s.arg(path).arg(kLargestSpreadsheet >> 20));
        const QByteArray bytes = d->file.readAll();
        // The whole file is now in memory. The sheet reader works on the bytes, so the file is
        // closed here.
        d->file.close();
        auto sheetReader = std::make_unique<SheetRecordReader>();
        if (!sheetReader->open(bytes, sheet))
            return d->fail(u"%1: %2"_s.arg(path, sheetReader->errorString()));
        d->fieldNames = sheetReader->header();
        d->kind = sheetReader->isOpenDocument() ? Ods : Xlsx;
        d->reader = std::move(sheetReader);
        return true;
    }
    // A sheet name given for a file that is not a spreadsheet is refused rather than ignored.
    if (!sheet.isEmpty())
        return d->fail(u"%1: --sheet is for a spreadsheet (XLSX or ODS)"_s.arg(path));
    // JSON starts with an object, or an array of objects (or none).
    QByteArray trimmed = start;
    // A UTF-8 byte-order mark is removed before looking for "{" or "[".
    if (trimmed.startsWith("\xef\xbb\xbf"))
        trimmed.remove(0, 3);
    trimmed = trimmed.trimmed();
    // Only the first 64 bytes are examined. White space may sit between "[" and "{" or "]", so " [
    // \n {" is JSON, while "[1,2]" is not and is read as CSV.
    const bool json = extension == u"json"_s ||
                      (!textExtension &&
                       (trimmed.startsWith('{') ||
                        (trimmed.startsWith('[') && (trimmed.mid(1).trimmed().startsWith('{') ||
                                                     trimmed.mid(1).trimmed().startsWith(']')))));
    if (json) {
        auto jsonReader = std::make_unique<JsonRecordReader>();
        if (!jsonReader->open(&d->file, size))
            return d->fail(u"%1: %2"_s.arg(path, jsonReader->errorString()));
        d->kind = Json;
        // Cleared because JSON records name their own fields; otherwise the names of a previously
        // opened file would remain.
        d->fieldNames.clear();
        d->reader = std::move(jsonReader);
        return true;
    }
    // Every other file is read as CSV, including one with an unknown extension or none.
    auto csvReader = std::make_unique<CsvRecordReader>();
    if (!csvReader->open(&d->file, size))
        return d->fail(u"%1: %2"_s.arg(path, csvReader->errorString()));
    d->kind = Csv;
    d->fieldNames = csvReader->header();
    d->reader = std::move(csvReader);
    return true;
}

RecordFile::Kind RecordFile::kind() const
{
    return d->kind;
}

QStringList RecordFile::fieldNames() const
{
    return d->fieldNames;
}

RecordSource::ReadResult RecordFile::readRecord(Record *record)
{
    // The record is cleared first, so every failure leaves it empty.
    record->clear();
    if (!d->reader) {
        // A reason left by a failed open() is kept; the generic message is used only when there is
        // none.
        if (d->errorString.isEmpty())
            d->errorString = u"no data file is open"_s;
        return ReadError;
    }
    return d->reader->readRecord(record);
}

QString RecordFile::errorString() const
{
    // The reader's own message wins when it has one; otherwise this gives the reason from open().
    return d->reader && !d->reader->errorString().isEmpty() ? d->reader->errorString()
                                                            : d->errorString;
}

double RecordFile::progress() const
{
    return d->reader ? d->reader->progress() : -1;
}
