// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "CliFixture.h"
#include "EnvelopeReadings.h"
#include "PythonSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// The passphrase each run gets by default in this file. The library calls use it too, to open what
// the tool sealed and to seal hand-made envelopes.
const QString kPassphrase = u"tool passphrase"_s;

// Fixture whose quarvel() hides Cli's overload. passphrase defaults to kPassphrase. std::nullopt
// leaves QUARVEL_PASSPHRASE out of the environment entirely. An empty QString sets it to the empty
// string, which the empty-passphrase test relies on.
class Tool : public Cli
{
protected:
    // Here the tool has a passphrase in its environment unless told otherwise.
    ProcessResult quarvel(const QStringList &arguments,
                          const std::optional<QString> &passphrase = kPassphrase,
                          const QByteArray &input = QByteArray()) const
    {
        return Cli::quarvel(arguments, CliRun{passphrase, u"en"_s, input});
    }

    // Hidden files are included, so a temporary file left behind by a failed write would show up
    // in the comparisons.
    QStringList filesInFolder() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

    // Writes a one-line letter with a placeholder and seals it to letter.qvd, adding any record
    // options. The checks use EXPECT so the helper can return the path. On failure the path is
    // still returned, and the caller's later steps fail instead.
    QString sealedSample(const QStringList &recordOptions = {})
    {
        const QString input = path(u"letter.txt"_s);
        EXPECT_TRUE(writeAll(input, QByteArray("Dear [YOUR NAME],\n")));
        const QString envelope = path(u"letter.qvd"_s);
        const ProcessResult sealed =
            quarvel(QStringList{u"seal"_s, input, envelope} + recordOptions);
        EXPECT_EQ(sealed.exitCode, 0) << sealed.err.constData();
        return envelope;
    }
};

} // namespace

// For exit code 0 the expected text is looked for in standard output; otherwise it is looked for
// in standard error, which must then hold exactly one line.
TEST_F(Tool, HelpAndUsageErrors)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *expected; // in stdout for 0, in stderr otherwise
    };
    const Case cases[] = {
        {{u"--help"_s}, 0, "Commands:"},
        {{u"seal"_s, u"--help"_s}, 0, "Usage: quarvel seal"},
        {{u"open"_s, u"--help"_s}, 0, "--passphrase-file"},
        {{u"info"_s, u"--help"_s}, 0, "--json"},
        {{u"check"_s, u"--help"_s}, 0, "Usage: quarvel check"},
        {{u"demo"_s, u"--help"_s}, 0, "Usage: quarvel demo"},
        {{u"frobnicate"_s}, 2, "unknown command"},
        {{u"seal"_s, u"only-one"_s}, 2, "expected INPUT OUTPUT"},
        {{u"seal"_s, u"a"_s, u"b"_s, u"--type"_s, u"twelve"_s}, 2, "--type"},
        {{u"open"_s, u"--bogus"_s, u"a"_s, u"b"_s}, 2, "bogus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE((c.exitCode == 0 ? result.out : result.err).contains(c.expected))
            << result.out.constData() << result.err.constData();
        if (c.exitCode != 0)
            EXPECT_EQ(result.err.count('\n'), 1) << "one line on stderr";
    }
}

// Seal, then open with both the library and the tool. The envelope is expected to be readable by
// its owner only.
TEST_F(Tool, SealThenOpenRoundTrip)
{
    const QString envelope = sealedSample();
    EXPECT_EQ(permissionBits(envelope), 0600);
    // The library opens what the tool sealed.
    EXPECT_EQ(Translator::dtranslateData(envelope, kPassphrase, nullptr),
              QByteArray("Dear [YOUR NAME],\n"));

    const QString output = path(u"opened.txt"_s);
    const ProcessResult opened = quarvel({u"open"_s, envelope, output});
    EXPECT_EQ(opened.exitCode, 0) << opened.err.constData();
    EXPECT_EQ(readAll(output), QByteArray("Dear [YOUR NAME],\n"));

    // Sealing a file onto itself works through the temporary file.
    const ProcessResult inPlace = quarvel({u"seal"_s, output, output});
    EXPECT_EQ(inPlace.exitCode, 0);
    EXPECT_EQ(Translator::dtranslateData(output, kPassphrase, nullptr),
              QByteArray("Dear [YOUR NAME],\n"));
    // Three files are expected: letter.txt, letter.qvd and opened.txt. Sealing in place must leave
    // no temporary file beside them.
    EXPECT_EQ(filesInFolder().size(), 3) << filesInFolder().join(QLatin1Char(' ')).toStdString();
}

// The passphrase file holds the passphrase, then CRLF and a second line. Only the first line
// counts, and the CR is dropped, so the file must open the envelope. "-" reads the passphrase from
// standard input instead.
TEST_F(Tool, PassphraseSources)
{
    const QString envelope = sealedSample();
    const QString file = path(u"passphrase"_s);
    ASSERT_TRUE(writeAll(file, kPassphrase.toUtf8() + "\r\nsecond line ignored\n"));

    EXPECT_EQ(quarvel({u"check"_s, envelope, u"--passphrase-file"_s, file}, std::nullopt).exitCode,
              0);
    EXPECT_EQ(quarvel({u"check"_s, envelope, u"--passphrase-file"_s, u"-"_s}, std::nullopt,
                      kPassphrase.toUtf8() + "\n")
                  .exitCode,
              0);
    // The file wins over the environment.
    EXPECT_EQ(quarvel({u"check"_s, envelope, u"--passphrase-file"_s, file}, u"wrong"_s).exitCode,
              0);

    // With no passphrase source at all, the error is a usage error with exit code 2 that names the
    // environment variable.
    const ProcessResult none = quarvel({u"check"_s, envelope}, std::nullopt);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("QUARVEL_PASSPHRASE"));

    // A passphrase file that does not exist is a runtime failure with exit code 1, not a usage
    // error.
    const ProcessResult missingFile =
        quarvel({u"check"_s, envelope, u"--passphrase-file"_s, path(u"nope"_s)});
    EXPECT_EQ(missingFile.exitCode, 1);

    // A passphrase with a non-ASCII character (é) is refused with exit code 1 and a message that
    // mentions ASCII.
    const ProcessResult nonAscii = quarvel({u"check"_s, envelope}, u"caf\u00e9"_s);
    EXPECT_EQ(nonAscii.exitCode, 1);
    EXPECT_TRUE(nonAscii.err.contains("ASCII"));
}

TEST_F(Tool, CheckAndFailuresLeaveNothingBehind)
{
    const QString envelope = sealedSample();
    const QString output = path(u"out.txt"_s);

    EXPECT_EQ(quarvel({u"check"_s, envelope}).exitCode, 0);
    const ProcessResult wrong = quarvel({u"check"_s, envelope}, u"wrong"_s);
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("wrong passphrase"));

    // A wrong passphrase: no output, no temporary file, an existing output kept.
    const QStringList before = filesInFolder();
    // Comparing folder listings shows that the failed open created neither the output nor any
    // temporary file.
    EXPECT_EQ(quarvel({u"open"_s, envelope, output}, u"wrong"_s).exitCode, 1);
    EXPECT_EQ(filesInFolder(), before);
    ASSERT_TRUE(writeAll(output, QByteArray("keep me")));
    EXPECT_EQ(quarvel({u"open"_s, envelope, output}, u"wrong"_s).exitCode, 1);
    EXPECT_EQ(readAll(output), QByteArray("keep me"));

    // A damaged envelope.
    const QString damaged = path(u"damaged.qvd"_s);
    // Dropping the last 3 bytes is found before decryption: the file is reported as not an
    // envelope, and the existing output keeps its contents.
    ASSERT_TRUE(writeAll(damaged, readAll(envelope).chopped(3)));
    const ProcessResult opened = quarvel({u"open"_s, damaged, output});
    EXPECT_EQ(opened.exitCode, 1);
    EXPECT_TRUE(opened.err.contains("not a document envelope"));
    EXPECT_EQ(readAll(output), QByteArray("keep me"));

    // Missing input, missing output folder.
    EXPECT_EQ(quarvel({u"open"_s, path(u"missing"_s), output}).exitCode, 1);
    // The output's folder is checked, so a missing folder is reported as not existing.
    const ProcessResult noFolder = quarvel({u"open"_s, envelope, path(u"no/such/out"_s)});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.err.contains("does not exist"));
}

TEST_F(Tool, InfoShowsTheRecord)
{
    // Every record field is set. The negative type shows that negative values pass through, and
    // the accented name shows that non-ASCII text round-trips.
    const QString envelope = sealedSample({u"--type"_s, u"-4"_s, u"--extension"_s, u"txt"_s,
                                           u"--name"_s, u"Lettre \u00e9t\u00e9"_s, u"--keywords"_s,
                                           u"a, b"_s, u"--category"_s, u"Letters"_s});

    const ProcessResult json = quarvel({u"info"_s, envelope, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0) << json.err.constData();
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    // Exactly seven keys. documentID is 0 because no option sets it, and version must be a JSON
    // number, not a string.
    EXPECT_EQ(object.keys().size(), 7);
    EXPECT_TRUE(object.value(u"version"_s).isDouble());
    EXPECT_EQ(object.value(u"version"_s).toInt(), 2);
    EXPECT_EQ(object.value(u"type"_s).toInt(), -4);
    EXPECT_EQ(object.value(u"documentID"_s).toInt(), 0);
    EXPECT_EQ(object.value(u"fileExtension"_s).toString(), u"txt"_s);
    EXPECT_EQ(object.value(u"documentFileName"_s).toString(), u"Lettre \u00e9t\u00e9"_s);
    EXPECT_EQ(object.value(u"keyWords"_s).toString(), u"a, b"_s);
    EXPECT_EQ(object.value(u"documentCategory"_s).toString(), u"Letters"_s);

    const ProcessResult text = quarvel({u"info"_s, envelope});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("Letters"));
}

// No record option is given here, so the envelope has no record. info must fail with exit code 1
// and print nothing on standard output, even with --json.
TEST_F(Tool, InfoWithoutARecord)
{
    const QString envelope = sealedSample();
    const ProcessResult info = quarvel({u"info"_s, envelope, u"--json"_s});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(info.out.isEmpty());
    EXPECT_TRUE(info.err.contains("no metadata record"));
}

// info and check read the record and a few blocks, never the payload: an
// envelope of 4 GiB, read whole, would not fit in the 1 GiB of address
// space the tool is given here.
TEST_F(Tool, InfoAndCheckDoNotReadThePayload)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's shadow memory alone would exceed the 1 GiB limit set below.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    QVContainer container;
    container.setDocumentFileName(u"Annual report.odt"_s);
    const QString envelope = path(u"large.qvd"_s);
    // The envelope is written sparse with a huge declared payload, so it takes little disk space.
    // The test is skipped where the file system cannot hold such a file.
    if (!EnvelopeReadings::writeSparseEnvelope(envelope, kPassphrase, 0xfffffff3,
                                               container.saveToData()))
        GTEST_SKIP() << "the file system here cannot hold a sparse file of 4 GiB";
    // Sets both the soft and the hard address-space limit to 1 << 30 bytes, so the tool cannot
    // raise its own limit. TestSupport::run takes this as its last argument; the setrlimit result
    // is not checked.
    const auto limitAddressSpace = [] {
        const rlimit limit{1u << 30, 1u << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const auto quarvelLimited = [&](const QStringList &arguments) {
        return TestSupport::run(QStringLiteral(QUARVEL_TOOL), arguments, QByteArray(),
                                environment(CliRun{kPassphrase}), limitAddressSpace);
    };

    const ProcessResult info = quarvelLimited({u"info"_s, envelope, u"--json"_s});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(info.out).object().value(u"documentFileName"_s),
              u"Annual report.odt"_s);
    const ProcessResult check = quarvelLimited({u"check"_s, envelope});
    EXPECT_EQ(check.exitCode, 0) << check.err.constData();
    // The limit is one the whole file does not fit in.
    const ProcessResult open = quarvelLimited({u"open"_s, envelope, path(u"out"_s)});
    // open must fail under the same limit. This shows that the limit really binds, so the passing
    // info and check runs prove they did not read the payload.
    EXPECT_NE(open.exitCode, 0);
}

// Every case runs without any passphrase source. The check on standard error that "passphrase"
// never appears shows that each failure happened before the tool looked for one.
TEST_F(Tool, WhatCanBeCheckedIsCheckedBeforeAskingForThePassphrase)
{
    // Without any passphrase source, reaching the passphrase would be a usage
    // error about the passphrase; each of these stops earlier, saying why.
    const QString letter = path(u"letter.txt"_s);
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString envelope = sealedSample();
    const QString odd = path(u"odd.qvd"_s);
    ASSERT_TRUE(writeAll(odd, readAll(envelope).chopped(3)));
    const QString empty = path(u"empty.qvd"_s);
    ASSERT_TRUE(writeAll(empty, QByteArray()));
    const QString file = path(u"file"_s);
    ASSERT_TRUE(writeAll(file, "a regular file\n"));
    const QString missingFolder = path(u"no/such/x.qvd"_s);

    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Covers a missing output folder, an output under a regular file, an empty OUTPUT (a usage
    // error, exit code 2), a truncated envelope, an empty envelope, and fill's output check, which
    // needs the store options.
    const Case cases[] = {
        {{u"seal"_s, letter, missingFolder},
         1,
         u"the folder %1 does not exist"_s.arg(path(u"no/such"_s))},
        {{u"seal"_s, letter, file + u"/x.qvd"_s}, 1, file + u" is not a folder"_s},
        {{u"seal"_s, letter, QString()}, 2, u"seal: OUTPUT is empty"_s},
        {{u"open"_s, odd, path(u"out.txt"_s)},
         1,
         u"odd.qvd: not a document envelope (damaged or truncated)"_s},
        {{u"open"_s, empty, path(u"out.txt"_s)}, 1, u"empty.qvd: not a document envelope"_s},
        {{u"open"_s, envelope, missingFolder}, 1, u"does not exist"_s},
        {{u"info"_s, odd}, 1, u"odd.qvd: not a document envelope"_s},
        {{u"check"_s, odd}, 1, u"odd.qvd: not a document envelope"_s},
        {QStringList{u"fill"_s, envelope, missingFolder} + stores(), 1, u"does not exist"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = quarvel(c.arguments, std::nullopt);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(result.err).contains(c.message)) << result.err.constData();
        EXPECT_FALSE(result.err.contains("passphrase")) << result.err.constData();
        EXPECT_EQ(result.err.count('\n'), 1);
    }
}

// Three ways to give an empty passphrase: an empty environment variable, an empty file, and a file
// whose first line is empty. Sealing must refuse all three with the same one-line message and
// create no envelope.
TEST_F(Tool, AnEmptyPassphraseSealsNothingButStillOpens)
{
    const QString letter = path(u"letter.txt"_s);
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString envelope = path(u"letter.qvd"_s);
    const QString emptyFile = path(u"empty-passphrase"_s);
    ASSERT_TRUE(writeAll(emptyFile, QByteArray()));
    const QString emptyLine = path(u"empty-line"_s);
    ASSERT_TRUE(writeAll(emptyLine, "\nsecond line\n"));

    struct Case
    {
        const char *name;
        QStringList options;
        std::optional<QString> environment;
    };
    const Case cases[] = {
        {"empty QUARVEL_PASSPHRASE", {}, QString()},
        {"empty file", {u"--passphrase-file"_s, emptyFile}, std::nullopt},
        {"empty first line", {u"--passphrase-file"_s, emptyLine}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult sealed =
            quarvel(QStringList{u"seal"_s, letter, envelope} + c.options, c.environment);
        EXPECT_EQ(sealed.exitCode, 1);
        EXPECT_EQ(sealed.err, "quarvel: cannot seal with an empty passphrase\n");
        EXPECT_FALSE(QFileInfo::exists(envelope));
    }

    // An envelope made elsewhere with an empty passphrase still opens.
    ASSERT_TRUE(Translator::etranslateData("made elsewhere\n", envelope, QString(), nullptr));
    const QString opened = path(u"opened.txt"_s);
    const ProcessResult result = quarvel({u"open"_s, envelope, opened}, QString());
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(readAll(opened), "made elsewhere\n");
}

namespace {

// Four bytes, least significant first; for example, le32(6) is the bytes 06 00 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A record string: its byte length, then UTF-16LE code units.
QByteArray recordString(const QString &text)
{
    // The length prefix counts bytes, not characters, so "txt" gets le32(6). left(2) keeps the two
    // low bytes of each UTF-16 code unit, giving UTF-16LE.
    QByteArray bytes = le32(quint32(text.size() * 2));
    for (const QChar c : text)
        bytes += le32(c.unicode()).left(2);
    return bytes;
}

} // namespace

// Each envelope is built by hand. The plaintext is the QVDHEADER tag, the length 6 and the 6-byte
// document "letter", then a damaged record; light_etranslate encrypts it in place. info must print
// every field read before the damage, exit with 1, and explain on one line of standard error.
TEST_F(Tool, InfoOnADamagedRecordShowsWhatCouldBeRead)
{
    struct Case
    {
        const char *name;
        QByteArray record;
        QByteArray shown;   // stdout
        QByteArray json;    // stdout with --json
        const char *reason; // in the one line on stderr
    };
    // The start of a valid version 2 record: version, type 5, extension and file name. The cut
    // case then declares 100 bytes of keywords but gives only 2.
    const QByteArray v2Start =
        le32(2) + le32(5) + recordString(u"txt"_s) + recordString(u"letter.txt"_s);
    // The JSON holds only the fields that could be read, with keys in sorted order. A record
    // shorter than its 4-byte version yields no text and an empty object.
    const Case cases[] = {
        {"unknown version", le32(7) + le32(4) + recordString(u"txt"_s), "Record version: 7\n",
         "{\"version\":7}\n", "(unknown version 7); shown is what"},
        {"cut in the keywords", v2Start + le32(100) + "ab",
         "Record version: 2\nType:           5\nFile extension: txt\nFile name:      letter.txt\n",
         "{\"documentFileName\":\"letter.txt\",\"fileExtension\":\"txt\",\"type\":5,"
         "\"version\":2}\n",
         "(it ends early); shown is what"},
        {"version 3 cut before its ID", le32(3) + le32(9) + "\x01\x00",
         "Record version: 3\nType:           9\n", "{\"type\":9,\"version\":3}\n",
         "(it ends early)"},
        {"shorter than a version", QByteArray("\x02\x00", 2), "", "{}\n",
         "(it ends early); nothing could be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray plain = "QVDHEADER" + le32(6) + "letter" + c.record;
        ASSERT_TRUE(Translator::light_etranslate(plain, kPassphrase));
        const QString envelope = path(u"damaged.qvd"_s);
        ASSERT_TRUE(writeAll(envelope, plain));

        const ProcessResult text = quarvel({u"info"_s, envelope});
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_EQ(text.out, c.shown);
        EXPECT_TRUE(text.err.startsWith("quarvel: " + envelope.toUtf8() +
                                        ": the metadata record is damaged "))
            << text.err.constData();
        EXPECT_TRUE(text.err.contains(c.reason)) << text.err.constData();
        EXPECT_EQ(text.err.count('\n'), 1);

        const ProcessResult json = quarvel({u"info"_s, envelope, u"--json"_s});
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(json.out, c.json);
    }
}

// With only the type set, empty fields end right after the colon, with no trailing space. Labels
// are padded so that values line up in one column.
TEST_F(Tool, InfoEndsNoLineWithSpaces)
{
    const QString envelope = sealedSample({u"--type"_s, u"3"_s});
    const ProcessResult info = quarvel({u"info"_s, envelope});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_EQ(info.out, "Record version: 2\n"
                        "Type:           3\n"
                        "Document ID:    0\n"
                        "File extension:\n"
                        "File name:\n"
                        "Keywords:\n"
                        "Category:\n");
}

TEST_F(Tool, AFolderThatCannotBeWrittenIsToldBeforeThePassphrase)
{
    // Permission bits do not stop root from writing, so the locked folder would not fail as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const QString letter = path(u"letter.txt"_s);
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString locked = path(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(locked));
    // Owner read and search only: the folder can be entered but not written. The run has no
    // passphrase, so the error must come before the tool looks for one.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const ProcessResult result = quarvel({u"seal"_s, letter, locked + u"/x.qvd"_s}, std::nullopt);
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("the folder " + locked.toUtf8() + " cannot be written"))
        << result.err.constData();
}

namespace {

// Accepts one connection on a Unix socket at `path` and keeps what it reads.
class SocketReader
{
public:
    // Makes a listening Unix stream socket. The address struct is zero-initialised, so the copied
    // path stays NUL-terminated. m_ready is set only if both bind and listen succeed, and only
    // then does the reading thread start.
    explicit SocketReader(const QString &path)
    {
        m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_ready =
            ::bind(m_listening, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            ::listen(m_listening, 1) == 0;
        // The thread accepts one connection and appends everything it reads until end of file or
        // an error. A failed accept leaves m_received empty.
        if (m_ready)
            m_thread = std::thread([this] {
                const int connection = ::accept(m_listening, nullptr, nullptr);
                char buffer[4096];
                for (ssize_t got;
                     connection >= 0 && (got = ::read(connection, buffer, sizeof buffer)) > 0;)
                    m_received.append(buffer, got);
                if (connection >= 0)
                    ::close(connection);
            });
    }
    // Shutting down the listening socket releases a thread still blocked in accept, so the join
    // cannot wait forever when no client connected.
    ~SocketReader()
    {
        ::shutdown(m_listening, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listening);
    }
    bool isReady() const { return m_ready; }
    // Joins the thread before reading m_received, so the bytes are complete and the thread no
    // longer writes them. Called after the tool has exited, the read loop has already ended at end
    // of file.
    QByteArray received()
    {
        ::shutdown(m_listening, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    // -1 until the constructor creates the socket.
    int m_listening = -1;
    // True only when bind and listen both succeeded; the reading thread exists only then.
    bool m_ready = false;
    std::thread m_thread;
    // Written only by the thread until it is joined.
    QByteArray m_received;
};

} // namespace

// Every command writes its output the same way: a link is followed and its
// target replaced whole; standard output, devices, fifos and sockets are
// written to, never replaced.
TEST_F(Tool, OutputsFollowLinksAndWriteSpecialFilesDirectly)
{
    const QString envelope = sealedSample();
    const QByteArray letter = "Dear [YOUR NAME],\n";
    // Stores a first name in the test's stores so that fill has a value for the letter's
    // placeholder.
    PManager prefs(userStore(), systemStore());
    prefs.setFirstName(u"Ann"_s);
    ASSERT_TRUE(prefs.save());
    struct Command
    {
        const char *name;
        QStringList arguments; // the output goes last
        std::function<bool(const QByteArray &)> isItsOutput;
    };
    // light_dtranslate decrypts in place, so it works on a copy. Seal's output counts when it
    // decrypts and holds the letter.
    const auto opensToLetter = [&](const QByteArray &bytes) {
        QByteArray copy = bytes;
        return Translator::light_dtranslate(copy, kPassphrase) && copy.contains(letter);
    };
    const Command commands[] = {
        {"open", {u"open"_s, envelope}, [&](const QByteArray &bytes) { return bytes == letter; }},
        {"seal", {u"seal"_s, path(u"letter.txt"_s)}, opensToLetter},
        {"fill", QStringList{u"fill"_s, path(u"letter.txt"_s)} + stores(),
         [](const QByteArray &bytes) { return bytes.startsWith("Dear Ann ,"); }},
    };
    // Each command's output path goes last. Through a link, the target's contents are replaced,
    // the link itself stays a link, and the target is readable by its owner only.
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        const QString target = path(u"target.txt"_s);
        ASSERT_TRUE(writeAll(target, "old"));
        const QString link = path(u"out.lnk"_s);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(u"target.txt"_s, link));
        ProcessResult result = quarvel(command.arguments + QStringList{link});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(command.isItsOutput(readAll(target)));
        EXPECT_EQ(permissionBits(target), 0600);

        // A link whose target does not exist yet makes it.
        const QString dangling = path(u"dangling.lnk"_s);
        // Old files are removed first, so the link dangles; writing through it must create
        // new.txt.
        QFile::remove(dangling);
        QFile::remove(path(u"new.txt"_s));
        ASSERT_TRUE(QFile::link(u"new.txt"_s, dangling));
        result = quarvel(command.arguments + QStringList{dangling});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_TRUE(QFileInfo(dangling).isSymLink());
        EXPECT_TRUE(command.isItsOutput(readAll(path(u"new.txt"_s))));

        // "-", and a link to /dev/stdout, are standard output.
        for (const QString &standardOutput : {u"-"_s, path(u"stdout.lnk"_s)}) {
            // The link to /dev/stdout is made afresh on each pass. Both "-" and the link must
            // reach the captured standard output, and the link must survive.
            QFile::remove(path(u"stdout.lnk"_s));
            ASSERT_TRUE(QFile::link(u"/dev/stdout"_s, path(u"stdout.lnk"_s)));
            result = quarvel(command.arguments + QStringList{standardOutput});
            EXPECT_EQ(result.exitCode, 0) << result.err.constData();
            EXPECT_TRUE(command.isItsOutput(result.out)) << result.out.constData();
            EXPECT_TRUE(QFileInfo(path(u"stdout.lnk"_s)).isSymLink());
        }
        // "-" must never be created as a file named "-".
        EXPECT_FALSE(QFileInfo::exists(path(u"-"_s)));

        // A link to a character device.
        QFile::remove(path(u"null.lnk"_s));
        // Writing through a link to a character device must succeed and leave the link as it was.
        ASSERT_TRUE(QFile::link(u"/dev/null"_s, path(u"null.lnk"_s)));
        result = quarvel(command.arguments + QStringList{path(u"null.lnk"_s)});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_TRUE(QFileInfo(path(u"null.lnk"_s)).isSymLink());

        // A fifo, read by another program.
        const QString fifo = path(u"fifo"_s);
        QFile::remove(fifo);
        // cat opens the fifo for reading first, so that the tool's open for writing has a reader
        // to pair with. Afterwards the path must still be a fifo, not a regular file that replaced
        // it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess reader;
        reader.start(u"cat"_s, {fifo});
        ASSERT_TRUE(reader.waitForStarted());
        result = quarvel(command.arguments + QStringList{fifo});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        // The reader is given 5 seconds to reach end of file and is killed otherwise, so a stuck
        // fifo cannot hang the test.
        if (!reader.waitForFinished(5000))
            reader.kill();
        EXPECT_TRUE(command.isItsOutput(reader.readAllStandardOutput()));
        struct stat status
        {
        };
        EXPECT_TRUE(::stat(QFile::encodeName(fifo).constData(), &status) == 0 &&
                    S_ISFIFO(status.st_mode));

        // A socket.
        const QString socketPath = path(u"socket"_s);
        QFile::remove(socketPath);
        // The tool must connect to the listening socket and write its output there; received()
        // waits for the reading thread.
        SocketReader socket(socketPath);
        ASSERT_TRUE(socket.isReady());
        result = quarvel(command.arguments + QStringList{socketPath});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_TRUE(command.isItsOutput(socket.received()));
    }
}

TEST_F(Tool, StandardInputIsTheInputNamedDash)
{
    const QByteArray letter = "Dear [YOUR NAME],\n";
    // "-" for both input and output pipes the envelope through standard output. The envelope is
    // then opened, and checked, from standard input.
    const ProcessResult sealed = quarvel({u"seal"_s, u"-"_s, u"-"_s}, kPassphrase, letter);
    ASSERT_EQ(sealed.exitCode, 0) << sealed.err.constData();
    const ProcessResult opened = quarvel({u"open"_s, u"-"_s, u"-"_s}, kPassphrase, sealed.out);
    EXPECT_EQ(opened.exitCode, 0) << opened.err.constData();
    EXPECT_EQ(opened.out, letter);
    EXPECT_EQ(quarvel({u"check"_s, u"-"_s}, kPassphrase, sealed.out).exitCode, 0);

    // One standard input cannot give both.
    const ProcessResult both = quarvel({u"open"_s, u"-"_s, u"-"_s, u"--passphrase-file"_s, u"-"_s},
                                       std::nullopt, sealed.out);
    // Reading both the passphrase and the envelope from standard input is a usage error with exit
    // code 2, and nothing is written to standard output.
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.err.contains("standard input cannot give both")) << both.err.constData();
    EXPECT_TRUE(both.out.isEmpty());

    const ProcessResult damaged =
        quarvel({u"open"_s, u"-"_s, u"-"_s}, kPassphrase, sealed.out.chopped(3));
    EXPECT_EQ(damaged.exitCode, 1);
    // A damaged envelope read from standard input is named "-" in the message.
    EXPECT_TRUE(damaged.err.startsWith("quarvel: -: not a document envelope"))
        << damaged.err.constData();
}

namespace {

// Starts the tool on a terminal of its own, waits for the passphrase prompt
// to turn echo off, types `keys`, and prints how the tool ended, whether the
// terminal echoes again, and what the tool wrote.
const QString kTerminalScript = uR"(
import fcntl, os, select, signal, sys, termios, time
tool, envelope, keys = sys.argv[1], sys.argv[2], sys.argv[3].encode()
master, slave = os.openpty()
pid = os.fork()
if pid == 0:
    os.setsid()
    # As an interactive shell starts it, whatever this test was started with.
    for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP):
        signal.signal(number, signal.SIG_DFL)
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    env = {k: v for k, v in os.environ.items() if k != 'QUARVEL_PASSPHRASE'}
    os.execve(tool, [tool, 'check', envelope], env)
output = b''
deadline = time.time() + 10
while time.time() < deadline and (b'Passphrase: ' not in output or
                                  termios.tcgetattr(slave)[3] & termios.ECHO):
    if select.select([master], [], [], 0.05)[0]:
        output += os.read(master, 1024)
os.write(master, keys)
_, status = os.waitpid(pid, 0)
while select.select([master], [], [], 0.2)[0]:
    try:
        output += os.read(master, 1024)
    except OSError:
        break
how = 'signal %d' % os.WTERMSIG(status) if os.WIFSIGNALED(status) else 'exit %d' % os.WEXITSTATUS(status)
echo = 'echo' if termios.tcgetattr(slave)[3] & termios.ECHO else 'no echo'
print(how + ', ' + echo)
sys.stdout.buffer.write(output)
)"_s;

} // namespace

TEST_F(Tool, ThePromptGivesTheTerminalBackOnEveryWayOut)
{
    const QString envelope = sealedSample();
    struct Case
    {
        const char *name;
        QString keys;
        const char *ending;
        const char *message;
    };
    const Case cases[] = {
        {"Ctrl-C", u"\x03"_s, "signal 2, echo", nullptr},
        {"Ctrl-\\", u"\x1c"_s, "signal 3, echo", nullptr},
        {"Ctrl-D", u"\x04"_s, "exit 1, echo", "quarvel: no passphrase given"},
        {"a passphrase", kPassphrase + u"\n"_s, "exit 0, echo", "the passphrase opens it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The script gets the tool, the envelope and the keys as arguments. Its own exit code 0
        // only means it ran; the first line of its output reports how the tool ended and the echo
        // state.
        const ProcessResult result = PythonSupport::runPython(
            kTerminalScript, {QStringLiteral(QUARVEL_TOOL), envelope, c.keys});
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_TRUE(result.out.startsWith(c.ending)) << result.out.constData();
        if (c.message)
            EXPECT_TRUE(result.out.contains(c.message)) << result.out.constData();
        EXPECT_FALSE(result.out.contains(kPassphrase.toUtf8())) << "typed without echo";
    }
}

// Each failure exits with 1, prints exactly "quarvel: " followed by the reason and a newline on
// standard error, and prints nothing on standard output.
TEST_F(Tool, FailuresSayWhyOnOneLine)
{
    const QString envelope = sealedSample();
    // The header declares a 60-byte document but only the 5 bytes "short" follow. The envelope
    // still decrypts, so the overrun is found only when the document is read.
    QByteArray pastItsEnd = "QVDHEADER" + le32(60) + "short";
    ASSERT_TRUE(Translator::light_etranslate(pastItsEnd, kPassphrase));
    const QString damaged = path(u"damaged.qvd"_s);
    ASSERT_TRUE(writeAll(damaged, pastItsEnd));
    struct Case
    {
        QStringList arguments;
        std::optional<QString> passphrase;
        QString message;
    };
    // Writing to /dev/full fails for lack of space. The message must name the output and give the
    // system's reason.
    const Case cases[] = {
        {{u"open"_s, damaged, u"-"_s},
         kPassphrase,
         damaged + u": the document envelope is damaged: its document runs past its end"_s},
        {{u"check"_s, envelope},
         u"wrong"_s,
         envelope + u": wrong passphrase, or not a document envelope"_s},
        {{u"open"_s, envelope, u"/dev/full"_s},
         kPassphrase,
         u"cannot write /dev/full: no space left on device"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProcessResult result = quarvel(c.arguments, c.passphrase);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(result.err), u"quarvel: "_s + c.message + u'\n');
        EXPECT_TRUE(result.out.isEmpty());
    }
}
