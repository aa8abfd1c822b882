// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PassphraseDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The label shows `reason` when the caller gives one; otherwise it shows a default text saying the
// passphrase is kept until the application ends.
PassphraseDialog::PassphraseDialog(const QString &reason, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Catalogue Passphrase"));
    auto *layout = new QVBoxLayout(this);
    auto *intro =
        new QLabel(reason.isEmpty() ? tr("The templates are sealed with a passphrase. Type it "
                                         "once; it is kept until the application ends.")
                                    : reason,
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    m_field = new QLineEdit(this);
    // The object name lets the field be found by name, for instance with findChild.
    m_field->setObjectName(u"passphrase"_s);
    // Password echo mode hides each typed character.
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setAccessibleName(tr("Passphrase"));
    form->addRow(tr("&Passphrase:"), m_field);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns the text as typed, without trimming, so spaces around it are part of the passphrase; it
// is empty when nothing was typed.
QString PassphraseDialog::passphrase() const
{
    return m_field->text();
}
