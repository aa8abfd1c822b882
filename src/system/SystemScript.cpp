// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/Bundle.h>
#include <Quarvel/private/ScriptHost.h>
#include <Quarvel/private/SystemFailure.h>
#include <Quarvel/System.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Calls `handler` of the library's own script. Its result, or no value after
// recording why.
std::optional<QVariantList> callLibraryScript(const QString &handler, const QStringList &parameters,
                                              const ScriptHost::Limits &limits = {})
{
    const QString script = Bundle::library().pathForResource(u"System"_s, u"scpt"_s);
    if (script.isNull()) {
        SystemFailure::fail(u"the library's script System.scpt is missing"_s);
        return std::nullopt;
    }
    QString reason;
    std::optional<QVariantList> result =
        ScriptHost::call(script, handler, parameters, limits, &reason);
    if (!result)
        SystemFailure::fail(reason);
    return result;
}

// Whether `recipient` is one plain address ("name@example.org"): not a list,
// not a display name with an address, not a "mailto:" URI that brings fields
// of its own (attach=, bcc=), and nothing xdg-email would take for an option.
bool isPlainAddress(const QString &recipient)
{
    const qsizetype at = recipient.indexOf(u'@');
    if (at <= 0 || at != recipient.lastIndexOf(u'@') || recipient.startsWith(u'-'))
        return false;
    const QStringView domain = QStringView(recipient).mid(at + 1);
    if (!domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.') ||
        domain.contains(u".."))
        return false;
    return std::none_of(recipient.cbegin(), recipient.cend(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control ||
               c.category() == QChar::Other_Format || u":?&,;<>"_s.contains(c);
    });
}

// Process ids written as the library's script writes them: "12 345".
QList<qint64> processIds(const QVariant &text)
{
    QList<qint64> ids;
    for (const QString &id : text.toString().split(u' ', Qt::SkipEmptyParts))
        ids.append(id.toLongLong());
    return ids;
}

} // namespace

std::optional<QVariantList> System::executeAppleScript(const QString &path, const QString &function,
                                                       const QStringList &parameters)
{
    QString reason;
    std::optional<QVariantList> result =
        ScriptHost::call(path, function.toLower(), parameters, {}, &reason);
    if (!result)
        SystemFailure::fail(reason);
    return result;
}

bool System::sendMailTo(const QString &recipient, const QString &subject,
                        const QString &messageText, const QString &attachment)
{
    if (recipient.isEmpty())
        return SystemFailure::fail(u"no recipient"_s);
    if (!isPlainAddress(recipient))
        return SystemFailure::fail(u"the recipient is not a plain e-mail address"_s);
    QStringList parameters;
    for (const QString *value : {&recipient, &subject, &messageText, &attachment}) {
        if (value->isNull())
            break;
        parameters.append(*value);
    }
    return callLibraryScript(u"send_email_message"_s, parameters).has_value();
}

bool System::terminateApp(const QString &name, qint32 waitTime)
{
    return terminateApp(name, waitTime, nullptr, nullptr);
}

bool System::terminateApp(const QString &name, qint32 waitTime, QList<qint64> *found,
                          QList<qint64> *left)
{
    if (name.isEmpty())
        return SystemFailure::fail(u"no application name"_s);
    // The handler may wait the whole time the caller allows, on top of the
    // usual bound.
    ScriptHost::Limits limits;
    limits.time += std::chrono::seconds(std::max(waitTime, 0));
    const std::optional<QVariantList> result = callLibraryScript(
        u"terminate_application_and_wait"_s, {name, QString::number(waitTime)}, limits);
    if (!result)
        return false;
    if (found != nullptr)
        *found = processIds(result->value(0));
    if (left != nullptr)
        *left = processIds(result->value(1));
    return true;
}
