// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplateMerger.h"

#include "MergeConversion.h"
#include "OutputFolder.h"
#include "OutputName.h"
#include "PreparedTemplate.h"
#include "RecordSource.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The failures kept for failures(); the count goes on.
constexpr qsizetype kKeptFailures = 1000;
// Both the least time between progress signals and the longest the reading thread waits before it
// looks again at the queue.
constexpr qint64 kProgressInterval = 100; // milliseconds

// One record to fill and write.
struct Job
{
    // Records are numbered from 1 across the whole source, shard or not, bad records included.
    qint64 record = 0;
    TemplateFiller::Replacements replacements;
    // Empty when no name could be made from the pattern.
    QString name;
};

// A filled document waiting for its conversion: its name in the staging
// folder, and the one it takes.
struct Staged
{
    qint64 record = 0;
    // The file's name in the staging folder, built from the record number, as in "42.docx"; record
    // numbers are unique within a run, so no two staged files collide.
    QByteArray staged;
    QString name;
};

// "letters/offer.docx" gives "docx"; "README" gives "", and ".docx" gives "docx".
QString extensionOf(const QString &fileName)
{
    const QString name = fileName.section(u'/', -1);
    return name.contains(u'.') ? name.section(u'.', -1) : QString();
}

} // namespace

class TemplateMerger::Private
{
public:
    PreparedTemplate prepared;
    bool hasTemplate = false;
    QString templateName;
    QString extension;
    TemplateFiller::Replacements base;
    QString folder;
    QString pattern;
    int threads = 0;
    bool overwrite = false;
    // The shard is 1-based: index 2 of 3 takes records 2, 5, 8 and so on.
    qint64 shardIndex = 1;
    qint64 shardCount = 1;
    // Not owned; used from the worker threads during a run.
    MergeConversion *conversion = nullptr;
    // Atomic because cancel() may come from another thread while the workers and the reading loop
    // poll it.
    std::atomic<bool> cancelled{false};

    // The last run.
    qint64 records = 0;
    // Atomic so the workers can count without the mutex while the reading thread reads them for
    // progress.
    std::atomic<qint64> written{0};
    std::atomic<qint64> failed{0};
    QList<Failure> failures;
    QStringList unfilled;
    QString errorString;

    // Between the reading thread and the filling ones.
    std::mutex mutex;
    std::condition_variable jobReady;
    std::condition_variable roomReady;
    std::deque<Job> jobs;
    bool noMoreJobs = false;
    // Workers queue failures here; only the thread in run() moves them to `failures` and emits
    // them, so the signals leave from that thread.
    QList<Failure> pendingFailures; // not yet emitted

    // With a conversion: the filled documents not yet converted.
    OutputFolder staging;
    // batchMutex guards `batch` alone; conversionMutex lets one conversion run at a time while
    // other workers keep filling and staging.
    std::mutex batchMutex;
    std::mutex conversionMutex;
    QList<Staged> batch;

    void addFailure(qint64 record, const QString &reason)
    {
        std::lock_guard lock(mutex);
        // The count and the pending list change under one lock, so a report never sees the one
        // without the other.
        ++failed;
        pendingFailures.append({record, reason});
    }

    void work(const OutputFolder &output);
    // Places the filled `document` of `job` in the output folder, directly
    // or through the conversion.
    void deliver(const OutputFolder &output, const Job &job, const QByteArray &document);
    void convert(const OutputFolder &output, const QList<Staged> &documents);
};

void TemplateMerger::Private::deliver(const OutputFolder &output, const Job &job,
                                      const QByteArray &document)
{
    QString reason;
    if (!conversion) {
        if (output.write(job.name, document, overwrite, &reason) == OutputFolder::Written)
            ++written;
        else
            addFailure(job.record, reason);
        return;
    }
    const QByteArray staged = QByteArray::number(job.record) + '.' + extension.toUtf8();
    // Staged files are never overwritten: a name already there is a failure of that record.
    if (staging.write(QString::fromUtf8(staged), document, false, &reason) !=
        OutputFolder::Written) {
        addFailure(job.record, reason);
        return;
    }
    QList<Staged> full;
    {
        std::lock_guard lock(batchMutex);
        batch.append({job.record, staged, job.name});
        // A batch size below 1 counts as 1; the worker that fills the batch takes it under the
        // lock and converts it outside, so others can start the next one.
        if (batch.size() >= std::max(1, conversion->batchSize()))
            full.swap(batch);
    }
    if (!full.isEmpty())
        convert(output, full);
}

void TemplateMerger::Private::convert(const OutputFolder &output, const QList<Staged> &documents)
{
    std::lock_guard lock(conversionMutex);
    const QString folder = staging.descriptorPath();
    QStringList inputs;
    for (const Staged &document : documents)
        inputs.append(folder + u'/' + QString::fromUtf8(document.staged));
    // Once cancelled, nothing is converted, but the loop still removes each staged input and any
    // result.
    const QStringList errors = cancelled ? QStringList() : conversion->convert(inputs, folder);
    const QByteArray converted = '.' + conversion->extension().toUtf8();
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Staged &document = documents.at(i);
        staging.remove(document.staged);
        // The converted file is looked for under the staged name with the conversion's extension:
        // "42.docx" to pdf gives "42.pdf".
        const QByteArray result =
            document.staged.left(document.staged.lastIndexOf('.')) + converted;
        if (cancelled) {
            staging.remove(result);
            continue;
        }
        // Errors line up with the inputs by index; an empty entry is a success, and a missing one
        // is a failure with this reason.
        QString reason = errors.value(i, u"the conversion gave no answer"_s);
        if (reason.isEmpty() && output.adopt(staging.descriptor(), result, document.name, overwrite,
                                             &reason) == OutputFolder::Written) {
            ++written;
            continue;
        }
        // A result that was not adopted is removed so the staging folder is left empty.
        staging.remove(result);
        addFailure(document.record, reason);
    }
}

void TemplateMerger::Private::work(const OutputFolder &output)
{
    // Each thread fills its own copy of the prepared template, so no lock is taken around fill().
    PreparedTemplate mine = prepared; // each thread writes its own package
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            // Workers wake for a job, for the end of the jobs or for a cancel; after the end they
            // go on until the queue is empty.
            jobReady.wait(lock, [this] { return !jobs.empty() || noMoreJobs || cancelled; });
            if (cancelled || jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // The reading thread may be waiting for room in the queue.
        roomReady.notify_one();
        QByteArray document;
        QString reason;
        if (!mine.fill(job.replacements, &document, &reason)) {
            addFailure(job.record, reason);
            continue;
        }
        // A document filled after a cancel is dropped, not written.
        if (cancelled)
            return;
        deliver(output, job, document);
    }
}

TemplateMerger::TemplateMerger(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

TemplateMerger::~TemplateMerger() = default;

bool TemplateMerger::setTemplate(const QByteArray &document, const QString &fileName,
                                 TemplateFiller::Format format)
{
    d->errorString.clear();
    if (format == TemplateFiller::UnknownFormat)
        format = TemplateFiller::detectFormat(document, fileName);
    if (format == TemplateFiller::UnknownFormat) {
        d->hasTemplate = false;
        d->errorString = u"the template's format is not one the filler knows"_s;
        return false;
    }
    QString reason;
    // A failed prepare leaves hasTemplate false, so run() refuses until a template is set again.
    d->hasTemplate = d->prepared.prepare(document, format, &reason);
    if (!d->hasTemplate) {
        d->errorString = reason;
        return false;
    }
    const QString name = fileName.section(u'/', -1);
    const QString extension = extensionOf(name);
    d->extension = extension.isEmpty() ? TemplateFiller::fileExtension(format) : extension;
    // "letters/offer.dotx" gives "offer" written as dotx; "offer", with no extension, takes the
    // format's own; ".docx" leaves an empty name, which becomes "document".
    d->templateName = extension.isEmpty() ? name : name.chopped(extension.size() + 1);
    if (d->templateName.isEmpty())
        d->templateName = u"document"_s;
    return true;
}

TemplateFiller::Format TemplateMerger::templateFormat() const
{
    return d->hasTemplate ? d->prepared.format() : TemplateFiller::UnknownFormat;
}

QStringList TemplateMerger::templatePlaceholders() const
{
    return d->prepared.placeholders();
}

void TemplateMerger::setBaseReplacements(const TemplateFiller::Replacements &replacements)
{
    d->base = replacements;
}

void TemplateMerger::setOutputFolder(const QString &path)
{
    d->folder = path;
}

void TemplateMerger::setNamePattern(const QString &pattern)
{
    d->pattern = pattern;
}

void TemplateMerger::setThreadCount(int count)
{
    // Zero or less means the ideal thread count, chosen when run() starts.
    d->threads = std::max(0, count);
}

void TemplateMerger::setOverwrite(bool overwrite)
{
    d->overwrite = overwrite;
}

void TemplateMerger::setConversion(MergeConversion *conversion)
{
    d->conversion = conversion;
}

void TemplateMerger::setShard(qint64 index, qint64 count)
{
    // setShard(5, 3) gives shard 3 of 3, and setShard(0, 0) gives 1 of 1.
    d->shardCount = std::max<qint64>(1, count);
    d->shardIndex = std::clamp<qint64>(index, 1, d->shardCount);
}

bool TemplateMerger::run(RecordSource *source)
{
    // Every result of the last run is reset before any check, so a run that fails at once reports
    // nothing from the one before.
    d->cancelled = false;
    d->records = 0;
    d->written = 0;
    d->failed = 0;
    d->failures.clear();
    d->pendingFailures.clear();
    d->unfilled.clear();
    d->errorString.clear();
    d->jobs.clear();
    d->noMoreJobs = false;
    if (!d->hasTemplate) {
        d->errorString = u"no template was given"_s;
        return false;
    }
    OutputFolder output;
    if (!output.open(d->folder, &d->errorString))
        return false;
    d->batch.clear();
    if (d->conversion && !output.makeStaging(&d->staging, &d->errorString))
        return false;

    const int threadCount = d->threads > 0 ? d->threads : std::max(1, QThread::idealThreadCount());
    // Four queued jobs per thread bound the memory the reading thread can get ahead by: 8 threads
    // queue at most 32 records.
    const size_t queueLimit = size_t(threadCount) * 4;
    std::vector<std::thread> workers;
    workers.reserve(size_t(threadCount));
    for (int i = 0; i < threadCount; ++i)
        workers.emplace_back([this, &output] { d->work(output); });

    QElapsedTimer clock;
    clock.start();
    // Starting one interval back lets the first report go out at once.
    qint64 lastProgress = -kProgressInterval;
    // Tells what happened since the last time, at most every interval.
    const auto report = [&](bool always) {
        if (!always && clock.elapsed() - lastProgress < kProgressInterval)
            return;
        lastProgress = clock.elapsed();
        QList<Failure> failures;
        {
            std::lock_guard lock(d->mutex);
            // The pending failures are taken under the lock and emitted outside it, so no signal
            // is sent with the mutex held.
            failures.swap(d->pendingFailures);
        }
        for (const Failure &failure : std::as_const(failures)) {
            if (d->failures.size() < kKeptFailures)
                d->failures.append(failure);
            Q_EMIT recordFailed(failure.record, failure.reason);
        }
        Q_EMIT progress(d->written, d->failed, source->progress());
    };

    const QStringList placeholders = d->prepared.placeholders();
    QSet<QString> unfilled;
    OutputName names(d->pattern, d->templateName,
                     d->conversion ? d->conversion->extension() : d->extension);
    bool readToTheEnd = false;
    RecordSource::Record record;
    while (!d->cancelled) {
        const RecordSource::ReadResult result = source->readRecord(&record);
        if (result == RecordSource::EndOfData) {
            readToTheEnd = true;
            break;
        }
        if (result == RecordSource::ReadError) {
            d->errorString = source->errorString();
            break;
        }
        const qint64 number = ++d->records;
        // Every record takes a number, but only those of this shard are filled: with 3 shards,
        // index 2 takes the records where (number - 1) % 3 is 1.
        const bool mine = (number - 1) % d->shardCount == d->shardIndex - 1;
        if (result == RecordSource::BadRecord) {
            if (mine)
                d->addFailure(number, source->errorString());
            report(false);
            continue;
        }
        Job job{number, RecordSource::replacements(record, d->base), QString()};
        // Every record is named, in the shard or not, so that each name is
        // the one a whole run gives.
        QString problem;
        const QString name = names.make(number, job.replacements, &problem);
        if (!name.isEmpty())
            job.name = names.unique(name);
        if (!mine)
            continue;
        if (job.name.isEmpty()) {
            d->addFailure(number, problem);
            report(false);
            continue;
        }
        // A template placeholder counts as unfilled once any record of the shard has no
        // replacement for it.
        for (const QString &placeholder : placeholders) {
            if (!unfilled.contains(placeholder) &&
                std::none_of(job.replacements.cbegin(), job.replacements.cend(),
                             [&](const auto &r) { return r.placeholder == placeholder; }))
                unfilled.insert(placeholder);
        }
        {
            std::unique_lock lock(d->mutex);
            // While the queue is full, the loop waits at most one interval at a time so that
            // progress is still reported and a cancel is seen; the lock is released around
            // report() because report() takes the same mutex.
            while (d->jobs.size() >= queueLimit && !d->cancelled) {
                d->roomReady.wait_for(lock, std::chrono::milliseconds(kProgressInterval));
                lock.unlock();
                report(false);
                lock.lock();
            }
            d->jobs.push_back(std::move(job));
        }
        d->jobReady.notify_one();
        report(false);
    }
    {
        std::lock_guard lock(d->mutex);
        // Set under the mutex so that no worker can check the wait's condition between the change
        // and the notify.
        d->noMoreJobs = true;
    }
    d->jobReady.notify_all();
    // The workers finish what is queued (or stop, when cancelled).
    for (;;) {
        {
            std::unique_lock lock(d->mutex);
            if (d->jobs.empty() || d->cancelled)
                break;
            // Workers notify roomReady each time they take a job, so this wakes as the queue
            // drains.
            d->roomReady.wait_for(lock, std::chrono::milliseconds(kProgressInterval));
        }
        report(false);
    }
    // cancel() itself wakes no one, so waiting workers are woken again here to see it and return.
    d->jobReady.notify_all();
    for (std::thread &worker : workers)
        worker.join();
    // Jobs left after a cancel are dropped.
    d->jobs.clear();
    if (d->conversion) {
        // The last, partial batch is converted once every worker is joined; std::exchange leaves
        // the batch empty.
        if (!d->batch.isEmpty())
            d->convert(output, std::exchange(d->batch, {}));
        output.removeStaging(&d->staging);
    }
    // The last report is always sent, with the failures of that last conversion.
    report(true);
    // Workers finish out of order, so the kept failures are sorted by record; they are the first
    // 1000 that arrived, not the lowest numbered.
    std::sort(d->failures.begin(), d->failures.end(),
              [](const Failure &a, const Failure &b) { return a.record < b.record; });
    // The unfilled list keeps the template's order of placeholders.
    for (const QString &placeholder : placeholders) {
        if (unfilled.contains(placeholder))
            d->unfilled.append(placeholder);
    }
    if (d->cancelled && d->errorString.isEmpty())
        d->errorString = u"the merge was cancelled"_s;
    // Failed records do not make the run fail; only a read error or a cancel does.
    return readToTheEnd && !d->cancelled;
}

void TemplateMerger::cancel()
{
    // Only the flag is set: the reading loop sees it at its next check, and waiting workers when
    // run() wakes them.
    d->cancelled = true;
}

bool TemplateMerger::isCancelled() const
{
    return d->cancelled;
}

qint64 TemplateMerger::recordCount() const
{
    return d->records;
}

qint64 TemplateMerger::writtenCount() const
{
    return d->written;
}

qint64 TemplateMerger::failureCount() const
{
    return d->failed;
}

QList<TemplateMerger::Failure> TemplateMerger::failures() const
{
    return d->failures;
}

QStringList TemplateMerger::unfilledPlaceholders() const
{
    return d->unfilled;
}

QString TemplateMerger::errorString() const
{
    return d->errorString;
}
