// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Filled RTF as a word processor reads it: LibreOffice (headless) converts
// the filled documents to text, in one run for all of them, and the values
// are there, the placeholders gone, and the rest of the text as it was.

#include <Quarvel/TemplateFiller.h>

#include "TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

const TemplateFiller::Replacements kReplacements = {
    {u"[YOUR NAME]"_s, u"Zo\u00eb \u0141ukasz"_s},
    {u"[YOUR COMPANY NAME]"_s, u"Smith & Sons {Ltd} \\ \u20ac"_s},
    {u"[YOUR COMPLETE ADDRESS]"_s, u"1 Rue de la Paix\nParis"_s},
    {u"[VOTRE VILLE]"_s, u"Montr\u00e9al"_s},
};

struct Document
{
    const char *name;
    QByteArray rtf;
};

// Templates as editors write them: placeholders split by groups and control
// words, escapes in and around them, destinations that hold no text.
const Document kDocuments[] = {
    {"word", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
             "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Test;}"
             "{\\info{\\title [YOUR NAME]}}\\uc1\\pard\\f0\\fs24 "
             "Dear [YOUR {\\b NAME}],\\par "
             "{\\cf1 [YOUR COMPANY}{\\i  NAME]} caf\\'e9\\par "
             "[YOUR COMPLETE ADDRESS]\\par "
             "\\u192?[VOTRE VILLE] \\{kept\\}\\par}"},
    // No fallback bytes after \u.
    {"uc0", "{\\rtf1\\ansi\\uc0 [YOUR NAME]\\par [VOTRE VILLE] \\u233 t\\u233\\par}"},
};

} // namespace

TEST(RtfLibreOffice, OpensFilledRtfWithTheValues)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (tools/install-dependencies --tests)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList inputs;
    for (const Document &document : kDocuments) {
        TemplateFiller filler(kReplacements);
        ASSERT_TRUE(filler.fill(document.rtf)) << filler.errorString().toStdString();
        ASSERT_EQ(filler.format(), TemplateFiller::Rtf);
        const QString input = folder.filePath(QLatin1String(document.name) + u".rtf"_s);
        ASSERT_TRUE(writeAll(input, filler.filledDocument()));
        inputs.append(input);
    }

    // A profile of its own, so that no user's LibreOffice set-up is touched.
    const QString profile = QUrl::fromLocalFile(folder.filePath(u"profile"_s)).toString();
    const ProcessResult converted =
        run(soffice,
            QStringList{u"-env:UserInstallation="_s + profile, u"--headless"_s, u"--convert-to"_s,
                        u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, folder.filePath(u"out"_s)} +
                inputs);
    ASSERT_EQ(converted.exitCode, 0) << converted.err.constData();

    const QString word = QString::fromUtf8(readAll(folder.filePath(u"out/word.txt"_s)));
    EXPECT_TRUE(word.contains(u"Dear Zo\u00eb \u0141ukasz,"_s)) << word.toStdString();
    EXPECT_TRUE(word.contains(u"Smith & Sons {Ltd} \\ \u20ac caf\u00e9"_s)) << word.toStdString();
    // The line break in the value is a line break in the document.
    EXPECT_TRUE(word.contains(u"1 Rue de la Paix\nParis"_s)) << word.toStdString();
    EXPECT_TRUE(word.contains(u"\u00c0Montr\u00e9al {kept}"_s)) << word.toStdString();
    EXPECT_FALSE(word.contains(u'['));

    const QString uc0 = QString::fromUtf8(readAll(folder.filePath(u"out/uc0.txt"_s)));
    EXPECT_TRUE(uc0.contains(u"Zo\u00eb \u0141ukasz"_s)) << uc0.toStdString();
    EXPECT_TRUE(uc0.contains(u"Montr\u00e9al \u00e9t\u00e9"_s)) << uc0.toStdString();
    EXPECT_FALSE(uc0.contains(u'['));
}
