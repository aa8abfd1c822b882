// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

#include <memory>

class Session;

// The application's settings: tips at start, how documents and spreadsheets
// open, and the catalogue's folders.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(Session &session, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    void accept() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
