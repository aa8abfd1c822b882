// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/AuthorizationBackend.h>

#include <QDBusConnection>
#include <QString>

#include <chrono>

// Rights for a desktop user, from polkit: the administrator right is the
// library's polkit action, asked for over the system bus with this process as
// the subject, and privileged programs start through pkexec as children of
// this process. pkexec authorizes its parent, and polkit keeps a right granted
// with auth_admin_keep for that process only (not for its session), so the
// library's own programs (its extractor and the deletion before it) do not
// ask again. Any other program runs under the generic action, which asks each
// time. Freeing the last reference that holds the right revokes what polkit
// kept.
//
// One backend serves one reference.
//
// Anything but a clear "authorized" from the authority refuses the right: no
// bus, no polkit, no authentication agent, an error, or no answer in time.
class PolkitBackend : public AuthorizationBackend
{
public:
    // The library's action, shipped in a .policy file with the generic one:
    // the right a reference asks for, kept for the library's own programs.
    static QString actionId();
    // The generic action, for every other program pkexec starts.
    static QString toolActionId();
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
    Authorization::Status launch(const QString &tool, const QStringList &arguments, qint64 *pid,
                                 int standardError) override;
    // Revokes the authorization polkit kept for this process, once no other
    // reference of this process holds the right.
    void release() override;

    // The program that pkexec runs: it starts the tool it is given. pkexec
    // checks the action whose exec.path is this program and whose
    // exec.argv1 is the helper's mode (--library or --tool).
    static QString privilegedHelperPath();
    // What pkexec is given to start `tool` through `helper`: the library's
    // own programs in the helper's --library mode, anything else in --tool.
    static QStringList pkexecArguments(const QString &helper, const QString &tool,
                                       const QStringList &arguments);

private:
    void revokeKeptAuthorizations();

    QDBusConnection m_bus;
    QString m_action;
    std::chrono::milliseconds m_timeout{0}; // 0: the defaults above
    bool m_holdsGrant = false;
};
