// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Authorization.h>
#include <Quarvel/AuthorizationBackend.h>

#include <Quarvel/private/AuthorizationBackends.h>

#include <QMutex>

using namespace Qt::StringLiterals;

// What a reference stands for: the backend it was created with, and
// whether the administrator right has been granted to it.
struct AuthorizationRecord
{
    // Shared, so a reference keeps its backend alive after setBackend() replaces or clears the
    // chosen one.
    std::shared_ptr<AuthorizationBackend> backend;
    bool granted = false;
};

namespace {

// Guards chosenBackend, which setBackend() and create() may touch from different threads.
QMutex backendMutex;
// Null means the automatic choice.
std::shared_ptr<AuthorizationBackend> chosenBackend;

std::shared_ptr<AuthorizationBackend> currentBackend()
{
    const QMutexLocker locker(&backendMutex);
    if (chosenBackend)
        return chosenBackend;
    // A fresh backend from each call, so references created while none is chosen do not share one.
    return AuthorizationBackends::automatic();
}

} // namespace

AuthorizationBackend::~AuthorizationBackend() = default;

QString Authorization::adminRight()
{
    return u"system.privilege.admin"_s;
}

Authorization::Status Authorization::create(AuthorizationRef *reference, Flags flags)
{
    Q_UNUSED(flags) // rights are asked for by copyRights(), never at creation
    if (reference == nullptr)
        return InvalidReference;
    std::shared_ptr<AuthorizationBackend> backend = currentBackend();
    if (!backend)
        return Internal;
    *reference = new AuthorizationRecord{std::move(backend), false};
    return Success;
}

Authorization::Status Authorization::copyRights(AuthorizationRef reference, const QString &value,
                                                Flags flags)
{
    if (reference == nullptr)
        return InvalidReference;
    // A granted reference is not asked again, so no second password dialog appears.
    if (reference->granted)
        return Success;
    const Status status =
        reference->backend->obtainAdminRight(value, flags.testFlag(InteractionAllowed));
    // A failed or canceled request leaves the reference ungranted, so a later call can ask again.
    reference->granted = status == Success;
    return status;
}

Authorization::Status Authorization::executeWithPrivileges(AuthorizationRef reference,
                                                           const QString &tool,
                                                           const QStringList &arguments,
                                                           qint64 *pid, int standardError)
{
    if (reference == nullptr)
        return InvalidReference;
    if (!reference->granted)
        return Denied;
    qint64 child = 0;
    const Status status = reference->backend->launch(tool, arguments, &child, standardError);
    // On failure *pid is left as it was.
    if (status == Success && pid != nullptr)
        *pid = child;
    return status;
}

Authorization::Status Authorization::free(AuthorizationRef reference, Flags flags)
{
    Q_UNUSED(flags)
    if (reference == nullptr)
        return Success;
    // The backend is told before the record goes; the backend itself lives on while other
    // references or the chosen setting still share it.
    reference->backend->release();
    delete reference;
    return Success;
}

void Authorization::setBackend(std::shared_ptr<AuthorizationBackend> backend)
{
    const QMutexLocker locker(&backendMutex);
    chosenBackend = std::move(backend);
}
