// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

#include <memory>

class Session;

// Edits the user's profile: the fields that fill templates, the country and
// province from the lists of the display language. What is wrong is said in
// a drawer; accepted, the profile is saved.
class ProfileDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProfileDialog(Session &session, QWidget *parent = nullptr);
    ~ProfileDialog() override;

    void accept() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
