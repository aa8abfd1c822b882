// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "FillValues.h"

#include "CommandLine.h"
#include "StoreOptions.h"

#include <Quarvel/PManager.h>
#include <Quarvel/RecordFile.h>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace FillValues {

// withValuesFile adds --values, and fill passes true. --set and --no-profile are added either way.
void addOptions(QCommandLineParser &parser, bool withValuesFile)
{
    parser.addOption({u"set"_s,
                      u"Fills a placeholder with a value, over any other: \"[CLIENT NAME]=Acme "
                      "Ltd\" or \"CLIENT NAME=Acme Ltd\". Repeatable."_s,
                      u"ASSIGNMENT"_s});
    if (withValuesFile)
        parser.addOption(
            {u"values"_s,
             u"Fills the placeholders from FILE, over the profile: a JSON object, or a CSV, XLSX "
             "or ODS file with one record whose header names the placeholders (\"CLIENT NAME\" "
             "fills \"[CLIENT NAME]\")."_s,
             u"FILE"_s});
    parser.addOption({u"no-profile"_s, u"Uses no value of the profile."_s});
}

// *ready is set to true first, so --no-profile or a missing store leaves it true. Only a profile
// that is actually read sets it from isReady().
std::optional<TemplateFiller::Replacements> profile(const QCommandLineParser &parser,
                                                    const QString &command, const QString &language,
                                                    bool *ready)
{
    *ready = true;
    if (parser.isSet(u"no-profile"_s))
        return TemplateFiller::Replacements();
    if (const QString missing = StoreOptions::missingGivenStore(parser); !missing.isEmpty()) {
        printError(command + u": "_s + missing);
        return std::nullopt;
    }
    const PManager prefs(StoreOptions::userStore(parser), StoreOptions::systemStore(parser));
    // Stores that cannot be read only produce warnings and do not stop the fill.
    for (const QString &warning : StoreOptions::unreadableWarnings(prefs))
        printError(command + u": warning: "_s + warning);
    *ready = prefs.isReady();
    return TemplateFiller::autoFillReplacements(prefs, language);
}

std::optional<TemplateFiller::Replacements> given(const QCommandLineParser &parser,
                                                  const QString &command, int *exitCode)
{
    *exitCode = UsageError;
    RecordSource::Record record;
    for (const QString &assignment : parser.values(u"set"_s)) {
        // "[A=B]=C" names "[A=B]": a bracketed name ends at its bracket.
        const qsizetype close = assignment.startsWith(u'[') ? assignment.indexOf(u"]="_s) : -1;
        // Splits at the first '=', or right after the closing bracket of a bracketed name.
        // "[A=B]=C" gives close 4 and equals 5, so the name is "[A=B]" and the value is "C".
        // "CLIENT NAME=Acme Ltd" splits at 11.
        const qsizetype equals = close >= 0 ? close + 1 : assignment.indexOf(u'=');
        // A leading '=' (equals 0), no '=' at all, or a name that yields no placeholder is a usage
        // error.
        if (equals <= 0 || RecordSource::placeholderFor(assignment.left(equals)).isEmpty()) {
            printError(u"%1: --set takes PLACEHOLDER=VALUE, not \"%2\""_s.arg(
                command, shortened(assignment)));
            return std::nullopt;
        }
        record.append({assignment.left(equals), assignment.mid(equals + 1)});
    }
    // optionNames lists only options found on the command line, so the file is read only when
    // --values was given. From here on, failures exit with Failure rather than UsageError.
    if (parser.optionNames().contains(u"values"_s)) {
        *exitCode = Failure;
        const QString path = parser.value(u"values"_s);
        RecordFile data;
        if (!data.open(path)) {
            printError(u"%1: %2"_s.arg(command, data.errorString()));
            return std::nullopt;
        }
        RecordSource::Record values;
        RecordSource::Record more;
        const RecordSource::ReadResult result = data.readRecord(&values);
        // A file whose first read already reaches the end holds no record at all.
        if (result == RecordSource::EndOfData) {
            printError(u"%1: %2 holds no record"_s.arg(command, path));
            return std::nullopt;
        }
        if (result != RecordSource::RecordRead) {
            printError(u"%1: %2: %3"_s.arg(command, path, data.errorString()));
            return std::nullopt;
        }
        // A second read must report the end of data. A file with two records is refused rather
        // than filled from its first record.
        if (data.readRecord(&more) != RecordSource::EndOfData) {
            printError(u"%1: %2 holds more than one record; quarvel merge makes a document for "
                       "each"_s.arg(command, path));
            return std::nullopt;
        }
        // The file's values follow the --set ones in the record.
        record += values;
    }
    return RecordSource::replacements(record);
}

// The given values are turned back into a record so that RecordSource::replacements builds the
// result, with the profile passed alongside.
TemplateFiller::Replacements over(const TemplateFiller::Replacements &values,
                                  const TemplateFiller::Replacements &profile)
{
    RecordSource::Record record;
    for (const TemplateFiller::Replacement &value : values)
        record.append({value.placeholder, value.value});
    return RecordSource::replacements(record, profile);
}

} // namespace FillValues
