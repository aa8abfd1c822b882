// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "TemplateDocument.h"

#include <Quarvel/TemplateFiller.h>

#include <QTextBrowser>

// A template's text, read-only, with each placeholder marked: those the
// profile fills show their value's colour, those still empty another.
class TemplatePreview : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TemplatePreview(QWidget *parent = nullptr);

    // Shows `document`'s text; `values` are what the profile would put in
    // its placeholders.
    void showDocument(const TemplateDocument &document, const TemplateFiller::Replacements &values);
    // Shows a message in place of a document ("Select a template…").
    void showMessage(const QString &message);
    // The placeholders shown as filled and as still empty (tests).
    QStringList filledPlaceholders() const { return m_filled; }
    QStringList emptyPlaceholders() const { return m_empty; }

private:
    QStringList m_filled;
    QStringList m_empty;
};
