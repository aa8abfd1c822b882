// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// TODO: placeholder until the dialog is written.
#include "TipsDialog.h"

#include "Session.h"

class TipsDialog::Private
{
};

TipsDialog::TipsDialog(Session &, QWidget *parent) : QDialog(parent), d(std::make_unique<Private>())
{}
TipsDialog::~TipsDialog() = default;
bool TipsDialog::showsAtStart(Session &)
{
    return false;
}
