// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A person's home of the test's own: HOME and the XDG folders in a temporary
// folder (so the profile store, settings and index are the test's), the
// catalogue's passphrase in QUARVEL_PASSPHRASE, and a templates folder.
// Make it before the Session: the session reads the environment once.
class TemplatesTest : public testing::Test
{
protected:
    static constexpr auto kPassphrase = "catalogue passphrase";

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        environment.set("HOME", home.path());
        environment.set("XDG_CONFIG_HOME", home.filePath(u".config"_s));
        environment.set("XDG_DATA_HOME", home.filePath(u".local/share"_s));
        environment.set("XDG_CACHE_HOME", home.filePath(u".cache"_s));
        environment.set("QUARVEL_TEMPLATES_INDEX", home.filePath(u"catalogue.sqlite"_s));
        environment.set("QUARVEL_PASSPHRASE", QString::fromLatin1(kPassphrase));
        templates = home.filePath(u"templates"_s);
        ASSERT_TRUE(QDir().mkpath(templates));
    }

    void TearDown() override
    {
        // No dialog or window of one test stays for the next.
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->close();
    }

    // Seals `document` into an envelope `fileName` in the templates folder,
    // with a record naming it `documentName`.
    QString sealTemplate(const QString &fileName, const QByteArray &document,
                         const QString &documentName, qint32 type = 2,
                         const QString &category = u"Business Letters"_s,
                         const QString &keywords = QString(),
                         const QString &passphrase = QString::fromLatin1(kPassphrase))
    {
        QVContainer record;
        record.setType(type);
        record.setDocumentFileName(documentName);
        record.setFileExtension(documentName.section(u'.', -1));
        record.setDocumentCategory(category);
        record.setKeyWords(keywords);
        const QString path = QDir(templates).filePath(fileName);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(Translator::etranslateData(document, path, passphrase, &record))
            << Translator::errorString().toStdString();
        return path;
    }

    QTemporaryDir home;
    TestSupport::ScopedEnvironment environment;
    QString templates;
};

// Runs a Python script with Debian's interpreter, which has python-docx,
// openpyxl and odfpy: the independent writers and readers of office files.
inline TestSupport::ProcessResult runOfficePython(const QString &script,
                                                  const QStringList &arguments = {})
{
    return TestSupport::run(QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
                            QStringList{u"-c"_s, script} + arguments);
}

// A DOCX whose paragraphs are `paragraphs`, written by python-docx.
inline QByteArray makeDocx(const QString &folder, const QStringList &paragraphs)
{
    const QString path = QDir(folder).filePath(u"made-by-python-docx.docx"_s);
    const TestSupport::ProcessResult result =
        runOfficePython(u"import sys, docx\n"
                        "d = docx.Document()\n"
                        "for p in sys.argv[2:]: d.add_paragraph(p)\n"
                        "d.save(sys.argv[1])\n"_s,
                        QStringList{path} + paragraphs);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QByteArray bytes = TestSupport::readAll(path);
    QFile::remove(path);
    return bytes;
}

// The paragraphs of the DOCX at `path`, as python-docx reads them.
inline QString docxText(const QString &path)
{
    const TestSupport::ProcessResult result = runOfficePython(
        u"import sys, docx\n"
        "print('\\n'.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))\n"_s,
        {path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out).trimmed();
}
