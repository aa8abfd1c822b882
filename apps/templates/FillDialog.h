// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "TemplateDocument.h"

#include <QDialog>

#include <memory>

class Session;

// Fills one template: a form of its placeholders, filled from the profile,
// where the user types the rest or picks a record of a data file; then
// saves the document in its format or as PDF, opens it, or mails it.
//
// Reading the data file, filling, converting to PDF and preparing the mail
// run on the thread pool; closing the dialog cancels them and waits for them
// to end, so no work outlives it half done.
class FillDialog : public QDialog
{
    Q_OBJECT

public:
    FillDialog(Session &session, const TemplateDocument &document, QWidget *parent = nullptr);
    ~FillDialog() override;

    // Cancels the work running, waits for it, then closes.
    void done(int result) override;

protected:
    // Return in the data file's and the recipient's fields acts on them
    // rather than on the dialog's default button.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
