// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarveltemplates_export.h>

#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

/// What a TemplateFiller replaced in one document: how many times each
/// placeholder was found, and which were filled with an empty value (a
/// profile field the user has not set), so that an application can warn
/// before the document goes out with blanks.
class QUARVELTEMPLATES_EXPORT FillReport
{
public:
    /// One placeholder of the replacement list.
    struct Entry
    {
        /// The placeholder as given ("[YOUR NAME]").
        QString placeholder;
        /// How many times it was found and replaced.
        qint32 count = 0;
        /// Whether its value was empty: each occurrence was removed.
        bool emptyValue = false;
    };

    /// An empty report: nothing replaced.
    FillReport();
    ///@{

    /// Reports are values: a copy shares nothing that a change could reach.
    FillReport(const FillReport &other);
    FillReport &operator=(const FillReport &other);
    ///@}
    ~FillReport();

    /// One entry per placeholder of the replacement list, in the list's
    /// order, found or not.
    QList<Entry> entries() const;
    /// How many times `placeholder` was replaced; 0 when it was not found
    /// or is not in the list.
    qint32 count(const QString &placeholder) const;
    /// All the replacements made.
    qint32 totalCount() const;
    /// The placeholders that were found and filled with an empty value.
    QStringList emptyValuePlaceholders() const;
    /// The placeholders of the list that the document does not contain.
    QStringList missingPlaceholders() const;
    /// The bracketed placeholders ("[CLIENT NAME]") the document holds that
    /// no replacement filled, in the order first found: the document would
    /// go out with them. A bracketed placeholder is "[", then 1 to 100
    /// characters with at least one letter and no bracket or control
    /// character, then "]".
    QStringList unfilledPlaceholders() const;

    /// Adds `placeholder` to the list (a filler does this once for each
    /// replacement, before filling); a placeholder already listed is kept.
    void addPlaceholder(const QString &placeholder, bool emptyValue);
    /// Counts one replacement of `placeholder` (which must be listed).
    void countReplacement(const QString &placeholder);
    /// Sets what unfilledPlaceholders() gives (a filler does this after
    /// filling).
    void setUnfilledPlaceholders(const QStringList &placeholders);

private:
    class Private;
    QSharedDataPointer<Private> d;
};
