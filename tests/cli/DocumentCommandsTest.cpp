#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "CliFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <unistd.h>

using namespace TestSupport;

namespace {

const QString kPassphrase = QStringLiteral("tool passphrase");

class Tool : public Cli
{
protected:
    // Here the tool has a passphrase in its environment unless told otherwise.
    ProcessResult quarvel(const QStringList &arguments,
                          const std::optional<QString> &passphrase = kPassphrase,
                          const QByteArray &input = QByteArray()) const
    {
        return Cli::quarvel(arguments, CliRun{passphrase, QStringLiteral("en"), input});
    }

    QStringList filesInFolder() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QString sealedSample(const QStringList &recordOptions = {})
    {
        const QString input = path(QStringLiteral("letter.txt"));
        EXPECT_TRUE(writeAll(input, QByteArray("Dear [YOUR NAME],\n")));
        const QString envelope = path(QStringLiteral("letter.qvd"));
        const ProcessResult sealed = quarvel(
            QStringList{QStringLiteral("seal"), input, envelope} + recordOptions);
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
        {{QStringLiteral("--help")}, 0, "Commands:"},
        {{QStringLiteral("seal"), QStringLiteral("--help")}, 0, "Usage: quarvel seal"},
        {{QStringLiteral("open"), QStringLiteral("--help")}, 0, "--passphrase-file"},
        {{QStringLiteral("info"), QStringLiteral("--help")}, 0, "--json"},
        {{QStringLiteral("check"), QStringLiteral("--help")}, 0, "Usage: quarvel check"},
        {{QStringLiteral("demo"), QStringLiteral("--help")}, 0, "Usage: quarvel demo"},
        {{}, 2, "no command"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command"},
        {{QStringLiteral("seal"), QStringLiteral("only-one")}, 2, "expected INPUT OUTPUT"},
        {{QStringLiteral("seal"), QStringLiteral("a"), QStringLiteral("b"),
          QStringLiteral("--type"), QStringLiteral("twelve")},
         2, "--type"},
        {{QStringLiteral("open"), QStringLiteral("--bogus"), QStringLiteral("a"),
          QStringLiteral("b")},
         2, "bogus"},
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

    const QString output = path(QStringLiteral("opened.txt"));
    const ProcessResult opened = quarvel({QStringLiteral("open"), envelope, output});
    EXPECT_EQ(opened.exitCode, 0) << opened.err.constData();
    EXPECT_EQ(readAll(output), QByteArray("Dear [YOUR NAME],\n"));

    // Sealing a file onto itself works through the temporary file.
    const ProcessResult inPlace = quarvel({QStringLiteral("seal"), output, output});
    EXPECT_EQ(inPlace.exitCode, 0);
    EXPECT_EQ(Translator::dtranslateData(output, kPassphrase, nullptr),
              QByteArray("Dear [YOUR NAME],\n"));
    EXPECT_EQ(filesInFolder().size(), 3) << filesInFolder().join(QLatin1Char(' ')).toStdString();
}

TEST_F(Tool, PassphraseSources)
{
    const QString envelope = sealedSample();
    const QString file = path(QStringLiteral("passphrase"));
    ASSERT_TRUE(writeAll(file, kPassphrase.toUtf8() + "\r\nsecond line ignored\n"));

    EXPECT_EQ(quarvel({QStringLiteral("check"), envelope, QStringLiteral("--passphrase-file"),
                       file},
                      std::nullopt)
                  .exitCode,
              0);
    EXPECT_EQ(quarvel({QStringLiteral("check"), envelope, QStringLiteral("--passphrase-file"),
                       QStringLiteral("-")},
                      std::nullopt, kPassphrase.toUtf8() + "\n")
                  .exitCode,
              0);
    // The file wins over the environment.
    EXPECT_EQ(quarvel({QStringLiteral("check"), envelope, QStringLiteral("--passphrase-file"),
                       file},
                      QStringLiteral("wrong"))
                  .exitCode,
              0);

    const ProcessResult none = quarvel({QStringLiteral("check"), envelope}, std::nullopt);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("QUARVEL_PASSPHRASE"));

    const ProcessResult missingFile =
        quarvel({QStringLiteral("check"), envelope, QStringLiteral("--passphrase-file"),
                 path(QStringLiteral("nope"))});
    EXPECT_EQ(missingFile.exitCode, 1);

    const ProcessResult nonAscii =
        quarvel({QStringLiteral("check"), envelope}, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(nonAscii.exitCode, 1);
    EXPECT_TRUE(nonAscii.err.contains("ASCII"));
}

TEST_F(Tool, CheckAndFailuresLeaveNothingBehind)
{
    const QString envelope = sealedSample();
    const QString output = path(QStringLiteral("out.txt"));

    EXPECT_EQ(quarvel({QStringLiteral("check"), envelope}).exitCode, 0);
    const ProcessResult wrong =
        quarvel({QStringLiteral("check"), envelope}, QStringLiteral("wrong"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("wrong passphrase"));

    // A wrong passphrase: no output, no temporary file, an existing output kept.
    const QStringList before = filesInFolder();
    EXPECT_EQ(quarvel({QStringLiteral("open"), envelope, output}, QStringLiteral("wrong"))
                  .exitCode,
              1);
    EXPECT_EQ(filesInFolder(), before);
    ASSERT_TRUE(writeAll(output, QByteArray("keep me")));
    EXPECT_EQ(quarvel({QStringLiteral("open"), envelope, output}, QStringLiteral("wrong"))
                  .exitCode,
              1);
    EXPECT_EQ(readAll(output), QByteArray("keep me"));

    // A damaged envelope.
    const QString damaged = path(QStringLiteral("damaged.qvd"));
    ASSERT_TRUE(writeAll(damaged, readAll(envelope).chopped(3)));
    const ProcessResult opened = quarvel({QStringLiteral("open"), damaged, output});
    EXPECT_EQ(opened.exitCode, 1);
    EXPECT_TRUE(opened.err.contains("not a document envelope"));
    EXPECT_EQ(readAll(output), QByteArray("keep me"));

    // Missing input, missing output folder.
    EXPECT_EQ(quarvel({QStringLiteral("open"), path(QStringLiteral("missing")), output}).exitCode,
              1);
    const ProcessResult noFolder =
        quarvel({QStringLiteral("open"), envelope, path(QStringLiteral("no/such/out"))});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.err.contains("does not exist"));
}

TEST_F(Tool, InfoShowsTheRecord)
{
    const QString envelope = sealedSample(
        {QStringLiteral("--type"), QStringLiteral("-4"), QStringLiteral("--extension"),
         QStringLiteral("txt"), QStringLiteral("--name"), QStringLiteral("Lettre \u00e9t\u00e9"),
         QStringLiteral("--keywords"), QStringLiteral("a, b"), QStringLiteral("--category"),
         QStringLiteral("Letters")});

    const ProcessResult json = quarvel({QStringLiteral("info"), envelope, QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.constData();
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(object.keys().size(), 7);
    EXPECT_TRUE(object.value(QStringLiteral("version")).isDouble());
    EXPECT_EQ(object.value(QStringLiteral("version")).toInt(), 2);
    EXPECT_EQ(object.value(QStringLiteral("type")).toInt(), -4);
    EXPECT_EQ(object.value(QStringLiteral("documentID")).toInt(), 0);
    EXPECT_EQ(object.value(QStringLiteral("fileExtension")).toString(), QStringLiteral("txt"));
    EXPECT_EQ(object.value(QStringLiteral("documentFileName")).toString(),
              QStringLiteral("Lettre \u00e9t\u00e9"));
    EXPECT_EQ(object.value(QStringLiteral("keyWords")).toString(), QStringLiteral("a, b"));
    EXPECT_EQ(object.value(QStringLiteral("documentCategory")).toString(),
              QStringLiteral("Letters"));

    const ProcessResult text = quarvel({QStringLiteral("info"), envelope});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("Letters"));
}

TEST_F(Tool, InfoWithoutARecord)
{
    const QString envelope = sealedSample();
    const ProcessResult info = quarvel({QStringLiteral("info"), envelope, QStringLiteral("--json")});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(info.out.isEmpty());
    EXPECT_TRUE(info.err.contains("no metadata record"));
}

TEST_F(Tool, WhatCanBeCheckedIsCheckedBeforeAskingForThePassphrase)
{
    // Without any passphrase source, reaching the passphrase would be a usage
    // error about the passphrase; each of these stops earlier, saying why.
    const QString letter = path(QStringLiteral("letter.txt"));
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString envelope = sealedSample();
    const QString odd = path(QStringLiteral("odd.qvd"));
    ASSERT_TRUE(writeAll(odd, readAll(envelope).chopped(3)));
    const QString empty = path(QStringLiteral("empty.qvd"));
    ASSERT_TRUE(writeAll(empty, QByteArray()));
    const QString file = path(QStringLiteral("file"));
    ASSERT_TRUE(writeAll(file, "a regular file\n"));
    const QString missingFolder = path(QStringLiteral("no/such/x.qvd"));

    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("seal"), letter, missingFolder},
         1,
         QStringLiteral("the folder %1 does not exist").arg(path(QStringLiteral("no/such")))},
        {{QStringLiteral("seal"), letter, file + QStringLiteral("/x.qvd")},
         1,
         file + QStringLiteral(" is not a folder")},
        {{QStringLiteral("seal"), letter, QString()}, 2, QStringLiteral("seal: OUTPUT is empty")},
        {{QStringLiteral("open"), odd, path(QStringLiteral("out.txt"))},
         1,
         QStringLiteral("odd.qvd: not a document envelope (damaged or truncated)")},
        {{QStringLiteral("open"), empty, path(QStringLiteral("out.txt"))},
         1,
         QStringLiteral("empty.qvd: not a document envelope")},
        {{QStringLiteral("open"), envelope, missingFolder}, 1, QStringLiteral("does not exist")},
        {{QStringLiteral("info"), odd}, 1, QStringLiteral("odd.qvd: not a document envelope")},
        {{QStringLiteral("check"), odd}, 1, QStringLiteral("odd.qvd: not a document envelope")},
        {QStringList{QStringLiteral("fill"), envelope, missingFolder} + stores(), 1,
         QStringLiteral("does not exist")},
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
    const QString letter = path(QStringLiteral("letter.txt"));
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString envelope = path(QStringLiteral("letter.qvd"));
    const QString emptyFile = path(QStringLiteral("empty-passphrase"));
    ASSERT_TRUE(writeAll(emptyFile, QByteArray()));
    const QString emptyLine = path(QStringLiteral("empty-line"));
    ASSERT_TRUE(writeAll(emptyLine, "\nsecond line\n"));

    struct Case
    {
        const char *name;
        QStringList options;
        std::optional<QString> environment;
    };
    const Case cases[] = {
        {"empty QUARVEL_PASSPHRASE", {}, QString()},
        {"empty file", {QStringLiteral("--passphrase-file"), emptyFile}, std::nullopt},
        {"empty first line", {QStringLiteral("--passphrase-file"), emptyLine}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult sealed = quarvel(
            QStringList{QStringLiteral("seal"), letter, envelope} + c.options, c.environment);
        EXPECT_EQ(sealed.exitCode, 1);
        EXPECT_EQ(sealed.err, "quarvel: cannot seal with an empty passphrase\n");
        EXPECT_FALSE(QFileInfo::exists(envelope));
    }

    // An envelope made elsewhere with an empty passphrase still opens.
    ASSERT_TRUE(Translator::etranslateData("made elsewhere\n", envelope, QString(), nullptr));
    const QString opened = path(QStringLiteral("opened.txt"));
    const ProcessResult result = quarvel({QStringLiteral("open"), envelope, opened}, QString());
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
    const QByteArray v2Start = le32(2) + le32(5) + recordString(QStringLiteral("txt")) +
                               recordString(QStringLiteral("letter.txt"));
    const Case cases[] = {
        {"unknown version", le32(7) + le32(4) + recordString(QStringLiteral("txt")),
         "Record version: 7\n", "{\"version\":7}\n", "(unknown version 7); shown is what"},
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
        const QString envelope = path(QStringLiteral("damaged.qvd"));
        ASSERT_TRUE(writeAll(envelope, plain));

        const ProcessResult text = quarvel({QStringLiteral("info"), envelope});
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_EQ(text.out, c.shown);
        EXPECT_TRUE(text.err.startsWith("quarvel: " + envelope.toUtf8() +
                                        ": the metadata record is damaged "))
            << text.err.constData();
        EXPECT_TRUE(text.err.contains(c.reason)) << text.err.constData();
        EXPECT_EQ(text.err.count('\n'), 1);

        const ProcessResult json =
            quarvel({QStringLiteral("info"), envelope, QStringLiteral("--json")});
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(json.out, c.json);
    }
}

TEST_F(Tool, InfoEndsNoLineWithSpaces)
{
    const QString envelope = sealedSample({QStringLiteral("--type"), QStringLiteral("3")});
    const ProcessResult info = quarvel({QStringLiteral("info"), envelope});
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
    const QString letter = path(QStringLiteral("letter.txt"));
    ASSERT_TRUE(writeAll(letter, "Dear [YOUR NAME],\n"));
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const ProcessResult result =
        quarvel({QStringLiteral("seal"), letter, locked + QStringLiteral("/x.qvd")}, std::nullopt);
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("the folder " + locked.toUtf8() + " cannot be written"))
        << result.err.constData();
}
