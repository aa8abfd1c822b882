// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "RecordSource.h"

#include <QSet>

using namespace Qt::StringLiterals;

RecordSource::~RecordSource() = default;

double RecordSource::progress() const
{
    // The default means progress is unknown.
    return -1;
}

QString RecordSource::placeholderFor(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // "[A]" is returned as it is. A lone "[" is too short, so it is wrapped into "[[]".
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']')
        return trimmed;
    return u"["_s + trimmed + u"]"_s;
}

TemplateFiller::Replacements
RecordSource::replacements(const Record &record, const TemplateFiller::Replacements &underneath)
{
    TemplateFiller::Replacements list;
    list.reserve(record.size() + underneath.size());
    // `given` holds the placeholders the record fills. " NAME " and "NAME" both become "[NAME]",
    // so the second field is dropped, and so is any `underneath` entry for "[NAME]".
    QSet<QString> given;
    for (const Field &field : record) {
        const QString placeholder = placeholderFor(field.name);
        if (placeholder.isEmpty() || given.contains(placeholder))
            continue;
        given.insert(placeholder);
        list.append({placeholder, field.value});
    }
    // `underneath` entries follow the record's fields in their own order. Duplicates within
    // `underneath` are not checked here.
    for (const TemplateFiller::Replacement &replacement : underneath) {
        if (!given.contains(replacement.placeholder))
            list.append(replacement);
    }
    return list;
}
