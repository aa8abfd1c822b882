// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QMainWindow>

#include <memory>

class QVCatalogueModel;
class Session;
struct TemplateDocument;

// The catalogue's window: a search field that answers as the user types,
// the categories with the document types' legend, the templates in a
// sortable list, and the selected template's text with its placeholders
// marked. From here the user fills a template, edits the profile, gets
// more templates and changes the settings.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Session &session, QWidget *parent = nullptr);
    // Stops a refresh that runs and waits for it.
    ~MainWindow() override;

    // The catalogue the window shows.
    QVCatalogueModel &catalogueModel();
    // The template selected and opened, when it is (its errorString() says
    // why it could not be opened); an empty one when none is selected.
    const TemplateDocument &currentDocument() const;

public Q_SLOTS:
    // Brings the catalogue up to date with its folders, in the background.
    void refreshCatalogue();
    // Opens the fill dialog for the selected template.
    void fillTemplate();
    void editProfile();
    void getTemplates();
    void editSettings();
    void showTips();

Q_SIGNALS:
    // The selected template was opened (or could not be): the preview shows it.
    void documentLoaded();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
