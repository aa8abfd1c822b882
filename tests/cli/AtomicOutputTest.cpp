// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The tool's one writer of outputs, with the folder changed under it while a
// command runs, as another user who owns that folder could.

#include "AtomicOutput.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

class AtomicOutputTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Writes `bytes` where the output says, as a command does.
    static bool produce(const AtomicOutput &output, const QByteArray &bytes)
    {
        return writeAll(output.path(), bytes);
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(AtomicOutputTest, ARegularFileSwappedInForAFifoIsLeftAlone)
{
    const QString fifo = path(u"out"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString victim = path(u"victim"_s);
    ASSERT_TRUE(writeAll(victim, "precious"));

    AtomicOutput output(fifo);
    QString error;
    ASSERT_TRUE(output.prepare(&error)) << qPrintable(error);
    ASSERT_TRUE(produce(output, "document"));
    // Between the check and the write, the fifo becomes a link to a file.
    ASSERT_TRUE(QFile::remove(fifo));
    ASSERT_TRUE(QFile::link(victim, fifo));
    EXPECT_FALSE(output.commit(&error));
    EXPECT_EQ(error, fifo + u": changed while the command ran, nothing written"_s);
    EXPECT_EQ(readAll(victim), "precious");
}

TEST_F(AtomicOutputTest, ALinkIsFollowedOnceAndItsTargetReplaced)
{
    const QString first = path(u"first"_s);
    const QString second = path(u"second"_s);
    ASSERT_TRUE(writeAll(first, "first"));
    ASSERT_TRUE(writeAll(second, "second"));
    const QString link = path(u"out.lnk"_s);
    ASSERT_TRUE(QFile::link(u"first"_s, link));

    AtomicOutput output(link);
    QString error;
    ASSERT_TRUE(output.prepare(&error)) << qPrintable(error);
    ASSERT_TRUE(produce(output, "document"));
    // Pointed elsewhere meanwhile: the target found first is replaced.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(u"second"_s, link));
    ASSERT_TRUE(output.commit(&error)) << qPrintable(error);
    EXPECT_EQ(readAll(first), "document");
    EXPECT_EQ(readAll(second), "second");
    EXPECT_EQ(permissionBits(first), 0600);
}

TEST_F(AtomicOutputTest, WhatCannotBeAnOutputIsToldBeforeAnyWork)
{
    ASSERT_TRUE(QFile::link(u"loop-b"_s, path(u"loop-a"_s)));
    ASSERT_TRUE(QFile::link(u"loop-a"_s, path(u"loop-b"_s)));
    EXPECT_EQ(AtomicOutput::problem(path(u"loop-a"_s)),
              path(u"loop-a"_s) + u": too many levels of symbolic links"_s);
    EXPECT_EQ(AtomicOutput::problem(m_folder.path()), m_folder.path() + u": is a folder"_s);
    EXPECT_EQ(AtomicOutput::problem(u"-"_s), QString());
    EXPECT_EQ(AtomicOutput::problem(u"/dev/null"_s), QString());

    // Without commit() nothing is left behind.
    {
        AtomicOutput output(path(u"never"_s));
        QString error;
        ASSERT_TRUE(output.prepare(&error));
        ASSERT_TRUE(produce(output, "half"));
    }
    EXPECT_TRUE(
        QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).filter(u"never"_s).isEmpty());
}
