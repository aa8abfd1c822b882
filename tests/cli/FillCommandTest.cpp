#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "CliFixture.h"

using namespace TestSupport;

namespace {

const QByteArray kTemplate =
    "[YOUR NAME]\n[YOUR COMPLETE ADDRESS]\n\u00c0 [VOTRE VILLE], [YOUR CITY] [YOUR ADDRESS 2]\n";

} // namespace

class FillCommand : public Cli
{
protected:
    void SetUp() override
    {
        PManager prefs(userStore(), systemStore());
        prefs.setFirstName(QStringLiteral("Sample"));
        prefs.setLastName(QStringLiteral("Person"));
        prefs.setAddress1(QStringLiteral("1 Main St"));
        prefs.setCity(QStringLiteral("Montr\u00e9al"));
        prefs.setProvince(QStringLiteral("Quebec"));
        prefs.setZipCode(QStringLiteral("H2X"));
        prefs.setCountry(QStringLiteral("Canada"));
        ASSERT_TRUE(prefs.saveUserStore());
        ASSERT_TRUE(writeAll(path(QStringLiteral("letter.txt")), kTemplate));
        ASSERT_TRUE(writeAll(path(QStringLiteral("passphrase")), "letter passphrase\n"));
    }

    QStringList passphrase() const
    {
        return {QStringLiteral("--passphrase-file"), path(QStringLiteral("passphrase"))};
    }
};

TEST_F(FillCommand, FillsATextTemplateInEnglishOrFrench)
{
    const QString output = path(QStringLiteral("filled.txt"));
    ProcessResult result = quarvel(
        QStringList{QStringLiteral("fill"), path(QStringLiteral("letter.txt")), output} + stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.out.contains("4 placeholders filled")) << result.out.constData();
    EXPECT_EQ(readAll(output), QByteArray("Sample Person\n"
                                          "1 Main St, Montr\u00e9al, Quebec, H2X, Canada\n"
                                          "\u00c0 [VOTRE VILLE], Montr\u00e9al \n"));
    EXPECT_EQ(permissionBits(output), 0600);

    result = quarvel(QStringList{QStringLiteral("fill"), path(QStringLiteral("letter.txt")), output,
                                 QStringLiteral("--language"), QStringLiteral("french")} +
                         stores(),
                     QStringLiteral("fr"));
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(readAll(output), QByteArray("[YOUR NAME]\n[YOUR COMPLETE ADDRESS]\n"
                                          "\u00c0 Montr\u00e9al, [YOUR CITY] [YOUR ADDRESS 2]\n"));
}

TEST_F(FillCommand, AnEnvelopeComesOutAsAnEnvelopeWithTheSameRecord)
{
    QVContainer record;
    record.setType(4);
    record.setDocumentFileName(QStringLiteral("letter.txt"));
    record.setDocumentCategory(QStringLiteral("Letters"));
    const QString envelope = path(QStringLiteral("letter.qvd"));
    ASSERT_TRUE(Translator::etranslateData(kTemplate, envelope, QStringLiteral("letter passphrase"),
                                           &record));
    const QString output = path(QStringLiteral("filled.qvd"));
    const ProcessResult result =
        quarvel(QStringList{QStringLiteral("fill"), envelope, output} + stores() + passphrase());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();

    QVContainer back;
    QVContainer *reference = &back;
    const QByteArray payload =
        Translator::dtranslateData(output, QStringLiteral("letter passphrase"), &reference);
    ASSERT_EQ(reference, &back);
    EXPECT_TRUE(payload.startsWith("Sample Person\n1 Main St, Montr\u00e9al"))
        << payload.constData();
    EXPECT_EQ(back.type(), 4);
    EXPECT_EQ(back.documentFileName(), QStringLiteral("letter.txt"));
    EXPECT_EQ(back.documentCategory(), QStringLiteral("Letters"));
}

TEST_F(FillCommand, FailuresLeaveNoOutput)
{
    const QString envelope = path(QStringLiteral("letter.qvd"));
    ASSERT_TRUE(
        Translator::etranslateData(kTemplate, envelope, QStringLiteral("another one"), nullptr));
    ASSERT_TRUE(writeAll(path(QStringLiteral("latin1.txt")), "caf\xe9 [YOUR NAME]!"));
    const QString output = path(QStringLiteral("out"));
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {QStringList{QStringLiteral("fill"), envelope, output} + stores() + passphrase(), 1,
         "wrong passphrase"},
        {QStringList{QStringLiteral("fill"), path(QStringLiteral("latin1.txt")), output} + stores(),
         1, "neither UTF-8 text nor a document envelope"},
        {QStringList{QStringLiteral("fill"), path(QStringLiteral("missing.txt")), output} +
             stores(),
         1, "no such file"},
        {QStringList{QStringLiteral("fill"), path(QStringLiteral("letter.txt")), output,
                     QStringLiteral("--language"), QStringLiteral("Spanish")} +
             stores(),
         2, "takes English or French"},
        {QStringList{QStringLiteral("fill"), path(QStringLiteral("letter.txt"))}, 2,
         "expected TEMPLATE OUTPUT"},
    };
    for (const Case &c : cases) {
        const ProcessResult result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
        EXPECT_FALSE(QFileInfo::exists(output)) << c.message;
    }
    EXPECT_EQ(quarvel({QStringLiteral("fill"), QStringLiteral("--help")}).exitCode, 0);
}
