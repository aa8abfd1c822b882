// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarveltemplates_export.h>
#include <Quarvel/TemplateFiller.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class MergeConversion;
class RecordSource;

/// Fills one template with each record of a RecordSource and writes one
/// document per record into an output folder: a mail merge.
///
/// The template is read once (setTemplate()); the records are read one at a
/// time on the thread that calls run() and filled on several threads, so
/// memory does not grow with the number of records. Each output is named by
/// a pattern ("letter-[CLIENT NAME].docx"; by default "TEMPLATE-NNNN.EXT",
/// the template's name and the record's number), made safe to be one file:
/// "/" and control characters become "_", leading dots, dashes and spaces
/// go, and it is cut to 200 bytes. Two records that give one name get
/// "-2", "-3", ... in this run.
///
/// Every output is made beneath one descriptor of the output folder, opened
/// when the run starts, so a link swapped in for the folder while it runs
/// redirects nothing; each is written whole to a temporary file in the
/// folder and renamed into place (mode 0600). A file that exists already is
/// kept, and its record fails, unless setOverwrite() says otherwise; a file
/// this run wrote is never replaced.
///
/// A record that cannot be filled or named fails alone: failures() says
/// which and why, and the others go on. cancel() stops the run between
/// documents, leaving no partial file.
///
/// \code
/// TemplateMerger merger;
/// merger.setTemplate(templateBytes, u"letter.docx"_s);
/// merger.setOutputFolder(u"letters"_s);
/// merger.setNamePattern(u"letter-[CLIENT NAME].docx"_s);
/// RecordFile data;
/// data.open(u"clients.csv"_s);
/// if (!merger.run(&data))
///     qWarning() << merger.errorString();
/// \endcode
class QUARVELTEMPLATES_EXPORT TemplateMerger : public QObject
{
    Q_OBJECT

public:
    /// A record that made no document.
    struct Failure
    {
        /// The record's number: 1 for the first record of the source.
        qint64 record = 0;
        /// Why, in one line.
        QString reason;
    };

    /// A merger with no template yet.
    explicit TemplateMerger(QObject *parent = nullptr);
    ~TemplateMerger() override;

    /// Reads the template `document` (in `format`, or the one
    /// TemplateFiller::detectFormat() finds with `fileName`) once for all
    /// records. `fileName` gives the outputs their default name and
    /// extension. False, with the reason in errorString(), when it is not a
    /// template the filler can read.
    bool setTemplate(const QByteArray &document, const QString &fileName,
                     TemplateFiller::Format format = TemplateFiller::UnknownFormat);
    /// The template's format.
    TemplateFiller::Format templateFormat() const;
    /// The bracketed placeholders the template holds (see
    /// TemplateFiller::placeholders()).
    QStringList templatePlaceholders() const;

    /// The replacements under each record's values (the profile's): a
    /// record's value wins over them. See RecordSource::replacements().
    void setBaseReplacements(const TemplateFiller::Replacements &replacements);
    /// The folder the documents go into; made when it does not exist but
    /// its parent does.
    void setOutputFolder(const QString &path);
    /// The outputs' name pattern: "[PLACEHOLDER]" is the record's value,
    /// and as words of their own TEMPLATE is the template's name without
    /// its extension, EXT the output's extension and NNNN the record's
    /// number (as many digits as N at least). The extension is added when
    /// the name does not end with it. "" is "TEMPLATE-NNNN.EXT".
    void setNamePattern(const QString &pattern);
    /// How many threads fill records; 0 (the default) is one per core.
    void setThreadCount(int count);
    /// Whether files that exist in the output folder before the run are
    /// replaced (false: they are kept and their records fail).
    void setOverwrite(bool overwrite);
    /// Makes the documents of every `count`-th record only, starting with
    /// record `index` (1 to `count`): runs with the same source and every
    /// index make each document once, on as many machines. Names are given
    /// as the whole run would give them. The default, 1 of 1, is every
    /// record.
    void setShard(qint64 index, qint64 count);
    /// Converts the filled documents with `conversion` (not owned; null:
    /// none) before they take their names, which then end with its
    /// extension. A document that does not convert fails its record.
    void setConversion(MergeConversion *conversion);

    /// Merges every record of `source` (not owned), blocking until done or
    /// cancelled; progress() and recordFailed() are emitted on the calling
    /// thread meanwhile. False, with the reason in errorString(), when the
    /// run cannot start (no template, the folder cannot be opened) or the
    /// source cannot be read to its end; the documents made until then stay.
    /// Records that failed alone do not make it false: see failures().
    bool run(RecordSource *source);
    /// Stops a run after the documents being written: no partial file is
    /// left. Safe to call from any thread and from a signal handler.
    void cancel();
    /// Whether cancel() stopped the last run.
    bool isCancelled() const;

    /// The records the last run read from its source.
    qint64 recordCount() const;
    /// The documents the last run wrote.
    qint64 writtenCount() const;
    /// How many records of the last run failed.
    qint64 failureCount() const;
    /// The failures of the last run, by record number (the first 1000).
    QList<Failure> failures() const;
    /// The template's bracketed placeholders that some record of the last
    /// run, with the base replacements, gave no value for: those documents
    /// went out with them.
    QStringList unfilledPlaceholders() const;
    /// Why setTemplate() or run() failed, in one line.
    QString errorString() const;

Q_SIGNALS:
    /// The run's progress: documents written and records failed so far, and
    /// how much of the source was read (0 to 1, or -1 when the source does
    /// not say). Emitted about ten times a second and once at the end.
    void progress(qint64 written, qint64 failed, double fraction);
    /// Record `record` made no document, because of `reason`.
    void recordFailed(qint64 record, const QString &reason);

private:
    class Private;
    std::unique_ptr<Private> d;
};
