// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/AuthorizationBackend.h>

#include <QList>

#include <memory>

/// A backend for tests: grants or refuses as it is told, records every
/// request and launch, and starts programs as the current user, so that it
/// can never raise privileges. Select it with Authorization::setBackend().
class QUARVELDESKTOP_EXPORT TestAuthorizationBackend : public AuthorizationBackend
{
public:
    TestAuthorizationBackend();
    ~TestAuthorizationBackend() override;

    /// What every later request answers; Authorization::Denied until set.
    void setAnswer(Authorization::Status status);
    /// The value of each request, in order (a null text where none was given).
    QStringList requests() const;
    /// Whether each request allowed interaction, in order.
    QList<bool> interactionAllowed() const;
    /// Each launch: the tool followed by its arguments.
    QList<QStringList> launches() const;
    /// How many references that used this backend were freed.
    int releases() const;

    Authorization::Status obtainAdminRight(const QString &value, bool interactionAllowed) override;
    Authorization::Status launch(const QString &tool, const QStringList &arguments, qint64 *pid,
                                 int standardError) override;
    void release() override;

private:
    class Private;
    std::unique_ptr<Private> const d;
};
