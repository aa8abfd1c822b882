// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/AuthorizationRef.h>
#include <Quarvel/quarveldesktop_export.h>

#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>

class AuthorizationBackend;

/// The administrator right, asked of the desktop and used to start programs
/// with administrator rights. Every operation returns a Status: Success (0),
/// or why it failed. HeldRights holds a reference and frees it when it goes.
///
/// How rights are obtained is the backend's business, chosen when a reference
/// is created: a process that already runs as root holds the right without a
/// dialog; a desktop user is asked through polkit, whose authentication agent
/// shows the password dialog. Tests choose a backend of their own.
class QUARVELDESKTOP_EXPORT Authorization
{
public:
    Authorization() = delete;

    /// The result of every operation: Success, or why it failed. The values
    /// are those of the platform's authorization service.
    enum Status : int
    {
        Success = 0,
        InvalidReference = -60002,
        Denied = -60005,
        Canceled = -60006,
        InteractionNotAllowed = -60007,
        Internal = -60008,
        ToolExecuteFailure = -60031,
    };

    /// How an operation may go about it: whether it may show the password
    /// dialog, obtain rights not held yet, or obtain them ahead of use.
    enum Flag : int
    {
        Defaults = 0,
        InteractionAllowed = 1,
        ExtendRights = 2,
        PreAuthorize = 16,
    };
    /// A combination of Flag values.
    Q_DECLARE_FLAGS(Flags, Flag)

    /// The only right the library asks for: "system.privilege.admin".
    static QString adminRight();

    /// A new reference holding no rights yet, stored in *reference.
    static Status create(AuthorizationRef *reference, Flags flags = Defaults);

    /// Asks for the administrator right for `reference`. `value` is the path
    /// of the tool the right is wanted for, or a null text. With
    /// InteractionAllowed the desktop may show its password dialog, and the
    /// call blocks until the user answers.
    static Status copyRights(AuthorizationRef reference, const QString &value, Flags flags);

    /// Starts `tool` with `arguments` and administrator rights, as a child
    /// process of this process, without waiting for it. Its process id goes to
    /// *pid when pid is given, so that the caller can wait for exactly that
    /// child (waitpid). Its standard error is the descriptor `standardError`
    /// (the writing end of a pipe, say), or this process's own when it is -1;
    /// what starts it (pkexec) writes its own complaints there too. The right
    /// must have been granted to `reference`.
    static Status executeWithPrivileges(AuthorizationRef reference, const QString &tool,
                                        const QStringList &arguments, qint64 *pid = nullptr,
                                        int standardError = -1);

    /// Releases `reference`; a null reference is fine. Its rights are no
    /// longer held by it; once no reference of this process holds the right,
    /// what the desktop kept of it is revoked, so the next privileged launch
    /// asks again.
    static Status free(AuthorizationRef reference, Flags flags = Defaults);

    /// The backend for references created from now on; a null one restores
    /// the automatic choice.
    static void setBackend(std::shared_ptr<AuthorizationBackend> backend);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Authorization::Flags)
