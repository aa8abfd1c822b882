// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the catalogue's passphrase, without echo.
class PassphraseDialog : public QDialog
{
    Q_OBJECT

public:
    // `reason` says why it is asked again ("the passphrase does not open
    // …"), or is empty the first time.
    explicit PassphraseDialog(const QString &reason, QWidget *parent = nullptr);

    QString passphrase() const;

private:
    QLineEdit *m_field = nullptr;
};
