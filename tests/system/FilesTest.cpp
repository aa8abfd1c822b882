// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/System.h>

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

TEST(Files, ExistenceAndFolderTests)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"letter.txt"_s);
    ASSERT_TRUE(writeAll(file, "text"));
    const QString subfolder = folder.filePath(u"Templates"_s);
    ASSERT_TRUE(QDir().mkdir(subfolder));
    const QString linkToFolder = folder.filePath(u"link-to-folder"_s);
    // One symbolic link to the folder, and below it one whose target does not exist.
    ASSERT_TRUE(QFile::link(subfolder, linkToFolder));
    const QString brokenLink = folder.filePath(u"broken-link"_s);
    ASSERT_TRUE(QFile::link(folder.filePath(u"gone"_s), brokenLink));

    struct Case
    {
        QString path;
        bool exists;
        bool isDirectory;
    };
    // A trailing slash still names the folder, a link counts as whatever it points to, a dangling
    // link counts as absent, and an empty path is neither a file nor a folder.
    const QList<Case> cases = {
        {file, true, false},
        {subfolder, true, true},
        {subfolder + QLatin1Char('/'), true, true},
        {linkToFolder, true, true},
        {brokenLink, false, false},
        {folder.filePath(u"nothing"_s), false, false},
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
    // Uppercase hexadecimal in 8-4-4-4-12 groups, 36 characters in all, which the empty-extension
    // check below relies on.
    const QRegularExpression identifier(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    const QString prefix = QDir::tempPath() + QLatin1Char('/');

    QSet<QString> seen;
    // A thousand calls with no repeat; the full path is compared, and each one must sit directly
    // in QDir::tempPath().
    for (int i = 0; i < 1000; ++i) {
        const QString name = System::getTempFileName();
        ASSERT_TRUE(name.startsWith(prefix)) << name.toStdString();
        const QString fileName = name.mid(prefix.size());
        ASSERT_TRUE(identifier.match(fileName).hasMatch()) << fileName.toStdString();
        ASSERT_FALSE(seen.contains(name));
        seen.insert(name);
    }

    // The extension follows a dot; chopped(4) removes ".pdf" and what remains must still be a bare
    // identifier. Only a name is produced, and no file is created.
    const QString pdf = System::getTempFileName(u"pdf"_s);
    EXPECT_TRUE(identifier.match(pdf.mid(prefix.size()).chopped(4)).hasMatch());
    EXPECT_TRUE(pdf.endsWith(u".pdf"_s));
    EXPECT_FALSE(QFile::exists(pdf));
    // An empty extension adds no dot, so the length is the prefix plus the 36 identifier
    // characters.
    EXPECT_EQ(System::getTempFileName(u""_s).size(), prefix.size() + 36);
    // An extension containing path separators yields a null string instead of a path that would
    // leave the temporary folder.
    EXPECT_TRUE(System::getTempFileName(u"x/../../etc"_s).isNull());
}

TEST(Files, TemporaryFolderFollowsTmpdir)
{
    QTemporaryDir folder;
    QString name;
    {
        // ScopedEnvironment restores TMPDIR when the block ends, so the name has to be taken
        // inside it.
        ScopedEnvironment environment;
        environment.set("TMPDIR", folder.path());
        name = System::getTempFileName(u"txt"_s);
    }
    // Only the folder part is compared; QFileInfo::path() drops the file name.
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
    // The result runs from the first case-insensitive match of the separator to the end of the
    // name; no match, or an empty or null separator, leaves the name whole. For example, "a-b-c"
    // with "-" gives "-b-c", and "OFFER" finds "Offer" at position 10 of "Letters - Offer". The
    // last case puts non-ASCII text before the match.
    const QList<Case> cases = {
        {u"Letters - Offer"_s, u" - "_s, u" - Offer"_s},
        {u"Letters - Offer"_s, u"LETTERS"_s, u"Letters - Offer"_s},
        {u"Letters - Offer"_s, u"OFFER"_s, u"Offer"_s},
        {u"Letters - Offer"_s, u" / "_s, u"Letters - Offer"_s},
        {u"a-b-c"_s, u"-"_s, u"-b-c"_s},
        {u"Letters"_s, QString(), u"Letters"_s},
        {u"Letters"_s, u""_s, u"Letters"_s},
        {u""_s, u" - "_s, u""_s},
        {u"Lettres – Offre"_s, u"OFFRE"_s, u"Offre"_s},
    };
    for (const Case &c : cases) {
        // The trace joins name and separator with '|' so a failing case shows both.
        SCOPED_TRACE((c.name + QLatin1Char('|') + c.separator).toStdString());
        EXPECT_EQ(System::getShortDocumentFileName(c.name, c.separator), c.expected);
    }
}
