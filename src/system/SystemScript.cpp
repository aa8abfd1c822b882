// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/Bundle.h>
#include <Quarvel/private/ScriptHost.h>
#include <Quarvel/System.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Calls `handler` of the library's own script; false when it is missing.
bool callLibraryScript(const QString &handler, const QStringList &parameters,
                       const ScriptHost::Limits &limits = ScriptHost::Limits())
{
    const QString script = Bundle::library().pathForResource(u"System"_s, u"scpt"_s);
    if (script.isNull())
        return false;
    return ScriptHost::call(script, handler, parameters, limits).has_value();
}

} // namespace

std::optional<QVariantList> System::executeAppleScript(const QString &path, const QString &function,
                                                       const QStringList &parameters)
{
    return ScriptHost::call(path, function.toLower(), parameters);
}

bool System::sendMailTo(const QString &recipient, const QString &subject,
                        const QString &messageText, const QString &attachment)
{
    QStringList parameters;
    for (const QString *value : {&recipient, &subject, &messageText, &attachment}) {
        if (value->isNull())
            break;
        parameters.append(*value);
    }
    return callLibraryScript(u"send_email_message"_s, parameters);
}

bool System::terminateApp(const QString &name, qint32 waitTime)
{
    // The handler may wait the whole time the caller allows, on top of the
    // usual bound.
    ScriptHost::Limits limits;
    limits.time += std::chrono::seconds(std::max(waitTime, 0));
    return callLibraryScript(u"terminate_application_and_wait"_s, {name, QString::number(waitTime)},
                             limits);
}
