#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

const QString kPassphrase = QStringLiteral("tool passphrase");

class Tool : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The tool with the passphrase in its environment (or none at all).
    ProcessResult quarvel(const QStringList &arguments,
                          const std::optional<QString> &passphrase = kPassphrase,
                          const QByteArray &input = QByteArray()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QUARVEL_PASSPHRASE"));
        if (passphrase)
            environment.insert(QStringLiteral("QUARVEL_PASSPHRASE"), *passphrase);
        return run(QStringLiteral(QUARVEL_TOOL), arguments, input, environment);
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

    QTemporaryDir m_folder;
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

TEST_F(Tool, Demo)
{
    const ProcessResult demo = quarvel({QStringLiteral("demo")}, std::nullopt);
    EXPECT_EQ(demo.exitCode, 0) << demo.err.constData();
    EXPECT_TRUE(demo.out.contains("identical to the sample"));
    EXPECT_TRUE(demo.out.contains("[YOUR NAME]"));
    EXPECT_TRUE(demo.err.isEmpty());
}
