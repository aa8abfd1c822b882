// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The usage log: session, search and document-open records appended to the
// Events array of the user store.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"

#include "StoreKeys.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

using namespace StoreKeys;

namespace {

QVariantMap eventRecord(const QString &name)
{
    return {{u"Name"_s, name}, {u"Date"_s, QDateTime::currentDateTimeUtc()}};
}

} // namespace

void PManager::appendEvent(QVariantMap record)
{
    // The record goes onto the stored array itself: copying the whole log for
    // every event would make logging quadratic in its length.
    const auto events = d->userData.find(Events);
    if (events == d->userData.end() || events->typeId() != QMetaType::QVariantList) {
        d->userData.insert(Events, QVariantList{record});
        return;
    }
    static_cast<QVariantList *>(events->data())->append(record);
}

void PManager::logSessionEvent(qint32 duration)
{
    QVariantMap record = eventRecord(u"Session"_s);
    record.insert(u"Duration"_s, duration);
    appendEvent(record);
}

void PManager::logSearchEvent(const QString &query, qint32 foundItems)
{
    QVariantMap record = eventRecord(u"DocSearch"_s);
    if (!query.isNull()) {
        record.insert(u"SearchQuery"_s, query);
        record.insert(u"SearchResult"_s, foundItems);
    }
    appendEvent(record);
}

void PManager::logDocumentEvent(const QString &documentName, qint32 lifeTime)
{
    QVariantMap record = eventRecord(u"DocOpen"_s);
    if (!documentName.isNull()) {
        record.insert(u"DocumentName"_s, documentName);
        record.insert(u"Duration"_s, lifeTime);
    }
    appendEvent(record);
}

QVariantList PManager::userEvents() const
{
    const QVariant events = d->userData.value(Events);
    return events.typeId() == QMetaType::QVariantList ? events.toList() : QVariantList();
}

void PManager::deleteUserEvents()
{
    d->userData.remove(Events);
}
