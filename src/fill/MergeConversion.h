// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarveltemplates_export.h>

#include <QString>
#include <QStringList>

/// A step of a merge after the filling: turns the filled documents into
/// another format (PDF), a batch at a time, so that one converter process
/// can serve many documents. See TemplateMerger::setConversion().
///
/// The merge writes the filled documents into a folder of its own inside
/// the output folder (mode 0700), hands them over by batches, and moves each
/// converted document to its name in the output folder the way it places
/// filled ones: atomically, never over a file unless asked.
class QUARVELTEMPLATES_EXPORT MergeConversion
{
public:
    /// A conversion has no state here.
    MergeConversion() = default;
    virtual ~MergeConversion();
    ///@{

    /// Conversions are not copied.
    MergeConversion(const MergeConversion &) = delete;
    MergeConversion &operator=(const MergeConversion &) = delete;
    ///@}

    /// The extension of the converted documents, without a dot ("pdf").
    virtual QString extension() const = 0;
    /// How many documents one convert() call takes at most.
    virtual int batchSize() const;
    /// Converts each document of `inputs` (paths of filled documents) into
    /// `outputFolder`, named as the input with extension() for its own
    /// extension. Gives, for each input in order, "" when it was converted
    /// or why it was not. Called by one thread at a time.
    virtual QStringList convert(const QStringList &inputs, const QString &outputFolder) = 0;
};
