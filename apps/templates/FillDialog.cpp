// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// TODO: placeholder until the dialog is written.
#include "FillDialog.h"

#include "Session.h"

class FillDialog::Private
{
};

FillDialog::FillDialog(Session &, const TemplateDocument &, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>())
{}
FillDialog::~FillDialog() = default;
