// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

#include <memory>

class Session;

// Gets a pack of templates: downloads an archive (RAR, ZIP or tar) from a
// URL, with a progress bar and a way to cancel, and unpacks it into the
// user's templates folder, or, with the padlock unlocked, into the machine's
// with administrator rights.
//
// Each pack goes into a folder of its own, named after the archive ("letters"
// for letters.zip, "letters 2" when that is taken), so a pack never replaces
// a template that is there already. The archive is unpacked in full, as the
// user, before anything reaches the destination: a damaged or hostile pack
// (a member refused as unsafe) changes nothing there.
class GetTemplatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GetTemplatesDialog(Session &session, QWidget *parent = nullptr);
    // Cancels a download or waits for an unpacking that runs.
    ~GetTemplatesDialog() override;

    // Closing abandons a download; an unpacking, which cannot be stopped
    // halfway, goes on and still reports what it installed.
    void done(int result) override;

Q_SIGNALS:
    // A pack was unpacked into `folder`: the catalogue refreshes.
    void templatesInstalled(const QString &folder);

private:
    class Private;
    std::unique_ptr<Private> d;
};
