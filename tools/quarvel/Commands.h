#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QVContainer;

// Each command takes the whole argument list ("quarvel", command, ...) and
// returns the process exit code.
int runSeal(const QStringList &arguments);
int runOpen(const QStringList &arguments);
int runInfo(const QStringList &arguments);
int runCheck(const QStringList &arguments);
int runDemo(const QStringList &arguments);
int runDownload(const QStringList &arguments);
int runSysinfo(const QStringList &arguments);
int runXpath(const QStringList &arguments);

// Shared by the document commands and the demo.
QJsonObject containerToJson(const QVContainer &container);
QString describeContainer(const QVContainer &container, const QString &indent);
// Why an envelope did not open: unreadable, not an envelope, or the passphrase.
QString describeOpenFailure(const QString &envelope);
