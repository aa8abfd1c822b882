// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

#include <memory>

class Session;

// Edits the user's profile: the fields that fill templates, the country and
// province from the lists of the display language. What is wrong is said in
// a drawer; accepted, the profile is saved.
//
// Only the fields the user changed are written, so that a value the dialog
// cannot show as it is (free text where the display language has a list) is
// kept. A save that fails shows the store's reason and leaves the dialog
// open with what was typed, the profile in memory as it was before.
class ProfileDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProfileDialog(Session &session, QWidget *parent = nullptr);
    ~ProfileDialog() override;

    // Checks the fields, then saves; stays open when either fails.
    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    // Says in the drawer what the profile is for (the help link's action).
    void explainProfile();

private:
    class Private;
    std::unique_ptr<Private> d;
};
