// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVDownloadTarget.h>
#include <Quarvel/QVURLHandle.h>

#include <Quarvel/private/DownloadLogging.h>

#include <QNetworkAccessManager>
#include <QProgressBar> // the class only: its slots are called by name

#include <QCoreApplication>
#include <QPointer>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QThread>
#include <QThreadStorage>

#include <algorithm>
#include <climits>

#include <fcntl.h>

namespace {

// A handle made from a URL gives up after this long without data.
constexpr int kTransferTimeoutMs = 30 * 1000;
// The most taken from the reply at once, into one buffer kept for the whole
// transfer; the reply's own buffer is bounded too, so memory stays flat
// whatever the size of the resource (a few MiB above the process's own).
// When the server drops the connection, Qt stops at what that buffer held:
// bytes still on their way are not counted as received, which only makes a
// failed download's last progress a little lower.
constexpr qint64 kPieceSize = 128 * 1024;
constexpr qint64 kReplyBufferSize = 512 * 1024;
// The written data is handed to the disk in steps of this size while the
// transfer runs, so that the flush that makes the file durable before it
// replaces the destination has little left to do.
constexpr qint64 kWritebackStep = 8 * 1024 * 1024;

struct BarRange
{
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

// How a QProgressBar, which counts in int, shows progress kept in bytes.
// While the transfer runs without a known end, the bar is Qt's busy
// indicator (a 0..0 range). A length beyond int is scaled down to 0..INT_MAX.
// Once the transfer has ended, a bar without a known length is full when the
// download succeeded (the value was set to the maximum) and empty otherwise.
BarRange barRange(double minimum, double maximum, double value, bool indeterminate, bool animating)
{
    const double span = maximum - minimum;
    if (animating && (indeterminate || !(span > 0.0)))
        return {0, 0, 0};
    if (indeterminate) // ended before the server answered
        return {0, 1, 0};
    if (!(span > 0.0))
        return {0, 1, value == maximum ? 1 : 0};
    const double steps = std::min(span, double(INT_MAX));
    const double done = std::clamp(value - minimum, 0.0, span);
    return {0, int(steps), int(std::min(std::llround(done * steps / span), qint64(steps)))};
}

// A redirect that Qt follows by itself: its answer is not the resource's.
bool isRedirect(const QNetworkReply *reply)
{
    static constexpr int kRedirects[] = {301, 302, 303, 305, 307, 308};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return std::find(std::begin(kRedirects), std::end(kRedirects), status) !=
               std::end(kRedirects) &&
           reply->hasRawHeader("Location");
}

bool isHttpFailure(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400;
}

} // namespace

// The handle's state, out of the installed header.
class QVURLHandle::Private
{
public:
    enum class Stage
    {
        Created,
        Begun,
        Responded,
        Ended
    };

    // Kept under their historical names.
    QProgressBar *m_ProgressIndicator = nullptr;
    QString m_strDestinationFile;
    QVDownloadTarget *m_DownloadTarget = nullptr;
    qint32 m_nTag = 0;
    bool m_bIsRunning = false;

    // Tells whether the bar still exists. Kept apart from it so that nothing
    // here casts down to QProgressBar, whose type information lives in Qt
    // Widgets.
    QPointer<QObject> progressGuard;

    double minimum = 0.0;
    double maximum = 0.0;
    double value = 0.0;
    bool indeterminate = false;
    bool animating = false;

    Stage stage = Stage::Created;
    bool serverRefused = false; // a status of 400 or more: its body is not the resource
    // The thread's shared manager deletes its replies when it goes, which can
    // be before the handle does.
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QSaveFile> file;
    QByteArray piece; // what is read from the reply, on its way to the file
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    qint64 bytesWritten = 0;
    qint64 writebackStart = 0; // where the data not yet handed to the disk starts
};

namespace {

// One access manager per thread, shared by the handles made on it, as Qt
// advises: connections and their caches are shared, and Qt deletes the
// managers when their thread ends (for the main thread, with the
// application). Qt keeps a connection with the TLS settings it was opened
// with, whatever a later request asks for, so a request with TLS settings of
// its own gets a manager for those settings.
class ThreadAccessManagers : public QObject
{
public:
    QNetworkAccessManager *forRequest(const QNetworkRequest &request, bool defaultTls)
    {
        // Asking a request for its TLS settings loads Qt's TLS back end and
        // OpenSSL (some 6 MB), which a plain http transfer never needs. A
        // request made from a URL has the default settings, so its own
        // manager is kept apart: a redirect to https opens a connection with
        // those settings there, never one a caller's settings would reuse.
        if (defaultTls) {
            if (m_defaultSettings == nullptr)
                m_defaultSettings = new QNetworkAccessManager(this);
            return m_defaultSettings;
        }
        const QSslConfiguration tls = request.sslConfiguration();
        for (const auto &[configuration, manager] : m_managers) {
            if (configuration == tls)
                return manager;
        }
        auto *manager = new QNetworkAccessManager(this);
        m_managers.append({tls, manager});
        return manager;
    }

private:
    QNetworkAccessManager *m_defaultSettings = nullptr;
    QList<std::pair<QSslConfiguration, QNetworkAccessManager *>> m_managers;
};

QThreadStorage<ThreadAccessManagers *> &accessManagers()
{
    static QThreadStorage<ThreadAccessManagers *> managers;
    return managers;
}

QNetworkAccessManager *threadAccessManager(const QNetworkRequest &request, bool defaultTls)
{
    QThreadStorage<ThreadAccessManagers *> &managers = accessManagers();
    if (!managers.hasLocalData()) {
        managers.setLocalData(new ThreadAccessManagers);
        // The main thread's go first thing when the application ends, while
        // Qt's TLS back end is still there to close their connections.
        const QCoreApplication *application = QCoreApplication::instance();
        if (application != nullptr && application->thread() == QThread::currentThread())
            qAddPostRoutine([] { accessManagers().setLocalData(nullptr); });
    }
    return managers.localData()->forRequest(request, defaultTls);
}

} // namespace

QVURLHandle::QVURLHandle(const QUrl &url, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTransferTimeoutMs);
    start(request, true);
}

QVURLHandle::QVURLHandle(const QNetworkRequest &request, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    start(request, false);
}

void QVURLHandle::start(const QNetworkRequest &request, bool defaultTls)
{
    // Posted before the transfer exists, so it comes before anything the
    // transfer reports.
    QMetaObject::invokeMethod(this, &QVURLHandle::begin, Qt::QueuedConnection);

    QNetworkRequest stored = request;
    // Without a header of the caller's, Qt would ask for gzip and deflate and
    // inflate the answer itself: ask for the resource as stored instead.
    if (!stored.hasRawHeader("Accept-Encoding"))
        stored.setRawHeader("Accept-Encoding", "identity");

    d->reply = threadAccessManager(stored, defaultTls)->get(stored);
    d->reply->setReadBufferSize(kReplyBufferSize);
    connect(d->reply, &QNetworkReply::metaDataChanged, this, &QVURLHandle::onMetaDataChanged);
    connect(d->reply, &QNetworkReply::readyRead, this, &QVURLHandle::onReadyRead);
    connect(d->reply, &QNetworkReply::finished, this, &QVURLHandle::onFinished);
}

QVURLHandle::~QVURLHandle()
{
    if (d->reply) {
        disconnect(d->reply, nullptr, this, nullptr);
        d->reply->abort();
        d->reply->deleteLater(); // it belongs to the thread's shared manager
    }
    // d->file goes without a commit: its temporary file is removed.
}

QString QVURLHandle::destinationFile() const
{
    return d->m_strDestinationFile;
}

QVDownloadTarget *QVURLHandle::downloadTarget() const
{
    return d->m_DownloadTarget;
}

void QVURLHandle::setDownloadTarget(QVDownloadTarget *target)
{
    d->m_DownloadTarget = target;
}

qint32 QVURLHandle::tag() const
{
    return d->m_nTag;
}

void QVURLHandle::setTag(qint32 tag)
{
    d->m_nTag = tag;
}

bool QVURLHandle::isRunning() const
{
    return d->m_bIsRunning;
}

QNetworkReply::NetworkError QVURLHandle::error() const
{
    return d->error;
}

QString QVURLHandle::errorString() const
{
    return d->errorString;
}

void QVURLHandle::setRunning(bool running)
{
    d->m_bIsRunning = running;
}

double QVURLHandle::progressMinimum() const
{
    return d->minimum;
}

double QVURLHandle::progressMaximum() const
{
    return d->maximum;
}

double QVURLHandle::progressValue() const
{
    return d->value;
}

bool QVURLHandle::isProgressIndeterminate() const
{
    return d->indeterminate;
}

bool QVURLHandle::isProgressAnimating() const
{
    return d->animating;
}

void QVURLHandle::setDestinationFile(const QString &path)
{
    if (d->file)
        return;
    d->m_strDestinationFile = path;
}

QProgressBar *QVURLHandle::progressIndicator() const
{
    return d->progressGuard.isNull() ? nullptr : d->m_ProgressIndicator;
}

void QVURLHandle::setProgressIndicator(QProgressBar *progressBar)
{
    d->m_ProgressIndicator = progressBar;
    d->progressGuard = progressBar;
    updateProgressBar();
}

void QVURLHandle::begin()
{
    if (d->stage != Private::Stage::Created)
        return;
    d->stage = Private::Stage::Begun;
    d->indeterminate = true;
    d->animating = true;
    updateProgressBar();
    Q_EMIT began();
}

void QVURLHandle::respond()
{
    begin();
    if (d->stage != Private::Stage::Begun)
        return;
    d->stage = Private::Stage::Responded;
    const QVariant length = d->reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 expected = length.isValid() ? length.toLongLong() : -1;
    d->indeterminate = false;
    d->value = 0.0;
    d->minimum = 0.0;
    d->maximum = double(expected);
    updateProgressBar();
    Q_EMIT responseReceived(expected);
}

void QVURLHandle::onMetaDataChanged()
{
    // Neither a redirect that Qt follows nor an error page is the resource's
    // answer.
    const int status = d->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        d->serverRefused = true;
        return;
    }
    if (isRedirect(d->reply))
        return;
    respond();
}

void QVURLHandle::onReadyRead()
{
    if (d->serverRefused || isHttpFailure(d->reply)) {
        d->serverRefused = true;
        d->reply->skip(d->reply->bytesAvailable());
        return;
    }
    respond();
    writeAvailableData();
}

bool QVURLHandle::writeAvailableData()
{
    if (d->reply->bytesAvailable() <= 0)
        return true;
    if (!d->file && !openDestination())
        return false;
    if (d->piece.isEmpty())
        d->piece.resize(kPieceSize);
    qint64 written = 0;
    while (d->reply->bytesAvailable() > 0) {
        const qint64 size = d->reply->read(d->piece.data(), d->piece.size());
        if (size <= 0)
            break;
        if (d->file->write(d->piece.constData(), size) != size) {
            const QString reason = d->file->errorString();
            end(QNetworkReply::UnknownContentError,
                tr("Cannot write %1: %2").arg(d->m_strDestinationFile, reason));
            return false;
        }
        written += size;
    }
    d->value += double(written);
    d->bytesWritten += written;
    if (d->bytesWritten - d->writebackStart >= kWritebackStep) {
        ::sync_file_range(d->file->handle(), d->writebackStart, d->bytesWritten - d->writebackStart,
                          SYNC_FILE_RANGE_WRITE);
        d->writebackStart = d->bytesWritten;
    }
    updateProgressBar();
    Q_EMIT dataReceived(written);
    return d->stage != Private::Stage::Ended;
}

bool QVURLHandle::openDestination()
{
    if (d->m_strDestinationFile.isEmpty()) {
        end(QNetworkReply::UnknownContentError,
            tr("No destination file was set for %1").arg(d->reply->url().toDisplayString()));
        return false;
    }
    auto file = std::make_unique<QSaveFile>(d->m_strDestinationFile);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        end(QNetworkReply::UnknownContentError,
            tr("Cannot write %1: %2").arg(d->m_strDestinationFile, file->errorString()));
        return false;
    }
    d->file = std::move(file);
    return true;
}

void QVURLHandle::onFinished()
{
    if (d->reply->error() == QNetworkReply::OperationCanceledError) {
        // The handle never cancels a transfer it still listens to: Qt's
        // transfer time-out did, and calls it "Operation canceled".
        const double seconds = d->reply->request().transferTimeout() / 1000.0;
        end(QNetworkReply::TimeoutError, tr("No data from %1 for %2 seconds")
                                             .arg(d->reply->url().toDisplayString())
                                             .arg(seconds));
        return;
    }
    if (d->reply->error() != QNetworkReply::NoError) {
        end(d->reply->error(), d->reply->errorString());
        return;
    }
    if (d->serverRefused || isHttpFailure(d->reply)) {
        // Qt reports these statuses as errors of its own; this is a safety net.
        const QVariant status = d->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant reason = d->reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
        end(QNetworkReply::UnknownContentError,
            tr("The server replied: %1 %2").arg(status.toString(), reason.toString()));
        return;
    }
    respond();
    if (!writeAvailableData())
        return;
    // Qt can report a connection that the server closed early as a finished
    // transfer; the announced length tells.
    if (d->maximum >= 0.0 && d->value != d->maximum) {
        end(QNetworkReply::RemoteHostClosedError,
            tr("The connection to %1 closed after %2 of %3 bytes")
                .arg(d->reply->url().host())
                .arg(qint64(d->value))
                .arg(qint64(d->maximum)));
        return;
    }
    // An empty resource still makes a file.
    if (!d->file && !openDestination())
        return;
    if (!d->file->commit()) {
        const QString reason = d->file->errorString();
        end(QNetworkReply::UnknownContentError,
            tr("Cannot write %1: %2").arg(d->m_strDestinationFile, reason));
        return;
    }
    end(QNetworkReply::NoError, QString());
}

void QVURLHandle::end(QNetworkReply::NetworkError error, const QString &errorString)
{
    if (d->stage == Private::Stage::Ended)
        return;
    begin();
    d->stage = Private::Stage::Ended;
    if (error != QNetworkReply::NoError)
        qCDebug(lcDownload) << "download of" << d->reply->url() << "failed:" << errorString;
    disconnect(d->reply, nullptr, this, nullptr);
    if (d->reply->isRunning())
        d->reply->abort();
    d->reply->deleteLater();
    d->reply = nullptr;
    // Without a commit the temporary file goes and the destination stays.
    d->file.reset();
    d->piece = QByteArray();
    // The target hears of the end from the event loop, so that it may delete
    // the handle, and through it the reply, without pulling the reply from
    // under its own signal.
    QMetaObject::invokeMethod(
        this, [this, error, errorString] { complete(error, errorString); }, Qt::QueuedConnection);
}

void QVURLHandle::complete(QNetworkReply::NetworkError error, const QString &errorString)
{
    const QPointer<QVURLHandle> alive(this);
    d->error = error;
    d->errorString = error == QNetworkReply::NoError ? QString() : errorString;
    if (error == QNetworkReply::NoError)
        d->value = d->maximum;
    d->animating = false;
    updateProgressBar();
    if (d->m_DownloadTarget != nullptr) {
        if (error == QNetworkReply::NoError)
            d->m_DownloadTarget->downloadCompleteSuccess(this);
        else
            d->m_DownloadTarget->downloadCompleteError(this, error, errorString);
        if (!alive)
            return;
    }
    d->m_bIsRunning = false;
    if (error == QNetworkReply::NoError)
        Q_EMIT succeeded();
    else
        Q_EMIT failed(error, errorString);
}

void QVURLHandle::updateProgressBar()
{
    if (d->progressGuard.isNull() || d->stage == Private::Stage::Created)
        return;
    const BarRange range =
        barRange(d->minimum, d->maximum, d->value, d->indeterminate, d->animating);
    // Through the bar's slots, so that downloads do not link Qt Widgets:
    // only a program that shows a bar has it loaded.
    QMetaObject::invokeMethod(d->progressGuard.data(), "setRange", Qt::DirectConnection,
                              Q_ARG(int, range.minimum), Q_ARG(int, range.maximum));
    QMetaObject::invokeMethod(d->progressGuard.data(), "setValue", Qt::DirectConnection,
                              Q_ARG(int, range.value));
}
