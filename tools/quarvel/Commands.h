#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class PManager;
class QVContainer;

// Each command takes the whole argument list ("quarvel", command, ...) and
// returns the process exit code.
int runSeal(const QStringList &arguments);
int runOpen(const QStringList &arguments);
int runInfo(const QStringList &arguments);
int runCheck(const QStringList &arguments);
int runDemo(const QStringList &arguments);
int runProfile(const QStringList &arguments);
int runFill(const QStringList &arguments);
int runSysinfo(const QStringList &arguments);
int runXpath(const QStringList &arguments);

// Shared by the document commands and the demo.
QJsonObject containerToJson(const QVContainer &container);
QString describeContainer(const QVContainer &container, const QString &indent);
// Why an envelope did not open: unreadable, not an envelope, or the passphrase.
QString describeOpenFailure(const QString &envelope);

// `text` with every placeholder of `language` replaced by its auto-fill
// value; `filled` (when given) counts the replacements.
QString fillPlaceholders(const QString &text, const PManager &prefs, const QString &language,
                         int *filled = nullptr);
