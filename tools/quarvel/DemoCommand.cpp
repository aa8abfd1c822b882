// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandLine.h"
#include "CommandModule.h"
#include "Commands.h"
#include "SampleDocx.h"

#include <Quarvel/Bundle.h>
#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <utility>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The demo's own passphrase: it seals a sample in a throw-away folder, so it
// protects nothing.
const QString kDemoPassphrase = u"demo passphrase"_s;

// The profile keys behind the sample letter's placeholders ([YOUR NAME],
// [YOUR TITLE], [YOUR COMPANY NAME], [YOUR COMPLETE ADDRESS], [YOUR PHONE
// NUMBER], [YOUR FAX NUMBER], [YOURNAME@YOURCOMPANY.COM], [YOUR WEBSITE
// ADDRESS]), with values to show how they are given. Address2 may stay empty.
const std::pair<const char *, QString> kLetterFields[] = {
    {"FirstName", u"Jane"_s},
    {"LastName", u"Doe"_s},
    {"JobTitle", u"Sales Manager"_s},
    {"Company", u"Doe Office Supplies"_s},
    {"Address1", u"12 High Street"_s},
    {"City", u"Portland"_s},
    {"Province", u"Oregon"_s},
    {"ZIPCode", u"97201"_s},
    {"Country", u"United States"_s},
    {"Phone", u"555 0123"_s},
    {"Fax", u"555 0124"_s},
    {"EMail", u"jane.doe@example.com"_s},
    {"Website", u"www.example.com"_s},
};

// `text` as one word for a POSIX shell.
QString shellQuoted(const QString &text)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9@%+=:,./_-]+$"_s);
    if (plain.match(text).hasMatch())
        return text;
    // Inside single quotes only the quote itself is special. Each ' becomes '\'': the quoting is
    // closed, an escaped quote follows, and the quoting is reopened. For example, O'Brien comes
    // out as 'O'\''Brien'.
    QString quoted = text;
    quoted.replace(u"'"_s, u"'\\''"_s);
    return u"'"_s + quoted + u"'"_s;
}

QString sizeText(qint64 bytes)
{
    // There is no %L in the pattern, so the count is printed without digit grouping, e.g. "1234
    // bytes".
    return u"%1 bytes"_s.arg(bytes);
}

QString modeText(const QString &path)
{
    struct stat status
    {
    };
    // The mode is only shown to the user, so a failed stat gives the word "unknown" and does not
    // stop the demo.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return u"unknown"_s;
    // Only the permission bits are kept and they are printed in octal with a leading 0, so an
    // st_mode of 0100600 is shown as "0600".
    return u"0"_s + QString::number(status.st_mode & 0777, 8);
}

void step(int number, const QString &title, const QString &detail)
{
    // The caller's `detail` carries its own indentation and its trailing newline; step adds only
    // the "N. Title" line above it.
    print(u"%1. %2\n%3"_s.arg(number).arg(title, detail));
}

int fail(const QString &message)
{
    // Every demo failure is printed as "quarvel: demo: …" and ends the command with exit code 1.
    printError(u"demo: "_s + message);
    return Failure;
}

} // namespace

// The steps run in order, and each one uses what the earlier steps made: the envelope, the opened
// copy, the profile stores and the catalogue files. Every file lives in the temporary folder,
// which QTemporaryDir removes when it goes out of scope, so any early return through fail also
// cleans up.
int runDemo(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Parsed parsed = parse(parser, arguments, u"demo"_s,
                                u"Seals the sample business letter with a metadata record into a "
                                "temporary folder, checks it, reads the record back, opens it and "
                                "fills its placeholders from a sample profile kept in the same "
                                "folder."_s,
                                {});
    // With no positional names, any positional argument is a usage error. After --help, exitCode
    // is Success.
    if (!parsed.ok)
        return parsed.exitCode;

    const QString sample =
        Bundle::library().pathForResource(u"business-letter"_s, u"txt"_s, u"samples"_s);
    // An empty path means the resource was not found.
    if (sample.isEmpty())
        return fail(u"the sample letter is missing from the library's resources"_s);
    QFile sampleFile(sample);
    if (!sampleFile.open(QIODevice::ReadOnly))
        return fail(describeReadFailure(sample));
    // The sample's bytes are kept in memory for two uses: step 4 compares the opened letter with
    // them, and step 7 seals them as each catalogue template.
    const QByteArray original = sampleFile.readAll();

    // The trailing XXXXXX is replaced by QTemporaryDir to give a fresh, unique folder name.
    QTemporaryDir folder(QDir::tempPath() + u"/quarvel-demo-XXXXXX"_s);
    if (!folder.isValid())
        return fail(u"cannot create a temporary folder: "_s + messageStyle(folder.errorString()));
    const QString envelope = folder.filePath(u"business-letter.qvd"_s);
    const QString opened = folder.filePath(u"business-letter.txt"_s);

    print(u"Quarvel demo: an encrypted business-letter template\n"
          "Sample:  %1 (%2)\nFolder:  %3 (removed at the end)\n\n"_s.arg(
              sample, sizeText(original.size()), folder.path()));

    // Neither the document ID nor the version is set here; step 3 shows what they read back as.
    QVContainer record;
    record.setType(2);
    record.setFileExtension(u"txt"_s);
    record.setDocumentFileName(u"business-letter.txt"_s);
    record.setKeyWords(u"letter, proposal, supplier"_s);
    record.setDocumentCategory(u"Business Letters"_s);
    if (!Translator::etranslate(sample, envelope, kDemoPassphrase, &record))
        return fail(u"sealing the sample failed: "_s + Translator::errorString());
    step(1, u"Seal"_s,
         u"   %1: %2, mode %3, DES-encrypted with a metadata record\n"_s.arg(
             QFileInfo(envelope).fileName(), sizeText(QFileInfo(envelope).size()),
             modeText(envelope)));

    // The check passes only when the right passphrase opens the envelope and the wrong one does
    // not. A passphrase that was ignored would pass the first test and fail the second.
    const bool opens = Translator::dtranslate(envelope, QString(), kDemoPassphrase, nullptr);
    const bool wrongOpens =
        Translator::dtranslate(envelope, QString(), u"not the passphrase"_s, nullptr);
    if (!opens || wrongOpens)
        return fail(u"checking the passphrase gave the wrong answer"_s);
    step(2, u"Check"_s, u"   the passphrase opens it; a wrong passphrase does not\n"_s);

    QVContainer readBack;
    // dtranslate takes a pointer to a container pointer, so `reference` is a separate variable
    // that points at readBack. Step 3 then prints readBack.
    QVContainer *reference = &readBack;
    if (!Translator::dtranslate(envelope, QString(), kDemoPassphrase, &reference))
        return fail(u"the metadata record could not be read back: "_s + Translator::errorString());
    step(3, u"Read the record"_s, describeContainer(readBack, u"   "_s));

    if (!Translator::dtranslate(envelope, opened, kDemoPassphrase, nullptr))
        return fail(u"opening the envelope failed: "_s + Translator::errorString());
    QFile openedFile(opened);
    if (!openedFile.open(QIODevice::ReadOnly))
        return fail(describeReadFailure(opened));
    const QByteArray payload = openedFile.readAll();
    // A byte-for-byte comparison shows that sealing and opening left the letter unchanged.
    if (payload != original)
        return fail(u"the opened letter differs from the sample"_s);
    step(4, u"Open"_s,
         u"   %1: %2, identical to the sample\n"_s.arg(QFileInfo(opened).fileName(),
                                                       sizeText(payload.size())));

    QStringList placeholders;
    const QRegularExpression placeholder(u"\\[[A-Z0-9 /.\\-@]+\\]"_s);
    for (const QRegularExpressionMatch &match :
         placeholder.globalMatch(QString::fromUtf8(payload))) {
        // Repeats are dropped and first-seen order is kept. The list's size counts kinds of
        // placeholder, while `filled` below counts every replacement.
        if (!placeholders.contains(match.captured()))
            placeholders.append(match.captured());
    }

    // A sample profile in stores of the demo's own, never the user's. The
    // letter is in English, so the demo shows places in English too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Both stores are files in the temporary folder, so the user's own profile is neither read nor
    // changed, and the stores are removed with the folder.
    PManager prefs(folder.filePath(u"user.plist"_s), folder.filePath(u"system.plist"_s));
    prefs.setFirstName(u"Sample"_s);
    prefs.setLastName(u"Person"_s);
    prefs.setJobTitle(u"Purchasing Manager"_s);
    prefs.setCompany(u"Example Supplies Inc."_s);
    prefs.setAddress1(u"1 Main St"_s);
    prefs.setAddress2(u"Suite 5"_s);
    prefs.setCity(u"Springfield"_s);
    prefs.setZipCode(u"97000"_s);
    prefs.setPhone(u"555 0100"_s);
    prefs.setPhoneExt(u"12"_s);
    prefs.setFax(u"555 0101"_s);
    prefs.setEMail(u"sample.person@example.com"_s);
    prefs.setWebsite(u"www.example.com"_s);
    prefs.setProvince(u"Oregon"_s);
    prefs.setCountry(u"United States"_s);
    if (!prefs.save())
        return fail(u"the sample profile could not be saved: "_s +
                    messageStyle(prefs.errorString()));
    step(5, u"Fill"_s,
         u"   sample profile saved in %1 (mode %2), ready: %3\n"_s.arg(
             QFileInfo(prefs.userStorePath()).fileName(), modeText(prefs.userStorePath()),
             prefs.isReady() ? u"yes"_s : u"no"_s));

    int filled = 0;
    // `filled` counts each replacement: a letter that uses [YOUR NAME] twice adds 2 to `filled`
    // but only one kind to `placeholders`.
    const QString letter =
        fillPlaceholders(QString::fromUtf8(payload), prefs, u"English"_s, &filled);
    print(u"\nResult: the letter, its %1 placeholders (%2 kinds: %3) filled from "
          "the sample profile:\n\n%4"_s.arg(filled)
              .arg(placeholders.size())
              .arg(placeholders.join(u", "_s), letter));
    // The same profile fills a Word letter made here, through quarvel fill.
    const QString docx = folder.filePath(u"business-letter.docx"_s);
    const QString filledDocx = folder.filePath(u"business-letter-filled.docx"_s);
    QFile docxFile(docx);
    const QByteArray letterDocx = SampleDocx::letter();
    // The write must return the whole size and the flush must succeed before the file is handed to
    // the fill command. A short write fails with the file's error text.
    if (!docxFile.open(QIODevice::WriteOnly) || docxFile.write(letterDocx) != letterDocx.size() ||
        !docxFile.flush())
        return fail(u"cannot write the Word letter: "_s + messageStyle(docxFile.errorString()));
    // The file is closed before another command reads it.
    docxFile.close();
    print(u"\n"_s);
    step(6, u"Fill a Word letter"_s,
         u"   %1: %2, made here; \"[YOUR NAME]\" is split\n"
         "   over a plain and a bold run, as word processors leave it\n"_s.arg(
             QFileInfo(docx).fileName(), sizeText(letterDocx.size())));
    // The list starts with the program name and then "fill", as parse expects. The two store
    // options point fill at the demo's profile rather than the user's.
    const int docxFilled =
        CommandModule::run(u"fill"_s, "quarvelRunFill",
                           {arguments.at(0), u"fill"_s, docx, filledDocx, u"--user-store"_s,
                            prefs.userStorePath(), u"--system-store"_s, prefs.systemStorePath()});
    // Any exit code other than Success fails the demo, including the Failure given when the module
    // cannot be loaded; the module has already printed its own message.
    if (docxFilled != Success)
        return fail(u"the Word letter could not be filled"_s);

    // A catalogue of three templates: the letter and two more records,
    // indexed without opening their documents, then searched.
    const QString templates = folder.filePath(u"templates"_s);
    const QString index = folder.filePath(u"catalogue.sqlite"_s);
    const QString passphraseFile = folder.filePath(u"passphrase"_s);
    QFile passphraseOut(passphraseFile);
    // The passphrase is written to a file so that the catalogue command takes it through
    // --passphrase-file and does not prompt.
    if (!QDir().mkpath(templates) || !passphraseOut.open(QIODevice::WriteOnly) ||
        passphraseOut.write(kDemoPassphrase.toUtf8()) < 0 || !passphraseOut.flush())
        return fail(u"cannot prepare the sample catalogue"_s);
    passphraseOut.close();
    // The three samples all carry the letter's bytes and differ only in their records. The French
    // and Chinese categories give the search in step 7 accented and non-Latin text to match
    // against.
    const struct
    {
        const char *file;
        qint32 type;
        QString category;
        QString keywords;
        QString name;
    } catalogueSamples[] = {
        {"letter.qvd", 2, u"Business Letters"_s, u"letter, proposal, supplier"_s,
         u"business-letter.txt"_s},
        {"devis.qvd", 3, u"Société"_s, u"devis, offre de prix"_s, u"devis-client.txt"_s},
        {"contract.qvd", 4, u"合同"_s, u"销售合同, sales contract"_s, u"sales-contract.txt"_s},
    };
    for (const auto &sampleTemplate : catalogueSamples) {
        QVContainer sampleRecord;
        sampleRecord.setType(sampleTemplate.type);
        sampleRecord.setFileExtension(u"txt"_s);
        sampleRecord.setDocumentFileName(sampleTemplate.name);
        sampleRecord.setKeyWords(sampleTemplate.keywords);
        sampleRecord.setDocumentCategory(sampleTemplate.category);
        // The templates are sealed from the bytes in memory, so the sample file is not read again.
        if (!Translator::etranslateData(original,
                                        templates + u'/' + QLatin1String(sampleTemplate.file),
                                        kDemoPassphrase, &sampleRecord))
            return fail(u"sealing a sample template failed: "_s + Translator::errorString());
    }
    print(u"\n"_s);
    step(7, u"Index and search a catalogue"_s,
         u"   three sealed templates indexed by their records, then a search\n"
         "   for \"societe\", without case or accents (yours: quarvel catalogue\n"
         "   index ~/Templates, then quarvel catalogue search WORDS)\n"_s);
    const QStringList catalogueArguments{arguments.at(0), u"catalogue"_s};
    // The || stops at the first failure, so the search runs only after indexing succeeded.
    // Indexing is run with --quiet, so only the search prints.
    if (CommandModule::run(u"catalogue"_s, "quarvelRunCatalogue",
                           catalogueArguments + QStringList{u"index"_s, templates, u"--index"_s,
                                                            index, u"--passphrase-file"_s,
                                                            passphraseFile, u"--quiet"_s}) !=
            Success ||
        CommandModule::run(u"catalogue"_s, "quarvelRunCatalogue",
                           catalogueArguments + QStringList{u"search"_s, u"societe"_s, u"--index"_s,
                                                            index}) != Success)
        return fail(u"the sample catalogue could not be indexed and searched"_s);

    // Where a new user goes from here: the same letter, from their own
    // profile, with every field it uses set, so that it has no blanks.
    QString next = u"\nNext, fill the letter from your own profile: set each field it uses (with\n"
                   u"your own values; quarvel profile names Country lists the countries), then\n"
                   u"fill it (see quarvel help profile):\n"_s;
    // One command is printed per profile key. Values go through shellQuoted, so "Sales Manager" is
    // printed as 'Sales Manager' and can be pasted into a shell.
    for (const auto &[key, value] : kLetterFields)
        next += u"  quarvel profile set %1 %2\n"_s.arg(QLatin1String(key), shellQuoted(value));
    // The sample's path is quoted too, in case the library was installed under a path with spaces.
    next += u"  quarvel fill %1 my-letter.txt\n"_s.arg(shellQuoted(sample));
    print(next);
    return Success;
}
