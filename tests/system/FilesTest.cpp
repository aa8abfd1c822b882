#include <Quarvel/System.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace TestSupport;

TEST(Files, ExistenceAndFolderTests)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("letter.txt"));
    ASSERT_TRUE(writeAll(file, "text"));
    const QString subfolder = folder.filePath(QStringLiteral("Templates"));
    ASSERT_TRUE(QDir().mkdir(subfolder));
    const QString linkToFolder = folder.filePath(QStringLiteral("link-to-folder"));
    ASSERT_TRUE(QFile::link(subfolder, linkToFolder));
    const QString brokenLink = folder.filePath(QStringLiteral("broken-link"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), brokenLink));

    struct Case
    {
        QString path;
        bool exists;
        bool isDirectory;
    };
    const QList<Case> cases = {
        {file, true, false},
        {subfolder, true, true},
        {subfolder + QLatin1Char('/'), true, true},
        {linkToFolder, true, true},
        {brokenLink, false, false},
        {folder.filePath(QStringLiteral("nothing")), false, false},
        {QString(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(System::isFileExist(c.path), c.exists);
        EXPECT_EQ(System::isDirectory(c.path), c.isDirectory);
    }
}

TEST(Files, TemporaryNamesAreUniqueUpperCaseIdentifiersInTheTemporaryFolder)
{
    const QRegularExpression identifier(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString prefix = QDir::tempPath() + QLatin1Char('/');

    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString name = System::getTempFileName();
        ASSERT_TRUE(name.startsWith(prefix)) << name.toStdString();
        const QString fileName = name.mid(prefix.size());
        ASSERT_TRUE(identifier.match(fileName).hasMatch()) << fileName.toStdString();
        ASSERT_FALSE(seen.contains(name));
        seen.insert(name);
    }

    const QString pdf = System::getTempFileName(QStringLiteral("pdf"));
    EXPECT_TRUE(identifier.match(pdf.mid(prefix.size()).chopped(4)).hasMatch());
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(System::getTempFileName(QStringLiteral("")).size(), prefix.size() + 36);
    EXPECT_TRUE(System::getTempFileName(QStringLiteral("x/../../etc")).isNull());
}

TEST(Files, TemporaryFolderFollowsTmpdir)
{
    QTemporaryDir folder;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    const QString name = System::getTempFileName(QStringLiteral("txt"));
    qputenv("TMPDIR", saved);
    EXPECT_EQ(QFileInfo(name).path(), QDir(folder.path()).path());
}

TEST(Files, ShortDocumentFileNameStartsAtTheSeparator)
{
    struct Case
    {
        QString name;
        QString separator;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("Letters - Offer"), QStringLiteral(" - "), QStringLiteral(" - Offer")},
        {QStringLiteral("Letters - Offer"), QStringLiteral("LETTERS"),
         QStringLiteral("Letters - Offer")},
        {QStringLiteral("Letters - Offer"), QStringLiteral("OFFER"), QStringLiteral("Offer")},
        {QStringLiteral("Letters - Offer"), QStringLiteral(" / "),
         QStringLiteral("Letters - Offer")},
        {QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("-b-c")},
        {QStringLiteral("Letters"), QString(), QStringLiteral("Letters")},
        {QStringLiteral("Letters"), QStringLiteral(""), QStringLiteral("Letters")},
        {QStringLiteral(""), QStringLiteral(" - "), QStringLiteral("")},
        {QStringLiteral("Lettres – Offre"), QStringLiteral("OFFRE"), QStringLiteral("Offre")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.name + QLatin1Char('|') + c.separator).toStdString());
        EXPECT_EQ(System::getShortDocumentFileName(c.name, c.separator), c.expected);
    }
}
