// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// TODO: placeholder until the dialog is written.
#include "ProfileDialog.h"

#include "Session.h"

class ProfileDialog::Private
{
};

ProfileDialog::ProfileDialog(Session &, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>())
{}
ProfileDialog::~ProfileDialog() = default;
void ProfileDialog::accept()
{
    QDialog::accept();
}
