// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/AuthorizationBackend.h>

#include <QDBusConnection>
#include <QString>

#include <chrono>

// Rights for a desktop user, from polkit: the administrator right is the
// project's polkit action, asked for over the system bus with this process as
// the subject, and privileged programs start through pkexec as children of
// this process. pkexec authorizes its parent, so a right just granted and kept
// (auth_admin_keep) does not ask again.
//
// Anything but a clear "authorized" from the authority refuses the right: no
// bus, no polkit, no authentication agent, an error, or no answer in time.
class PolkitBackend : public AuthorizationBackend
{
public:
    // The project's action, shipped as a .policy file.
    static QString actionId();
    // How long an answer may take: a password dialog may be open while
    // interaction is allowed, never otherwise.
    static constexpr std::chrono::milliseconds kInteractiveTimeout = std::chrono::minutes(5);
    static constexpr std::chrono::milliseconds kQuietTimeout = std::chrono::seconds(25);

    // The authority on the system bus, for the project's action.
    PolkitBackend();
    // The authority on `bus`, for `action`, waiting at most `timeout` for an
    // answer (tests use a private bus and short times).
    PolkitBackend(const QDBusConnection &bus, const QString &action,
                  std::chrono::milliseconds timeout);

    Authorization::Status obtainAdminRight(const QString &value, bool interactionAllowed) override;
    Authorization::Status launch(const QString &tool, const QStringList &arguments,
                                 qint64 *pid) override;

    // The program that pkexec runs: it starts the tool it is given. pkexec
    // checks the project's action for it (the action's exec.path).
    static QString privilegedHelperPath();

private:
    QDBusConnection m_bus;
    QString m_action;
    std::chrono::milliseconds m_timeout{0}; // 0: the defaults above
};
