// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

// A sandbox folder holding the archive, a folder "outside" with a file that
// hostile members aim at, and the destination "dest" (missing at first).
// Archives are written by rarwriter.py from a list of members.
class UnrarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.isValid());
        ASSERT_TRUE(QDir(root()).mkpath(u"outside"_s));
        ASSERT_TRUE(TestSupport::writeAll(outside(u"keep.txt"_s), "keep me\n"));
    }

    QString root() const { return m_sandbox.path(); }
    QString path(const QString &name) const { return root() + u'/' + name; }
    QString outside(const QString &name) const { return path(u"outside/"_s + name); }
    QString destination() const { return path(u"dest"_s); }
    QString inDestination(const QString &name) const { return destination() + u'/' + name; }

    static QJsonObject file(const QString &name, const QString &text)
    {
        return {{u"name"_s, name}, {u"text"_s, text}};
    }
    static QJsonObject folder(const QString &name)
    {
        return {{u"name"_s, name}, {u"type"_s, u"dir"_s}};
    }
    static QJsonObject link(const QString &name, const QString &target,
                            const QString &type = u"symlink"_s)
    {
        return {{u"name"_s, name}, {u"type"_s, type}, {u"target"_s, target}};
    }
    static QJsonObject with(QJsonObject member, const QString &key, const QJsonValue &value)
    {
        member.insert(key, value);
        return member;
    }

    // Writes the archive `name` in the sandbox; `options` go beside the
    // format and the members (solid, volumeSize, encryptedHeaders).
    QString writeArchive(const QString &name, const QString &format, const QJsonArray &members,
                         QJsonObject options = {})
    {
        options.insert(u"format"_s, format);
        options.insert(u"members"_s, members);
        const QString archive = path(name);
        // -I -S: the writer needs nothing but the standard library, and the
        // interpreter starts much faster without site packages.
        const auto result =
            TestSupport::run(QStringLiteral(QUARVEL_TEST_PYTHON),
                             {u"-I"_s, u"-S"_s, QStringLiteral(QUARVEL_RARWRITER), archive},
                             QJsonDocument(options).toJson(QJsonDocument::Compact));
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return archive;
    }

    // Runs the extractor as the library does; `setup` runs in the child
    // before the program starts.
    TestSupport::ProcessResult extract(const QStringList &arguments,
                                       const std::function<void()> &setup = {})
    {
        return TestSupport::run(m_extractor, arguments, QByteArray(),
                                QProcessEnvironment::systemEnvironment(), setup);
    }

    TestSupport::ProcessResult extract(const QString &archive, const QString &into,
                                       const std::function<void()> &setup = {})
    {
        return extract({u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, archive, u"*.*"_s, into}, setup);
    }

    // The extractor extract() runs: the build tree's, unless a test needs
    // a copy that another user can reach.
    QString m_extractor = QStringLiteral(QUARVEL_UNRAR);

    // Every path in the sandbox outside the destination, with its size or
    // link target: what extraction must never change.
    QStringList outsideDestination() const
    {
        QStringList entries;
        QDirIterator it(root(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString relative = QDir(root()).relativeFilePath(info.filePath());
            if (relative == u"dest"_s || relative.startsWith(u"dest/"_s))
                continue;
            entries << relative + u' ' +
                           (info.isSymLink() ? info.symLinkTarget() : QString::number(info.size()));
        }
        entries.sort();
        return entries;
    }

    // The text of a symbolic link.
    static QString linkText(const QString &link)
    {
        char buffer[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
        return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
    }

    // The content of `folder` (the destination by default): relative paths,
    // with "/" after folders and " -> target" after links.
    QStringList destinationContent(QString folder = {}) const
    {
        if (folder.isEmpty())
            folder = destination();
        QStringList entries;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QString entry = QDir(folder).relativeFilePath(info.filePath());
            if (info.isSymLink())
                entry += u" -> "_s + linkText(info.filePath());
            else if (info.isDir())
                entry += u'/';
            entries << entry;
        }
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir m_sandbox;
};
