// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandLine.h"
#include "Commands.h"
#include "StoreOptions.h"

#include <Quarvel/PManager.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

using namespace CommandLine;

namespace {

// The store keys that the command line reads and writes, in the order of the
// key table, each through its accessors.
struct Key
{
    // Tells which accessor pair a key uses: Text uses getText/setText, Number uses
    // getNumber/setNumber, and Flag uses getFlag/setFlag. The other four pointers stay null.
    enum Kind
    {
        Text,
        Number,
        Flag
    };
    // The name as typed on the command line and as shown by show and --json. Lookups match it
    // exactly, case included.
    const char *name;
    Kind kind;
    // Member-function pointers into PManager, called as (prefs.*getText)(). displayValue,
    // jsonValue and runSet only ever call the pair that matches kind.
    QString (PManager::*getText)() const = nullptr;
    void (PManager::*setText)(const QString &) = nullptr;
    qint32 (PManager::*getNumber)() const = nullptr;
    void (PManager::*setNumber)(qint32) = nullptr;
    bool (PManager::*getFlag)() const = nullptr;
    void (PManager::*setFlag)(bool) = nullptr;
};

// Aggregate initialization fills name, kind and the text pair in member order and leaves every
// other pointer null.
Key text(const char *name, QString (PManager::*get)() const, void (PManager::*set)(const QString &))
{
    return Key{name, Key::Text, get, set};
}

Key number(const char *name, qint32 (PManager::*get)() const, void (PManager::*set)(qint32))
{
    // The two nullptrs skip the text pair, so get and set land in the number pair.
    return Key{name, Key::Number, nullptr, nullptr, get, set};
}

Key flag(const char *name, bool (PManager::*get)() const, void (PManager::*set)(bool))
{
    // The four nullptrs skip the text and number pairs, so get and set land in the flag pair.
    return Key{name, Key::Flag, nullptr, nullptr, nullptr, nullptr, get, set};
}

const QList<Key> &keys()
{
    // Built once, on the first call. Its order sets the order of show's rows, of the JSON object's
    // insertions and of the key list in the help texts. A key added here becomes usable by get,
    // set and show at once.
    static const QList<Key> list = {
        text("FirstName", &PManager::firstName, &PManager::setFirstName),
        text("LastName", &PManager::lastName, &PManager::setLastName),
        text("JobTitle", &PManager::jobTitle, &PManager::setJobTitle),
        text("Company", &PManager::company, &PManager::setCompany),
        text("Address1", &PManager::address1, &PManager::setAddress1),
        text("Address2", &PManager::address2, &PManager::setAddress2),
        text("City", &PManager::city, &PManager::setCity),
        text("Province", &PManager::province, &PManager::setProvince),
        text("ProvinceExt", &PManager::provinceExt, &PManager::setProvinceExt),
        text("ZIPCode", &PManager::zipCode, &PManager::setZipCode),
        text("Country", &PManager::country, &PManager::setCountry),
        text("EMail", &PManager::email, &PManager::setEMail),
        text("Phone", &PManager::phone, &PManager::setPhone),
        text("PhoneExt", &PManager::phoneExt, &PManager::setPhoneExt),
        text("Fax", &PManager::fax, &PManager::setFax),
        text("Website", &PManager::website, &PManager::setWebsite),
        text("MyFilesPath", &PManager::myFilesPath, &PManager::setMyFilesPath),
        text("InstallDate", &PManager::date, &PManager::setDate),
        text("UserID", &PManager::stringID, &PManager::setStringID),
        number("UsageCount", &PManager::uCount, &PManager::setUCount),
        number("DocumentOpenMode", &PManager::documentOpenMode, &PManager::setDocumentOpenMode),
        number("AutofillOnOpen", &PManager::autofillOnOpen, &PManager::setAutofillOnOpen),
        number("SpreadSheetOpenMode", &PManager::spreadSheetOpenMode,
               &PManager::setSpreadSheetOpenMode),
        number("SpreadSheetSaveLocationID", &PManager::spreadSheetSaveLocationID,
               &PManager::setSpreadSheetSaveLocationID),
        text("SpreadSheetSaveLocationPath", &PManager::spreadSheetSaveLocationPath,
             &PManager::setSpreadSheetSaveLocationPath),
        flag("ShowTipsOfTheDay", &PManager::showTipsOfTheDay, &PManager::setShowTipsOfTheDay),
        number("CurrentTipOfTheDayID", &PManager::currentTipOfTheDayID,
               &PManager::setCurrentTipOfTheDayID),
        flag("AutoSaveEnabled", &PManager::isAutoSaveEnabled, &PManager::setAutoSaveEnabled),
        number("AutoSaveInterval", &PManager::autoSaveInterval, &PManager::setAutoSaveInterval),
        text("Cache", &PManager::listInfo, &PManager::setListInfo),
    };
    return list;
}

const Key *findKey(const QString &name)
{
    // A linear search with a case-sensitive comparison, so "firstname" finds nothing and gives
    // null.
    for (const Key &key : keys()) {
        if (name == QLatin1String(key.name))
            return &key;
    }
    return nullptr;
}

// All key names joined by ", " for the help texts. profileUsage splits them back on that same
// separator.
QString keyNames()
{
    QStringList names;
    for (const Key &key : keys())
        names.append(QString::fromLatin1(key.name));
    return names.join(u", "_s);
}

QString displayValue(const PManager &prefs, const Key &key)
{
    // Numbers are shown in decimal and flags as "true" or "false", both forms that runSet's
    // parsers read back.
    switch (key.kind) {
    case Key::Text:
        return (prefs.*key.getText)();
    case Key::Number:
        return QString::number((prefs.*key.getNumber)());
    case Key::Flag:
        return (prefs.*key.getFlag)() ? u"true"_s : u"false"_s;
    }
    return QString();
}

QJsonValue jsonValue(const PManager &prefs, const Key &key)
{
    // Numbers become JSON numbers and flags become JSON booleans, not strings as in displayValue.
    switch (key.kind) {
    case Key::Text:
        return (prefs.*key.getText)();
    case Key::Number:
        return (prefs.*key.getNumber)();
    case Key::Flag:
        return (prefs.*key.getFlag)();
    }
    return QJsonValue();
}

// The required profile fields that are empty, as isReady() tests them.
QStringList missingForReady(const PManager &prefs)
{
    QStringList missing;
    // Address1 and Address2 are tested through their concatenation, which is empty only when both
    // are empty.
    const std::pair<const char *, QString> required[] = {
        {"FirstName", prefs.firstName()},
        {"LastName", prefs.lastName()},
        {"JobTitle", prefs.jobTitle()},
        {"Company", prefs.company()},
        {"Address1 or Address2", prefs.address1() + prefs.address2()},
        {"City", prefs.city()},
        {"Country", prefs.country()},
    };
    for (const auto &[name, value] : required) {
        if (value.isEmpty())
            missing.append(QString::fromLatin1(name));
    }
    return missing;
}

bool parseFlag(const QString &text, bool &value)
{
    // The comparison ignores case, so "Yes", "TRUE" and "1" give true. Any other text returns
    // false and leaves value unchanged.
    const QString lower = text.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("yes") ||
        lower == QLatin1String("1")) {
        value = true;
        return true;
    }
    if (lower == QLatin1String("false") || lower == QLatin1String("no") ||
        lower == QLatin1String("0")) {
        value = false;
        return true;
    }
    return false;
}

// Parses a profile subcommand's own arguments; `subcommand` is "show", ...
// The positional arguments come back in `positional`.
Parsed parseSubcommand(QCommandLineParser &parser, const QStringList &arguments,
                       const QString &subcommand, const QString &description,
                       const QStringList &positionalNames, QStringList *positional = nullptr)
{
    // Every subcommand takes the store options, so they are added here rather than by each caller.
    StoreOptions::addOptions(parser);
    // A negative number ("-1") is a value, never an option: it is hidden from
    // the parser behind a marker and given back as the argument it is.
    static const QRegularExpression negative(u"^-[0-9]+$"_s);
    // A hidden argument becomes the marker plus its index in hidden. For example, "profile set
    // UsageCount -5" passes "\x01" followed by "0", and hidden holds "-5".
    const QString marker = u"\x01"_s;
    // arguments holds the tool, "profile" and the subcommand at indexes 0 to 2. mid(3) gives the
    // subcommand's own arguments, and the program name stays first for the parser.
    QStringList forParser{arguments.value(0), u"profile "_s + subcommand};
    QStringList hidden;
    for (const QString &argument : arguments.mid(3)) {
        if (negative.match(argument).hasMatch()) {
            forParser.append(marker + QString::number(hidden.size()));
            hidden.append(argument);
        } else {
            forParser.append(argument);
        }
    }
    const Parsed parsed =
        parse(parser, forParser, u"profile "_s + subcommand, description, positionalNames);
    if (parsed.ok && positional) {
        // Each marked positional is swapped back for the hidden argument at its index; every other
        // positional comes back as given.
        for (const QString &argument : parser.positionalArguments())
            positional->append(argument.startsWith(marker) ? hidden.value(argument.mid(1).toInt())
                                                           : argument);
    }
    return parsed;
}

// The stores the options name, after a warning for each file that exists
// but cannot be read (set keeps such a file beside as "<file>.unreadable").
// Null, after a message, when a store given by path does not exist and is not
// one that `subcommand` creates.
std::unique_ptr<PManager> openStores(const QCommandLineParser &parser, const QString &subcommand,
                                     StoreOptions::Creates creates = StoreOptions::Creates::Nothing)
{
    // A store given by path that does not exist stops the subcommand, unless creates says the
    // subcommand makes that store.
    if (const QString missing = StoreOptions::missingGivenStore(parser, creates);
        !missing.isEmpty()) {
        printError(u"profile %1: %2"_s.arg(subcommand, missing));
        return nullptr;
    }
    // Both stores go into one PManager, the user store first. The unique_ptr hands ownership to
    // the caller.
    auto prefs = std::make_unique<PManager>(StoreOptions::userStore(parser),
                                            StoreOptions::systemStore(parser));
    // A file that exists but cannot be read only produces a warning; the subcommand goes on with
    // the rest.
    for (const QString &warning : StoreOptions::unreadableWarnings(*prefs))
        printError(u"profile: warning: "_s + warning);
    return prefs;
}

int runShow(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(u"json"_s, u"Print the values as one JSON object."_s);
    parser.addOption(json);
    const Parsed parsed =
        parseSubcommand(parser, arguments, u"show"_s,
                        u"Shows every profile value and setting, countries and provinces in the "
                        "display language, then the number of logged events, the display "
                        "language and whether the profile is ready."_s,
                        {});
    if (!parsed.ok)
        return parsed.exitCode;
    const std::unique_ptr<PManager> stores = openStores(parser, u"show"_s);
    if (!stores)
        return Failure;
    const PManager &prefs = *stores;

    // --json prints one compact line, in place of the aligned table. It holds every key, then the
    // event count, the display language and the ready flag.
    if (parser.isSet(json)) {
        QJsonObject object;
        for (const Key &key : keys())
            object.insert(QString::fromLatin1(key.name), jsonValue(prefs, key));
        object.insert(u"Events"_s, int(prefs.userEvents().size()));
        object.insert(u"language"_s, prefs.language());
        object.insert(u"ready"_s, prefs.isReady());
        print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
              QLatin1Char('\n'));
        return Success;
    }
    QString out;
    // Each label with its colon is padded to 30 columns so the values line up, for example
    // "FirstName:" followed by 20 spaces.
    const auto row = [&out](const QString &label, const QString &value) {
        out += (label + QLatin1Char(':')).leftJustified(30) + value + QLatin1Char('\n');
    };
    for (const Key &key : keys())
        row(QString::fromLatin1(key.name), displayValue(prefs, key));
    row(u"Events"_s, u"%1 logged"_s.arg(prefs.userEvents().size()));
    row(u"Display language"_s, prefs.language());
    // missing is computed even for a ready profile, but it is only shown in the "no" case.
    const QStringList missing = missingForReady(prefs);
    row(u"Ready"_s, prefs.isReady() ? u"yes"_s : u"no (missing %1)"_s.arg(missing.join(u", "_s)));
    print(out);
    return Success;
}

int runGet(const QStringList &arguments)
{
    QCommandLineParser parser;
    QStringList positional;
    parser.addPositionalArgument(u"KEY"_s, u"A store key: %1."_s.arg(keyNames()));
    const Parsed parsed = parseSubcommand(parser, arguments, u"get"_s,
                                          u"Prints one profile value or setting, as its accessor "
                                          "gives it (countries and provinces in the display "
                                          "language, UserID deciphered)."_s,
                                          {u"KEY"_s}, &positional);
    if (!parsed.ok)
        return parsed.exitCode;
    const QString name = positional.at(0);
    // The key is checked before the stores are opened, so an unknown key is a usage error without
    // any file being read.
    const Key *key = findKey(name);
    if (!key) {
        printError(u"profile get: unknown key \"%1\" (see quarvel profile get --help)"_s.arg(name));
        return UsageError;
    }
    const std::unique_ptr<PManager> stores = openStores(parser, u"get"_s);
    if (!stores)
        return Failure;
    // Printed in the same form as show's rows, for example a flag as "true".
    print(displayValue(*stores, *key) + QLatin1Char('\n'));
    return Success;
}

// Country and Province take a name of the display language's list, in every
// language alike: outside English the library would store "" for any other
// text, and in English a misspelt or foreign name ("Frankreich") would be
// kept as free text that no list shows. "" clears the value. Gives why
// `value` is refused; "" when it is accepted.
QString listedNameProblem(const PManager &prefs, const QString &key, const QString &value)
{
    // Only Country and Province are checked. Any other key, and an empty value (which clears the
    // field), passes with an empty reason.
    const bool country = key == QLatin1String("Country");
    if ((!country && key != QLatin1String("Province")) || value.isEmpty())
        return QString();
    // The list is the one in the display language, and an exact match is accepted as it is.
    const QStringList &names = country ? prefs.countries() : prefs.provinces();
    if (names.contains(value))
        return QString();
    const QString what = country ? u"country"_s : u"state or province"_s;
    // A case-insensitive match gives a suggestion: if the list holds "France", then "france" is
    // refused with "did you mean \"France\"?". With no such match, the message points to profile
    // names.
    for (const QString &listed : names) {
        if (listed.compare(value, Qt::CaseInsensitive) == 0)
            return u"\"%1\" is not a %2 of the %3 list: did you mean \"%4\"?"_s.arg(
                value, what, prefs.language(), listed);
    }
    return u"\"%1\" is not a %2 of the %3 list (quarvel profile names %4 shows the names "
           "accepted)"_s.arg(value, what, prefs.language(), key);
}

int runNames(const QStringList &arguments)
{
    QCommandLineParser parser;
    QStringList positional;
    parser.addPositionalArgument(u"KEY"_s, u"Country or Province."_s);
    const Parsed parsed = parseSubcommand(parser, arguments, u"names"_s,
                                          u"Prints the names that Country or Province takes, one "
                                          "per line, in the display language."_s,
                                          {u"KEY"_s}, &positional);
    if (!parsed.ok)
        return parsed.exitCode;
    const QString key = positional.at(0);
    // Only these two keys have name lists. Any other key is a usage error before the stores are
    // opened.
    if (key != QLatin1String("Country") && key != QLatin1String("Province")) {
        printError(u"profile names: takes Country or Province, not \"%1\""_s.arg(key));
        return UsageError;
    }
    const std::unique_ptr<PManager> prefs = openStores(parser, u"names"_s);
    if (!prefs)
        return Failure;
    const QStringList &names =
        key == QLatin1String("Country") ? prefs->countries() : prefs->provinces();
    // One name per line with a final newline, so an empty list prints a single empty line.
    print(names.join(u'\n') + u'\n');
    return Success;
}

int runSet(const QStringList &arguments)
{
    QCommandLineParser parser;
    QStringList positional;
    parser.addPositionalArgument(u"KEY"_s, u"A store key: %1."_s.arg(keyNames()));
    parser.addPositionalArgument(u"VALUE"_s, u"The new value: a text, a 32-bit number, or "
                                             "true/false, as the key takes."_s);
    const Parsed parsed =
        parseSubcommand(parser, arguments, u"set"_s,
                        u"Sets one profile value or setting through its accessor and saves the "
                        "stores. A country or province is a name of the display language's list "
                        "(see quarvel profile names), stored in English; UserID is stored in "
                        "protected form; Cache is written to both stores."_s,
                        {u"KEY"_s, u"VALUE"_s}, &positional);
    if (!parsed.ok)
        return parsed.exitCode;
    const QString name = positional.at(0);
    const QString value = positional.at(1);
    const Key *key = findKey(name);
    if (!key) {
        printError(u"profile set: unknown key \"%1\" (see quarvel profile set --help)"_s.arg(name));
        return UsageError;
    }
    // Set may make the stores it writes: the user's, and for Cache the
    // machine-wide one too.
    const std::unique_ptr<PManager> stores =
        openStores(parser, u"set"_s,
                   name == QLatin1String("Cache") ? StoreOptions::Creates::BothStores
                                                  : StoreOptions::Creates::UserStore);
    if (!stores)
        return Failure;
    PManager &prefs = *stores;

    // The value is parsed according to the key's kind. A parse error is a usage error and a
    // refused country or province is a plain failure; in either case nothing is saved.
    switch (key->kind) {
    case Key::Text: {
        // Text keys other than Country and Province are set exactly as given, empty values
        // included.
        if (const QString problem = listedNameProblem(prefs, name, value); !problem.isEmpty()) {
            printError(u"profile set: "_s + problem);
            return Failure;
        }
        (prefs.*key->setText)(value);
        break;
    }
    case Key::Number: {
        qint32 number = 0;
        // A value that toInt32 refuses is a usage error, and the setter is not called.
        if (!toInt32(value, number)) {
            printError(u"profile set: %1 takes a 32-bit number, not \"%2\""_s.arg(name, value));
            return UsageError;
        }
        (prefs.*key->setNumber)(number);
        break;
    }
    case Key::Flag: {
        bool flagValue = false;
        if (!parseFlag(value, flagValue)) {
            printError(u"profile set: %1 takes true or false, not \"%2\""_s.arg(name, value));
            return UsageError;
        }
        (prefs.*key->setFlag)(flagValue);
        break;
    }
    }

    // Only Cache lives in the machine-wide store too; other keys leave that
    // file alone (ordinary users usually cannot write it).
    const bool saved = name == QLatin1String("Cache") ? prefs.save() : prefs.saveUserStore();
    // When saving fails, the change made by the setter is not written, and the store's own error
    // is printed in message style.
    if (!saved) {
        printError(u"profile set: not saved: "_s + messageStyle(prefs.errorString()));
        return Failure;
    }
    return Success;
}

int runReady(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Parsed parsed =
        parseSubcommand(parser, arguments, u"ready"_s,
                        u"Tells whether the profile is ready for auto-fill: exit status 0 when "
                        "the first and last names, job title, company, an address line, the "
                        "city and the country are filled, 1 otherwise."_s,
                        {});
    if (!parsed.ok)
        return parsed.exitCode;
    const std::unique_ptr<PManager> stores = openStores(parser, u"ready"_s);
    if (!stores)
        return Failure;
    const PManager &prefs = *stores;
    // The same test as isReady(); missingForReady names the empty fields, for example "JobTitle,
    // City".
    if (!prefs.isReady()) {
        printError(
            u"the profile is not ready: %1 missing"_s.arg(missingForReady(prefs).join(u", "_s)));
        return Failure;
    }
    print(u"the profile is ready\n"_s);
    return Success;
}

QString profileUsage()
{
    // The key names, wrapped to the width of the rest of the text.
    QString keyLines = u"  "_s;
    // width counts the columns used on the current line, starting after the two-space indent.
    int width = 2;
    const QStringList names = keyNames().split(u", "_s);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString item = names.at(i) + (i + 1 < names.size() ? u","_s : QString());
        // An item that would pass column 78 with its separating space starts a new indented line.
        // Otherwise every item after the first on a line gets one leading space. Every item except
        // the last carries its comma.
        if (width + item.size() + 1 > 78) {
            keyLines += u"\n  "_s;
            width = 2;
        } else if (width > 2) {
            keyLines += QLatin1Char(' ');
            ++width;
        }
        keyLines += item;
        width += int(item.size());
    }
    // %1 and %2 are the default store paths, and %3 is the wrapped key list built above.
    return u"Usage: quarvel profile SUBCOMMAND [options] [arguments]\n\n"
           "Reads and changes the user profile and the application settings.\n\n"
           "Subcommands:\n"
           "  show [--json]    Show every value\n"
           "  get KEY          Print one value\n"
           "  set KEY VALUE    Change one value and save\n"
           "  ready            Exit status 0 when the profile is ready for auto-fill\n"
           "  names KEY        Print the names Country or Province takes\n\n"
           "Each takes --user-store PATH and --system-store PATH, by default\n"
           "  %1\n  %2\n"
           "A store given by path must exist; set makes the stores it writes.\n"
           "Keys:\n%3\n"
           "Countries and provinces are shown and given in the display language, taken "
           "from\nthe LANGUAGE, LC_ALL, LC_MESSAGES or LANG environment variable.\n"_s.arg(
               PManager::defaultUserStorePath(), PManager::defaultSystemStorePath(), keyLines);
}

} // namespace

int runProfile(const QStringList &arguments)
{
    // arguments keeps the tool and "profile" at indexes 0 and 1. A missing subcommand gives an
    // empty string, which is a usage error.
    const QString subcommand = arguments.value(2);
    if (subcommand.isEmpty()) {
        printError(u"profile: no subcommand given (see quarvel profile --help)"_s);
        return UsageError;
    }
    // Help is handled before dispatch, so "help", "-h" and "--help" all print the full usage with
    // every key.
    if (subcommand == QLatin1String("--help") || subcommand == QLatin1String("-h") ||
        subcommand == QLatin1String("help")) {
        print(profileUsage());
        return Success;
    }
    const std::pair<const char *, int (*)(const QStringList &)> subcommands[] = {
        {"show", runShow},
        {"get", runGet},
        {"set", runSet},
        {"ready", runReady},
        {"names", runNames}};
    // The subcommand name must match exactly. The chosen handler receives the whole argument list
    // and parses its own part from index 3.
    for (const auto &[name, run] : subcommands) {
        if (subcommand == QLatin1String(name))
            return run(arguments);
    }
    printError(
        u"profile: unknown subcommand \"%1\" (see quarvel profile --help)"_s.arg(subcommand));
    return UsageError;
}
