// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class PManager;
class QWidget;

// What the windows of one run of the application share: the user's profile
// and settings store, the application's own settings (the catalogue's
// folders), and the catalogue's passphrase, asked for once per run.
//
// The application's own settings live in
// $XDG_CONFIG_HOME/quarvel/quarvel-templates.conf; the profile, tips and open
// modes in the library's store (PManager).
class Session : public QObject
{
    Q_OBJECT

public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // The profile and settings store, loaded from its default place.
    PManager &prefs();
    // Writes the user store (atomically, as PManager does); false with the
    // store's reason in *error.
    bool savePrefs(QString *error);
    // The same after the profile changed: previews and forms fill anew.
    bool saveProfile(QString *error);

    // What the profile puts in the auto-fill placeholders, English and
    // French ("[YOUR NAME]", "[VOTRE NOM]"), whatever the display language.
    TemplateFiller::Replacements profileValues() const;

    // The catalogue's passphrase: QUARVEL_PASSPHRASE when set, else the one
    // given earlier in this run, else asked for in a dialog over `parent`
    // (nothing when the user cancels it).
    std::optional<QString> passphrase(QWidget *parent);
    // Forgets the passphrase given in the dialog (it did not open a
    // template), so that the next call asks again.
    void forgetPassphrase();
    // Sets the passphrase as if the user had typed it (tests, --passphrase-file).
    void setPassphrase(const QString &passphrase);

    // The folders the catalogue shows: those given on the command line for
    // this run, else the settings' (the user's templates folder and the
    // machine's by default).
    QStringList catalogueFolders() const;
    // Stores `folders` in the settings (and uses them from now on); false,
    // with the reason in *error, when the settings file cannot be written
    // (the folders are used for this run all the same).
    bool setCatalogueFolders(const QStringList &folders, QString *error = nullptr);
    // Uses `folders` for this run only, leaving the settings as they are.
    void overrideCatalogueFolders(const QStringList &folders);
    // Whether this run uses folders of its own (overrideCatalogueFolders()).
    bool hasFolderOverride() const;

    // $XDG_DATA_HOME/quarvel/templates: where downloaded packs go.
    QString userTemplatesFolder() const;
    // Where a pack goes with administrator rights:
    // /usr/local/share/quarvel/templates unless the settings name another.
    QString machineTemplatesFolder() const;
    bool setMachineTemplatesFolder(const QString &folder, QString *error = nullptr);

    // A value of the application's own settings (the window's geometry,
    // say), and its setting; written when the session ends.
    QVariant setting(const QString &key) const;
    void setSetting(const QString &key, const QVariant &value);

    // The catalogue's index: the library's default place unless
    // QUARVEL_TEMPLATES_INDEX names another (tests).
    QString indexPath() const;

Q_SIGNALS:
    // The catalogue's folders changed: the window refreshes.
    void catalogueFoldersChanged();
    // The profile was saved (saveProfile()): previews and forms fill anew.
    void profileChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};
