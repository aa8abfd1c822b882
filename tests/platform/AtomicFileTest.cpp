// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/AtomicFile.h>

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

class AtomicFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QStringList names() const
    {
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    QTemporaryDir m_folder;
};

// Only what an interrupted write of this very file left is removed: the exact
// name pattern, a regular file of this user with one link, that nobody holds
// locked.
TEST_F(AtomicFileTest, RemovesOnlyTheLeftoversOfItsOwnWrites)
{
    const QString store = path(u"store.plist"_s);
    const QString prefix = AtomicFile::temporaryPrefix(store);
    ASSERT_TRUE(writeAll(store, "current"));
    const QStringList stale = {prefix + u"Ab3dE9"_s, prefix + u"zzzzzz"_s};
    const QStringList kept = {
        store + u".backup"_s,                       // the user's own copy
        store + u".Ab3dE9"_s,                       // the pattern of other writers
        prefix + u"Ab3dE"_s,                        // too short
        prefix + u"Ab3dE9x"_s,                      // too long
        prefix + u"Ab-dE9"_s,                       // not a letter or digit
        path(u"other.plist.quarvel-save.Ab3dE9"_s), // another file's
        prefix + u"Live00"_s,                       // being written (locked below)
        prefix + u"Linked"_s,                       // a second link to a file
    };
    for (const QString &name : stale + kept)
        ASSERT_TRUE(writeAll(name, "x")) << qPrintable(name);
    ASSERT_EQ(::link(QFile::encodeName(prefix + u"Linked"_s).constData(),
                     QFile::encodeName(path(u"elsewhere"_s)).constData()),
              0);
    ASSERT_TRUE(QFile::link(store, prefix + u"Symlnk"_s));
    ASSERT_TRUE(QDir().mkdir(prefix + u"Folder"_s));
    // A lock belongs to an open file, so this one stands for another process.
    const int live = ::open(QFile::encodeName(prefix + u"Live00"_s).constData(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    QStringList expected = names();
    for (const QString &name : stale)
        expected.removeOne(QFileInfo(name).fileName());
    if (::geteuid() == 0) {
        // Files of other users stay; only root can make one here.
        const QString foreign = prefix + u"Nobody"_s;
        ASSERT_TRUE(writeAll(foreign, "x"));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        expected = names();
        for (const QString &name : stale)
            expected.removeOne(QFileInfo(name).fileName());
    }

    EXPECT_EQ(AtomicFile::removeStale(store), stale.size());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(readAll(store), "current");

    // Once its writer is gone, the lock is too.
    ::close(live);
    EXPECT_EQ(AtomicFile::removeStale(store), 1);
    EXPECT_FALSE(QFileInfo::exists(prefix + u"Live00"_s));
}

TEST_F(AtomicFileTest, WritingRemovesLeftoversAndLeavesNoTemporaryFile)
{
    const QString store = path(u"store.plist"_s);
    const QString leftover = AtomicFile::temporaryPrefix(store) + u"Killed"_s;
    ASSERT_TRUE(writeAll(leftover, "half a store"));
    ASSERT_TRUE(AtomicFile::write(store, "new"));
    EXPECT_EQ(readAll(store), "new");
    EXPECT_EQ(names(), QStringList{u"store.plist"_s});
}

// As QSaveFile did: a link stays a link, its target gets the new contents; a
// file made read-only is not replaced.
TEST_F(AtomicFileTest, WritesThroughLinksAndLeavesReadOnlyFiles)
{
    const QString real = path(u"real.plist"_s);
    const QString link = path(u"link.plist"_s);
    ASSERT_TRUE(writeAll(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(AtomicFile::write(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "new");

    if (::geteuid() != 0) { // root may write anything
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0444), 0);
        QString error;
        EXPECT_FALSE(AtomicFile::write(real, "newer", std::nullopt, &error));
        EXPECT_TRUE(error.startsWith(real)) << qPrintable(error);
        EXPECT_EQ(readAll(real), "new");
    }
    EXPECT_EQ(names(), (QStringList{u"link.plist"_s, u"real.plist"_s}));
}
