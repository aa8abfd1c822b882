// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "FillReport.h"

#include <QHash>
#include <QSharedData>

class FillReport::Private : public QSharedData
{
public:
    QList<Entry> entries;
    // Maps each placeholder to its position in `entries`, so that count() and countReplacement()
    // find an entry without scanning the list; addPlaceholder() keeps the two in step.
    QHash<QString, qsizetype> indexOf;
    QStringList unfilled;
};

FillReport::FillReport() : d(new Private) {}

// Copies share one Private until a non-const access through `d` detaches it, so a change to one
// copy never shows in another.
FillReport::FillReport(const FillReport &other) = default;
FillReport &FillReport::operator=(const FillReport &other) = default;
FillReport::~FillReport() = default;

QList<FillReport::Entry> FillReport::entries() const
{
    return d->entries;
}

qint32 FillReport::count(const QString &placeholder) const
{
    const auto index = d->indexOf.constFind(placeholder);
    return index == d->indexOf.cend() ? 0 : d->entries.at(*index).count;
}

qint32 FillReport::totalCount() const
{
    qint32 total = 0;
    for (const Entry &entry : d->entries)
        total += entry.count;
    return total;
}

QStringList FillReport::emptyValuePlaceholders() const
{
    QStringList placeholders;
    for (const Entry &entry : d->entries) {
        // A placeholder with an empty value that was never found is left out here;
        // missingPlaceholders() lists it instead.
        if (entry.count > 0 && entry.emptyValue)
            placeholders.append(entry.placeholder);
    }
    return placeholders;
}

QStringList FillReport::missingPlaceholders() const
{
    QStringList placeholders;
    for (const Entry &entry : d->entries) {
        if (entry.count == 0)
            placeholders.append(entry.placeholder);
    }
    return placeholders;
}

QStringList FillReport::unfilledPlaceholders() const
{
    return d->unfilled;
}

void FillReport::setUnfilledPlaceholders(const QStringList &placeholders)
{
    d->unfilled = placeholders;
}

void FillReport::addPlaceholder(const QString &placeholder, bool emptyValue)
{
    // A repeated placeholder keeps its first entry and its first `emptyValue`, so its replacements
    // go to one count.
    if (d->indexOf.contains(placeholder))
        return;
    d->indexOf.insert(placeholder, d->entries.size());
    d->entries.append({placeholder, 0, emptyValue});
}

void FillReport::countReplacement(const QString &placeholder)
{
    const auto index = d->indexOf.constFind(placeholder);
    // A placeholder that was never added is ignored.
    if (index != d->indexOf.cend())
        ++d->entries[*index].count;
}
