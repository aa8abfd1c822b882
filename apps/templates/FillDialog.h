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
class FillDialog : public QDialog
{
    Q_OBJECT

public:
    FillDialog(Session &session, const TemplateDocument &document, QWidget *parent = nullptr);
    ~FillDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
