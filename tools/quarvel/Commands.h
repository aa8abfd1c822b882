// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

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
int runSysinfo(const QStringList &arguments);
int runXpath(const QStringList &arguments);

// The fields of a metadata record, as flags, in the order they are shown.
enum RecordField
{
    VersionField = 0x01,
    TypeField = 0x02,
    DocumentIDField = 0x04,
    FileExtensionField = 0x08,
    FileNameField = 0x10,
    KeywordsField = 0x20,
    CategoryField = 0x40,
    AllRecordFields = 0x7f,
};

// Shared by the document commands and the demo: the `fields` of a record as
// one JSON object, or as one "Label: value" line each.
QJsonObject containerToJson(const QVContainer &container, int fields = AllRecordFields);
QString describeContainer(const QVContainer &container, const QString &indent,
                          int fields = AllRecordFields);
// Why the envelope named `envelope` did not open, right after the library
// said it did not: unreadable, not an envelope, the passphrase, or damaged.
QString describeOpenFailure(const QString &envelope);
// True when `path` is a readable file whose size can be an envelope's;
// otherwise prints why, naming it `envelope`, and gives false. Checked before
// asking for a passphrase.
bool requireEnvelope(const QString &envelope, const QString &path);

// `text` with every placeholder of `language` replaced by its auto-fill
// value; `filled` (when given) counts the replacements.
QString fillPlaceholders(const QString &text, const PManager &prefs, const QString &language,
                         int *filled = nullptr);
