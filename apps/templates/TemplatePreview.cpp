// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatePreview.h"

TemplatePreview::TemplatePreview(QWidget *parent) : QTextBrowser(parent) {}

void TemplatePreview::showDocument(const TemplateDocument &, const TemplateFiller::Replacements &)
{}

void TemplatePreview::showMessage(const QString &message)
{
    setPlainText(message);
}
