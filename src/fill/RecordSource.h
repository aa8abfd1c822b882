// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarveltemplates_export.h>
#include <Quarvel/TemplateFiller.h>

#include <QList>
#include <QString>

/// Records of data, one after the other, that fill a template: a table's
/// rows, a JSON array's objects, or what an application has. A merge
/// (TemplateMerger) reads them one at a time and never holds them all.
///
/// A field's name says which placeholder it fills: "CLIENT NAME" fills
/// "[CLIENT NAME]", and a name already in brackets is that placeholder.
class QUARVELTEMPLATES_EXPORT RecordSource
{
public:
    /// One value of a record and the name of its column or key.
    struct Field
    {
        /// The column's header or the object's key ("CLIENT NAME").
        QString name;
        /// The value, as text.
        QString value;
    };
    /// The fields of one record, in the source's order.
    using Record = QList<Field>;

    /// What readRecord() found.
    enum ReadResult
    {
        RecordRead, ///< the next record is in `record`
        BadRecord,  ///< the next record is unusable (errorString() says why); the
                    ///< ones after it can still be read
        EndOfData,  ///< no record is left
        ReadError,  ///< the data cannot be read further (errorString() says why)
    };

    /// A source has no state here; the classes that read have theirs.
    RecordSource() = default;
    virtual ~RecordSource();
    ///@{

    /// Sources are not copied.
    RecordSource(const RecordSource &) = delete;
    RecordSource &operator=(const RecordSource &) = delete;
    ///@}

    /// Reads the next record into `record`.
    virtual ReadResult readRecord(Record *record) = 0;
    /// Why the last readRecord() gave BadRecord or ReadError, in one line.
    virtual QString errorString() const = 0;
    /// How much of the data has been read, from 0 to 1; -1 when unknown.
    virtual double progress() const;

    /// The placeholder a field named `name` fills: the name in brackets, its
    /// surrounding white space removed ("CLIENT NAME" and " CLIENT NAME "
    /// fill "[CLIENT NAME]"), or the name itself when it is in brackets
    /// already. "" for a name that is empty or only white space.
    static QString placeholderFor(const QString &name);

    /// The replacements that fill a template from `record`, with the ones of
    /// `underneath` (the profile's: TemplateFiller::autoFillReplacements())
    /// for the placeholders the record does not give: a value the record
    /// gives wins, even an empty one. Fields with no name are left out, and
    /// of two fields for one placeholder the first wins.
    static TemplateFiller::Replacements
    replacements(const Record &record, const TemplateFiller::Replacements &underneath = {});
};
