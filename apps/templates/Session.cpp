// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "Session.h"

#include "PassphraseDialog.h"

#include <Quarvel/PManager.h>
#include <Quarvel/QVCatalogue.h>

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both keys fall in the INI file's Catalogue group.
const auto kFoldersKey = u"Catalogue/Folders"_s;
const auto kMachineFolderKey = u"Catalogue/MachineFolder"_s;

QString configFile()
{
    // On Linux the generic config location is usually ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/quarvel/quarvel-templates.conf"_s;
}

} // namespace

class Session::Private
{
public:
    PManager prefs;
    QSettings settings{configFile(), QSettings::IniFormat};
    // Empty until it comes from the environment, the dialog or setPassphrase().
    std::optional<QString> passphrase;
    // Set when the user gave the passphrase in the dialog (not from the
    // environment), so a wrong one can be asked for again.
    bool passphraseTyped = false;
    std::optional<QStringList> folderOverride;

    // Writes the settings file; false with a reason when it cannot be.
    bool sync(QString *error)
    {
        // The status is read after syncing, so a file that cannot be written gives a reason naming
        // it.
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return true;
        if (error)
            *error = Session::tr("%1 cannot be written").arg(settings.fileName());
        return false;
    }
};

Session::Session(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    const QByteArray fromEnvironment = qgetenv("QUARVEL_PASSPHRASE");
    // A passphrase taken from the environment leaves passphraseTyped false, so forgetPassphrase()
    // keeps it.
    if (!fromEnvironment.isEmpty())
        d->passphrase = QString::fromUtf8(fromEnvironment);
}

Session::~Session() = default;

PManager &Session::prefs()
{
    return d->prefs;
}

bool Session::savePrefs(QString *error)
{
    if (!d->prefs.saveUserStore()) {
        if (error)
            *error = d->prefs.errorString();
        return false;
    }
    return true;
}

bool Session::saveProfile(QString *error)
{
    // profileChanged is emitted only after a successful save.
    if (!savePrefs(error))
        return false;
    Q_EMIT profileChanged();
    return true;
}

TemplateFiller::Replacements Session::profileValues() const
{
    // Both the English and the French replacements are offered together.
    TemplateFiller::Replacements values =
        TemplateFiller::autoFillReplacements(d->prefs, u"English"_s) +
        TemplateFiller::autoFillReplacements(d->prefs, u"French"_s);
    // The profile joins its fields with spaces and commas whether they are
    // set or not: a profile without a province gives "London, , SW1Y 4JH"
    // as the complete address, and one without an address ", , , ,". The
    // empty parts go; a value of nothing else gives nothing, so its
    // placeholder shows as still to be filled.
    static const QRegularExpression emptyParts(u"(,\\s*)+(?=,)|^[\\s,]+|[\\s,]+$"_s);
    for (TemplateFiller::Replacement &replacement : values) {
        // Example: ", Paris, " loses its leading and trailing separators and becomes "Paris".
        replacement.value = replacement.value.replace(emptyParts, QString());
        // Example: a value left as ". :" is made empty.
        const bool onlySeparators =
            std::all_of(replacement.value.cbegin(), replacement.value.cend(),
                        [](QChar c) { return c.isSpace() || c == u',' || c == u'.' || c == u':'; });
        if (onlySeparators)
            replacement.value.clear();
    }
    return values;
}

std::optional<QString> Session::passphrase(QWidget *parent)
{
    // A known passphrase is returned without asking.
    if (d->passphrase)
        return d->passphrase;
    PassphraseDialog dialog(QString(), parent);
    // Cancelling caches nothing, so the next call asks again.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    setPassphrase(dialog.passphrase());
    // Set after setPassphrase(), which clears the flag.
    d->passphraseTyped = true;
    return d->passphrase;
}

void Session::forgetPassphrase()
{
    // A passphrase from the environment or from setPassphrase() is kept.
    if (d->passphraseTyped)
        d->passphrase.reset();
}

void Session::setPassphrase(const QString &passphrase)
{
    d->passphrase = passphrase;
    d->passphraseTyped = false;
}

QStringList Session::catalogueFolders() const
{
    // The override wins, then the stored list, then the defaults.
    if (d->folderOverride)
        return *d->folderOverride;
    if (d->settings.contains(kFoldersKey))
        return d->settings.value(kFoldersKey).toStringList();
    // By default the user's folder comes first, then the machine folder when it exists.
    QStringList folders{userTemplatesFolder()};
    if (QDir(machineTemplatesFolder()).exists())
        folders.append(machineTemplatesFolder());
    return folders;
}

bool Session::setCatalogueFolders(const QStringList &folders, QString *error)
{
    d->settings.setValue(kFoldersKey, folders);
    const bool written = d->sync(error);
    // The override is cleared and the signal sent even when writing failed; the return value tells
    // the caller.
    d->folderOverride.reset();
    Q_EMIT catalogueFoldersChanged();
    return written;
}

void Session::overrideCatalogueFolders(const QStringList &folders)
{
    QStringList absolute;
    for (const QString &folder : folders)
        absolute.append(QDir(folder).absolutePath());
    d->folderOverride = absolute;
    Q_EMIT catalogueFoldersChanged();
}

bool Session::hasFolderOverride() const
{
    return d->folderOverride.has_value();
}

QString Session::userTemplatesFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           u"/quarvel/templates"_s;
}

QString Session::machineTemplatesFolder() const
{
    // The given path is used when the key is absent.
    return d->settings.value(kMachineFolderKey, u"/usr/local/share/quarvel/templates"_s).toString();
}

bool Session::setMachineTemplatesFolder(const QString &folder, QString *error)
{
    d->settings.setValue(kMachineFolderKey, folder);
    return d->sync(error);
}

QVariant Session::setting(const QString &key) const
{
    return d->settings.value(key);
}

void Session::setSetting(const QString &key, const QVariant &value)
{
    // Not synced here; QSettings writes it later, at the latest when it is destroyed.
    d->settings.setValue(key, value);
}

QString Session::indexPath() const
{
    const QString fromEnvironment = qEnvironmentVariable("QUARVEL_TEMPLATES_INDEX");
    // A non-empty environment variable overrides the default index path.
    return fromEnvironment.isEmpty() ? QVCatalogue::defaultIndexPath() : fromEnvironment;
}
