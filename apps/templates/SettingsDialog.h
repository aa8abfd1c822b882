// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

#include <memory>

class PManager;
class Session;

// The application's settings: tips at start, how documents and spreadsheets
// open, and the catalogue's folders.
//
// The store's open-mode numbers mean, in this application:
//   DocumentOpenMode, SpreadSheetOpenMode: what follows the saving of a filled
//     document (a DOCX, ODT or PDF) or spreadsheet (XLSX, ODS): see OpenMode.
//   AutofillOnOpen: 0 fills the profile's placeholders when a template opens
//     in the fill form, 1 leaves them empty for the user to type.
// A number the application does not know (from a later version, or a store
// edited by hand) reads as the default, and is kept until the user changes it.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // What follows the saving of a filled document, as the store numbers it.
    enum class OpenMode
    {
        ShowNothing = 0,              // the fill form offers Open and Send by Mail
        OpenInDefaultApplication = 1, // the desktop's application for its type
        Ask = 2,
    };

    explicit SettingsDialog(Session &session, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // What the settings say to do after saving a document or a spreadsheet.
    static OpenMode documentOpenMode(const PManager &prefs);
    static OpenMode spreadSheetOpenMode(const PManager &prefs);
    // Whether the fill form starts with the profile's values.
    static bool autofillsOnOpen(const PManager &prefs);

    // Checks the folders, then saves; stays open with the reason when either fails.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
