// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// fill_letter ENVELOPE PASSPHRASE OUTPUT: the example of the README.
#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/System.h>
#include <Quarvel/Translator.h>

#include <QFile>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    QVContainer record;
    QVContainer *reference = &record;
    const QByteArray payload = Translator::dtranslateData(QFile::decodeName(argv[1]),
                                                          QString::fromUtf8(argv[2]), &reference);
    if (payload.isNull())
        return 1; // not an envelope, or the wrong passphrase

    const PManager prefs; // the user's profile, from its usual place
    const QString language = u"English"_s;
    QString text = QString::fromUtf8(payload);
    for (qint32 i = 0; i < prefs.autoFillTextCount(language); ++i)
        text = System::replaceOccurrencesOfString(prefs.autoFillText(i, language),
                                                  prefs.autoFillField(i), text);

    QFile output(QFile::decodeName(argv[3]));
    return output.open(QIODevice::WriteOnly) && output.write(text.toUtf8()) >= 0 ? 0 : 1;
}
