// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// What a folder of templates can hold that is not a template, and what can
// happen to the index: the refresh ends, lists what it could not read, and
// never blocks, crashes or follows a link out unless asked.

#include "CatalogueFixture.h"
#include "QtPrinters.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Fixture with one good template, plus helpers to seal raw bytes as an envelope and to list
// indexed files relative to the folder.
class HostileCatalogue : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        writeTemplate(u"good.env"_s, {1, u"Good"_s, u"good"_s, u"Good"_s});
    }

    // An envelope of `plain` bytes as they are, sealed under "secret".
    void writeSealed(const QString &name, QByteArray plain)
    {
        // The ASSERTs end only this helper on failure. The test then goes on without the file.
        ASSERT_TRUE(Translator::light_etranslate(plain, u"secret"_s));
        ASSERT_TRUE(TestSupport::writeAll(inFolder(name), plain));
    }

    // Builds the magic "QVDHEADER" followed by the payload length as 4 little-endian bytes.
    static QByteArray header(quint32 payloadLength)
    {
        QByteArray bytes("QVDHEADER");
        char length[4];
        qToLittleEndian(payloadLength, length);
        // The explicit size of 4 copies every byte, including zeros. Without it, the copy would
        // stop at the first zero byte.
        return bytes + QByteArray(length, 4);
    }

    QStringList indexedNames(const QVCatalogue &catalogue) const
    {
        QStringList names;
        for (const QVCatalogue::Entry &entry : catalogue.entries())
            names.append(QDir(folder()).relativeFilePath(entry.path));
        return names;
    }
};

TEST_F(HostileCatalogue, DamagedEnvelopesAreListedWithAReason)
{
    const QByteArray good = TestSupport::readAll(inFolder(u"good.env"_s));
    // Cutting 8 bytes keeps the length a multiple of 8. Cutting 3 bytes, in the next line, does
    // not.
    TestSupport::writeAll(inFolder(u"truncated.env"_s), good.left(good.size() - 8));
    TestSupport::writeAll(inFolder(u"odd-length.env"_s), good.left(good.size() - 3));
    TestSupport::writeAll(inFolder(u"empty.env"_s), QByteArray());
    QByteArray flipped = good;
    // XOR with 0x55 changes the last byte of an otherwise good envelope.
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x55);
    TestSupport::writeAll(inFolder(u"bad-padding.env"_s), flipped);
    // The header claims 1000 payload bytes, but only 5 follow.
    writeSealed(u"length-past-end.env"_s, header(1000) + "short");
    writeSealed(u"header-only.env"_s, header(0));
    // Only the last letter of the magic differs.
    writeSealed(u"wrong-magic.env"_s, "QVDHEADEX" + QByteArray(20, '\0'));
    // A record that claims more bytes than there are: the fields read so far.
    writeSealed(u"record-past-end.env"_s,
                header(1) + "x" + QByteArray::fromHex("0200000001000000ff000000"));
    // A "record" of 2 MiB is not read into memory: no template has one.
    writeSealed(u"huge-record.env"_s, header(0) + QByteArray(2 * 1024 * 1024, 'r'));

    const auto catalogue = this->catalogue();
    const QVCatalogue::RefreshReport report = catalogue->refresh();
    EXPECT_TRUE(report.completed);
    const QMap<QString, QString> reasons = unreadable(report);
    for (const QString &name :
         {u"truncated.env"_s, u"odd-length.env"_s, u"empty.env"_s, u"bad-padding.env"_s,
          u"length-past-end.env"_s, u"header-only.env"_s, u"wrong-magic.env"_s,
          u"record-past-end.env"_s}) {
        SCOPED_TRACE(qPrintable(name));
        // huge-record.env is not in this list; it is checked separately for its "too large"
        // reason.
        EXPECT_TRUE(reasons.contains(name));
        EXPECT_FALSE(reasons.value(name).isEmpty());
    }
    EXPECT_EQ(reasons.value(u"header-only.env"_s), u"the envelope carries no record"_s);
    EXPECT_EQ(reasons.value(u"record-past-end.env"_s), u"the envelope's record is damaged"_s);
    EXPECT_TRUE(reasons.value(u"huge-record.env"_s).contains(u"too large"_s))
        << qPrintable(reasons.value(u"huge-record.env"_s));
    // Of all the files, only good.env reaches the index.
    EXPECT_EQ(indexedNames(*catalogue), QStringList{u"good.env"_s});
}

// FIFOs, sockets and devices are never opened: a reader that opened a FIFO
// would wait for a writer forever.
TEST_F(HostileCatalogue, SpecialFilesAreNeverOpened)
{
    const QByteArray fifo = QFile::encodeName(inFolder(u"pipe.env"_s));
    // A FIFO named like an envelope.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(inFolder(u"socket.env"_s));
    // The path must fit in sun_path with room to spare, so the zeroed address keeps a terminating
    // zero after the memcpy.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Making a device needs privileges, so failure is recorded, not asserted.
    const bool device = ::mknod(QFile::encodeName(inFolder(u"zero.env"_s)).constData(),
                                S_IFCHR | 0600, makedev(1, 5)) == 0;

    const auto catalogue = this->catalogue();
    const QVCatalogue::RefreshReport report = catalogue->refresh();
    ::close(listener);
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(report.indexed, 1);
    // Special files are skipped silently: they are neither indexed nor listed as unreadable.
    EXPECT_TRUE(report.unreadable.isEmpty());
    // The skip comes after the checks, so the FIFO and the socket are still checked.
    if (!device)
        GTEST_SKIP() << "devices cannot be made here (needs root): FIFO and socket checked";
}

TEST_F(HostileCatalogue, LinksAreFollowedOnlyWhenAskedAndLoopsEnd)
{
    ASSERT_TRUE(QDir().mkpath(path(u"outside"_s)));
    {
        QVContainer container;
        container.setDocumentFileName(u"Outside"_s);
        ASSERT_TRUE(
            Translator::etranslateData("x", path(u"outside/o.env"_s), u"secret"_s, &container));
    }
    // A directory link and a file link pointing outside the folder, a link from loop/up back to
    // the folder itself, and a link pointing at itself.
    ASSERT_TRUE(QFile::link(path(u"outside"_s), inFolder(u"to-outside"_s)));
    ASSERT_TRUE(QFile::link(path(u"outside/o.env"_s), inFolder(u"o-link.env"_s)));
    ASSERT_TRUE(QDir().mkpath(inFolder(u"loop"_s)));
    ASSERT_TRUE(QFile::link(folder(), inFolder(u"loop/up"_s)));
    ASSERT_TRUE(QFile::link(inFolder(u"loop/self"_s), inFolder(u"loop/self"_s)));

    const auto catalogue = this->catalogue();
    QVCatalogue::RefreshReport report = catalogue->refresh();
    EXPECT_TRUE(report.completed);
    // By default no link is followed: only good.env.
    EXPECT_EQ(indexedNames(*catalogue), QStringList{u"good.env"_s});

    catalogue->setFollowSymbolicLinks(true);
    report = catalogue->refresh();
    EXPECT_TRUE(report.completed);
    // When following links, the outside file appears through both links. The link back to the
    // folder adds no second copy of good.env, and the self-link ends without error.
    EXPECT_EQ(indexedNames(*catalogue),
              (QStringList{u"good.env"_s, u"o-link.env"_s, u"to-outside/o.env"_s}));
}

// Between the walk and the reading, files change: one grows, one is cut,
// one goes, one becomes a FIFO. Each gives a result, none a wait or a crash.
TEST_F(HostileCatalogue, FilesThatChangeOrGoWhileReadGiveResults)
{
    // Category "C"; the name serves as both keywords and file name.
    for (const QString &name : {u"grows"_s, u"shrinks"_s, u"goes"_s, u"becomes-fifo"_s})
        writeTemplate(name + u".env"_s, {1, u"C"_s, name, name});
    const auto catalogue = this->catalogue();
    bool changed = false;
    // The first report with a known total comes after the walk and before any reading. The files
    // are changed once, at that moment.
    const QVCatalogue::RefreshReport report = catalogue->refresh([&](qint64, qint64 total) {
        if (total == 0 || changed)
            return;
        changed = true;
        QFile grows(inFolder(u"grows.env"_s));
        ASSERT_TRUE(grows.open(QIODevice::Append));
        grows.write(QByteArray(8 * 1024, 'x'));
        grows.close();
        QFile shrinks(inFolder(u"shrinks.env"_s));
        // Cuts the file to 8 bytes.
        ASSERT_TRUE(shrinks.resize(8));
        QFile::remove(inFolder(u"goes.env"_s));
        QFile::remove(inFolder(u"becomes-fifo.env"_s));
        // The removed file's name now belongs to a FIFO.
        ASSERT_EQ(::mkfifo(QFile::encodeName(inFolder(u"becomes-fifo.env"_s)).constData(), 0600),
                  0);
    });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(report.completed);
    const QMap<QString, QString> reasons = unreadable(report);
    // The grown and the cut files are listed as unreadable. The gone file and the FIFO are skipped
    // without a reason.
    EXPECT_TRUE(reasons.contains(u"grows.env"_s));
    EXPECT_TRUE(reasons.contains(u"shrinks.env"_s));
    EXPECT_FALSE(reasons.contains(u"goes.env"_s));
    EXPECT_FALSE(reasons.contains(u"becomes-fifo.env"_s));
    EXPECT_EQ(indexedNames(*catalogue), QStringList{u"good.env"_s});
}

TEST_F(HostileCatalogue, AFolderOf200000FilesIsWalkedOnce)
{
    // 200000 empty files named 0 to 199999, created relative to the directory's descriptor.
    const QByteArray many = QFile::encodeName(inFolder(u"many"_s));
    ASSERT_EQ(::mkdir(many.constData(), 0700), 0);
    const int folderFd = ::open(many.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderFd, 0);
    for (int i = 0; i < 200000; ++i) {
        const int fd = ::openat(folderFd, QByteArray::number(i).constData(),
                                O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ::close(folderFd);
    const auto catalogue = this->catalogue();
    QVCatalogue::RefreshReport report = catalogue->refresh();
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(report.indexed, 1);
    // Each empty file is listed as unreadable, and the good template is still indexed once.
    EXPECT_EQ(report.unreadable.size(), 200000);
}

// An index file that is damaged, or some other program's database, is set
// aside and made anew; nothing the user has is lost, since the index is
// made from the files.
TEST_F(HostileCatalogue, ADamagedOrForeignIndexIsSetAsideAndRebuilt)
{
    // Makes a valid SQLite database holding only an unrelated table.
    const auto makeForeign = [this] {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(indexPath()).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE someone_elses(x)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    const auto overwriteMiddle = [this] {
        // Pages after the first damaged: the header still reads.
        QFile file(indexPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file must be larger than two 4096-byte blocks, so there is something to damage past
        // the first.
        ASSERT_GT(file.size(), 8192);
        file.seek(4096);
        file.write(QByteArray(file.size() - 4096, '\xa5'));
    };
    const struct
    {
        const char *name;
        std::function<void()> damage;
    } cases[] = {
        {"not a database", [this] { TestSupport::writeAll(indexPath(), QByteArray(4096, 'z')); }},
        {"another program's database", makeForeign},
        {"pages overwritten", overwriteMiddle},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty index folder and no file set aside from an earlier case.
        QDir(path(u"index"_s)).removeRecursively();
        QFile::remove(indexPath() + u".damaged"_s);
        QDir().mkpath(path(u"index"_s));
        // This case first builds a real index. Fifty templates with 200-character keywords make it
        // large enough to pass the size check in overwriteMiddle.
        if (std::string(c.name) == "pages overwritten") {
            for (int i = 0; i < 50; ++i)
                writeTemplate(u"pages/%1.env"_s.arg(i), {1, u"P"_s, QString(200, u'k'), u"P"_s});
            ASSERT_TRUE(catalogue()->refresh().completed);
        }
        c.damage();
        const auto catalogue = this->catalogue();
        const QVCatalogue::RefreshReport report = catalogue->refresh();
        EXPECT_TRUE(report.completed) << qPrintable(report.errorString);
        // The damaged file is kept beside the index with ".damaged" appended, and the rebuilt
        // index finds the good template again.
        EXPECT_TRUE(QFileInfo::exists(indexPath() + u".damaged"_s));
        EXPECT_TRUE(indexedNames(*catalogue).contains(u"good.env"_s));
        EXPECT_EQ(found(*catalogue, u"good"_s), QStringList{u"Good"_s});
    }
}

} // namespace
