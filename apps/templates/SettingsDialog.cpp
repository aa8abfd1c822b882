// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// TODO: placeholder until the dialog is written.
#include "SettingsDialog.h"

#include "Session.h"

class SettingsDialog::Private
{
};

SettingsDialog::SettingsDialog(Session &, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>())
{}
SettingsDialog::~SettingsDialog() = default;
void SettingsDialog::accept()
{
    QDialog::accept();
}
