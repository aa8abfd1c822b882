// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "TestSupport.h"

#include <Quarvel/QVCatalogue.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

// A folder of templates ("templates") and an index beside it, in a
// temporary folder. Templates are sealed with the library's own envelope
// writer under "secret" unless told otherwise.
class CatalogueFixture : public ::testing::Test
{
protected:
    struct Record
    {
        qint32 type = 1;
        QString category;
        QString keywords;
        QString fileName;
        QString extension = u"docx"_s;
    };

    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"templates"_s));
    }

    QString folder() const { return m_root.filePath(u"templates"_s); }
    QString inFolder(const QString &name) const { return folder() + u'/' + name; }
    QString indexPath() const { return m_root.filePath(u"index/catalogue.sqlite"_s); }
    QString path(const QString &name) const { return m_root.filePath(name); }

    // Seals a template with `record` at `name` in the folder.
    void writeTemplate(const QString &name, const Record &record,
                       const QString &passphrase = u"secret"_s,
                       const QByteArray &payload = "the document's bytes")
    {
        QVContainer container;
        container.setType(record.type);
        container.setDocumentCategory(record.category);
        container.setKeyWords(record.keywords);
        container.setDocumentFileName(record.fileName);
        container.setFileExtension(record.extension);
        const QString file = inFolder(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(Translator::etranslateData(payload, file, passphrase, &container))
            << qPrintable(Translator::errorString());
    }

    // A catalogue of the folder with the fixture's index and passphrase.
    std::unique_ptr<QVCatalogue> catalogue() const
    {
        auto made = std::make_unique<QVCatalogue>(indexPath());
        made->setFolders({folder()});
        made->setPassphrase(u"secret"_s);
        return made;
    }

    // The record file names that `text` finds, sorted.
    static QStringList found(const QVCatalogue &catalogue, const QVCatalogue::Query &query)
    {
        QStringList names;
        for (const QVCatalogue::Match &match : catalogue.search(query))
            names.append(match.entry.fileName);
        std::sort(names.begin(), names.end());
        return names;
    }

    static QStringList found(const QVCatalogue &catalogue, const QString &text)
    {
        QVCatalogue::Query query;
        query.text = text;
        return found(catalogue, query);
    }

    // The reasons of the unreadable files, by path relative to the folder.
    QMap<QString, QString> unreadable(const QVCatalogue::RefreshReport &report) const
    {
        QMap<QString, QString> reasons;
        for (const QVCatalogue::Unreadable &file : report.unreadable)
            reasons.insert(QDir(folder()).relativeFilePath(file.path), file.reason);
        return reasons;
    }

    QTemporaryDir m_root;
};
