// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// TODO: placeholder until the dialog is written.
#include "GetTemplatesDialog.h"

#include "Session.h"

class GetTemplatesDialog::Private
{
};

GetTemplatesDialog::GetTemplatesDialog(Session &, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>())
{}
GetTemplatesDialog::~GetTemplatesDialog() = default;
