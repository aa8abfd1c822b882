#include "CommandLine.h"
#include "Commands.h"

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

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The demo's own passphrase: it seals a sample in a throw-away folder, so it
// protects nothing.
const QString kDemoPassphrase = QStringLiteral("demo passphrase");

QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString modeText(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("unknown");
    return QStringLiteral("0") + QString::number(status.st_mode & 0777, 8);
}

void step(int number, const QString &title, const QString &detail)
{
    print(QStringLiteral("%1. %2\n%3").arg(number).arg(title, detail));
}

int fail(const QString &message)
{
    printError(QStringLiteral("demo: ") + message);
    return Failure;
}

} // namespace

int runDemo(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Parsed parsed = parse(
        parser, arguments, QStringLiteral("demo"),
        QStringLiteral("Seals the sample business letter with a metadata record into a "
                       "temporary folder, checks it, reads the record back, opens it and "
                       "fills its placeholders from a sample profile kept in the same "
                       "folder."),
        {});
    if (!parsed.ok)
        return parsed.exitCode;

    const QString sample =
        Bundle::library().pathForResource(QStringLiteral("business-letter"),
                                          QStringLiteral("txt"), QStringLiteral("samples"));
    if (sample.isEmpty())
        return fail(QStringLiteral("the sample letter is missing from the library's resources"));
    QFile sampleFile(sample);
    if (!sampleFile.open(QIODevice::ReadOnly))
        return fail(describeReadFailure(sample));
    const QByteArray original = sampleFile.readAll();

    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quarvel-demo-XXXXXX"));
    if (!folder.isValid())
        return fail(QStringLiteral("cannot create a temporary folder: ") +
                    messageStyle(folder.errorString()));
    const QString envelope = folder.filePath(QStringLiteral("business-letter.qvd"));
    const QString opened = folder.filePath(QStringLiteral("business-letter.txt"));

    print(QStringLiteral("Quarvel demo: an encrypted business-letter template\n"
                         "Sample:  %1 (%2)\nFolder:  %3 (removed at the end)\n\n")
              .arg(sample, sizeText(original.size()), folder.path()));

    QVContainer record;
    record.setType(2);
    record.setFileExtension(QStringLiteral("txt"));
    record.setDocumentFileName(QStringLiteral("business-letter.txt"));
    record.setKeyWords(QStringLiteral("letter, proposal, supplier"));
    record.setDocumentCategory(QStringLiteral("Business Letters"));
    if (!Translator::etranslate(sample, envelope, kDemoPassphrase, &record))
        return fail(QStringLiteral("sealing the sample failed"));
    step(1, QStringLiteral("Seal"),
         QStringLiteral("   %1: %2, mode %3, DES-encrypted with a metadata record\n")
             .arg(QFileInfo(envelope).fileName(), sizeText(QFileInfo(envelope).size()),
                  modeText(envelope)));

    const bool opens = Translator::dtranslate(envelope, QString(), kDemoPassphrase, nullptr);
    const bool wrongOpens = Translator::dtranslate(envelope, QString(),
                                                   QStringLiteral("not the passphrase"), nullptr);
    if (!opens || wrongOpens)
        return fail(QStringLiteral("checking the passphrase gave the wrong answer"));
    step(2, QStringLiteral("Check"),
         QStringLiteral("   the passphrase opens it; a wrong passphrase does not\n"));

    QVContainer readBack;
    QVContainer *reference = &readBack;
    if (!Translator::dtranslate(envelope, QString(), kDemoPassphrase, &reference))
        return fail(QStringLiteral("the metadata record could not be read back"));
    step(3, QStringLiteral("Read the record"), describeContainer(readBack, QStringLiteral("   ")));

    if (!Translator::dtranslate(envelope, opened, kDemoPassphrase, nullptr))
        return fail(QStringLiteral("opening the envelope failed"));
    QFile openedFile(opened);
    if (!openedFile.open(QIODevice::ReadOnly))
        return fail(describeReadFailure(opened));
    const QByteArray payload = openedFile.readAll();
    if (payload != original)
        return fail(QStringLiteral("the opened letter differs from the sample"));
    step(4, QStringLiteral("Open"),
         QStringLiteral("   %1: %2, identical to the sample\n")
             .arg(QFileInfo(opened).fileName(), sizeText(payload.size())));

    QStringList placeholders;
    const QRegularExpression placeholder(QStringLiteral("\\[[A-Z0-9 /.\\-@]+\\]"));
    for (const QRegularExpressionMatch &match :
         placeholder.globalMatch(QString::fromUtf8(payload))) {
        if (!placeholders.contains(match.captured()))
            placeholders.append(match.captured());
    }

    // A sample profile in stores of the demo's own, never the user's. The
    // letter is in English, so the demo shows places in English too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    PManager prefs(folder.filePath(QStringLiteral("user.plist")),
                   folder.filePath(QStringLiteral("system.plist")));
    prefs.setFirstName(QStringLiteral("Sample"));
    prefs.setLastName(QStringLiteral("Person"));
    prefs.setJobTitle(QStringLiteral("Purchasing Manager"));
    prefs.setCompany(QStringLiteral("Example Supplies Inc."));
    prefs.setAddress1(QStringLiteral("1 Main St"));
    prefs.setAddress2(QStringLiteral("Suite 5"));
    prefs.setCity(QStringLiteral("Springfield"));
    prefs.setZipCode(QStringLiteral("97000"));
    prefs.setPhone(QStringLiteral("555 0100"));
    prefs.setPhoneExt(QStringLiteral("12"));
    prefs.setFax(QStringLiteral("555 0101"));
    prefs.setEMail(QStringLiteral("sample.person@example.com"));
    prefs.setWebsite(QStringLiteral("www.example.com"));
    prefs.setProvince(QStringLiteral("Oregon"));
    prefs.setCountry(QStringLiteral("United States"));
    if (!prefs.save())
        return fail(QStringLiteral("the sample profile could not be saved: ") +
                    messageStyle(prefs.errorString()));
    step(5, QStringLiteral("Fill"),
         QStringLiteral("   sample profile saved in %1 (mode %2), ready: %3\n")
             .arg(QFileInfo(prefs.userStorePath()).fileName(), modeText(prefs.userStorePath()),
                  prefs.isReady() ? QStringLiteral("yes") : QStringLiteral("no")));

    int filled = 0;
    const QString letter =
        fillPlaceholders(QString::fromUtf8(payload), prefs, QStringLiteral("English"), &filled);
    print(QStringLiteral("\nResult: the letter, its %1 placeholders (%2 kinds: %3) filled from "
                         "the sample profile:\n\n%4")
              .arg(filled)
              .arg(placeholders.size())
              .arg(placeholders.join(QStringLiteral(", ")), letter));
    // Where a new user goes from here: the same letter, from their own profile.
    print(u"\nNext, fill the letter from your own profile (see quarvel help profile):\n"
          u"  quarvel profile set FirstName YOUR-FIRST-NAME\n"
          u"  quarvel fill %1 my-letter.txt\n"_s.arg(sample));
    return Success;
}
