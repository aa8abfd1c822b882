// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "CliFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

const QString kPassphrase = u"tool passphrase"_s;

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

    QStringList filesInFolder() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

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
        {{}, 2, "no command"},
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
    EXPECT_EQ(filesInFolder().size(), 3) << filesInFolder().join(QLatin1Char(' ')).toStdString();
}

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

    const ProcessResult none = quarvel({u"check"_s, envelope}, std::nullopt);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("QUARVEL_PASSPHRASE"));

    const ProcessResult missingFile =
        quarvel({u"check"_s, envelope, u"--passphrase-file"_s, path(u"nope"_s)});
    EXPECT_EQ(missingFile.exitCode, 1);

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
    EXPECT_EQ(quarvel({u"open"_s, envelope, output}, u"wrong"_s).exitCode, 1);
    EXPECT_EQ(filesInFolder(), before);
    ASSERT_TRUE(writeAll(output, QByteArray("keep me")));
    EXPECT_EQ(quarvel({u"open"_s, envelope, output}, u"wrong"_s).exitCode, 1);
    EXPECT_EQ(readAll(output), QByteArray("keep me"));

    // A damaged envelope.
    const QString damaged = path(u"damaged.qvd"_s);
    ASSERT_TRUE(writeAll(damaged, readAll(envelope).chopped(3)));
    const ProcessResult opened = quarvel({u"open"_s, damaged, output});
    EXPECT_EQ(opened.exitCode, 1);
    EXPECT_TRUE(opened.err.contains("not a document envelope"));
    EXPECT_EQ(readAll(output), QByteArray("keep me"));

    // Missing input, missing output folder.
    EXPECT_EQ(quarvel({u"open"_s, path(u"missing"_s), output}).exitCode, 1);
    const ProcessResult noFolder = quarvel({u"open"_s, envelope, path(u"no/such/out"_s)});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.err.contains("does not exist"));
}

TEST_F(Tool, InfoShowsTheRecord)
{
    const QString envelope = sealedSample({u"--type"_s, u"-4"_s, u"--extension"_s, u"txt"_s,
                                           u"--name"_s, u"Lettre \u00e9t\u00e9"_s, u"--keywords"_s,
                                           u"a, b"_s, u"--category"_s, u"Letters"_s});

    const ProcessResult json = quarvel({u"info"_s, envelope, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0) << json.err.constData();
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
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

TEST_F(Tool, InfoWithoutARecord)
{
    const QString envelope = sealedSample();
    const ProcessResult info = quarvel({u"info"_s, envelope, u"--json"_s});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(info.out.isEmpty());
    EXPECT_TRUE(info.err.contains("no metadata record"));
}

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

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A record string: its byte length, then UTF-16LE code units.
QByteArray recordString(const QString &text)
{
    QByteArray bytes = le32(quint32(text.size() * 2));
    for (const QChar c : text)
        bytes += le32(c.unicode()).left(2);
    return bytes;
}

} // namespace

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
    const QByteArray v2Start =
        le32(2) + le32(5) + recordString(u"txt"_s) + recordString(u"letter.txt"_s);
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
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const QString letter = path(u"letter.txt"_s);
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString locked = path(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const ProcessResult result = quarvel({u"seal"_s, letter, locked + u"/x.qvd"_s}, std::nullopt);
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("the folder " + locked.toUtf8() + " cannot be written"))
        << result.err.constData();
}
