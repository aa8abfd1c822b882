#include <Quarvel/QVDownloadTarget.h>
#include <Quarvel/QVURLHandle.h>

#include "DownloadLogging.h"

#include <QNetworkAccessManager>
#include <QProgressBar> // the class only: its slots are called by name

#include <QSaveFile>

#include <algorithm>
#include <climits>

#include <fcntl.h>

namespace {

// A handle made from a URL gives up after this long without data.
constexpr int kTransferTimeoutMs = 30 * 1000;
// The most taken from the reply at once; the reply's own buffer is bounded
// too, so memory stays flat whatever the size of the resource.
constexpr qint64 kPieceSize = 1024 * 1024;
constexpr qint64 kReplyBufferSize = 4 * 1024 * 1024;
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
BarRange barRange(double minimum, double maximum, double value, bool indeterminate,
                  bool animating)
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

QVURLHandle::QVURLHandle(const QUrl &url, QObject *parent)
    : QVURLHandle(
          [&url] {
              QNetworkRequest request(url);
              request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                   QNetworkRequest::AlwaysNetwork);
              request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
              request.setTransferTimeout(kTransferTimeoutMs);
              return request;
          }(),
          parent)
{
}

QVURLHandle::QVURLHandle(const QNetworkRequest &request, QObject *parent) : QObject(parent)
{
    // Posted before the transfer exists, so it comes before anything the
    // transfer reports.
    QMetaObject::invokeMethod(this, &QVURLHandle::begin, Qt::QueuedConnection);

    QNetworkRequest stored = request;
    // Without a header of the caller's, Qt would ask for gzip and deflate and
    // inflate the answer itself: ask for the resource as stored instead.
    if (!stored.hasRawHeader("Accept-Encoding"))
        stored.setRawHeader("Accept-Encoding", "identity");

    m_manager = new QNetworkAccessManager(this);
    m_reply = m_manager->get(stored);
    m_reply->setReadBufferSize(kReplyBufferSize);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &QVURLHandle::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &QVURLHandle::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &QVURLHandle::onFinished);
}

QVURLHandle::~QVURLHandle()
{
    if (m_reply != nullptr) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    // m_file goes without a commit: its temporary file is removed.
}

void QVURLHandle::setDestinationFile(const QString &path)
{
    if (m_file)
        return;
    m_strDestinationFile = path;
}

QProgressBar *QVURLHandle::progressIndicator() const
{
    return m_ProgressIndicator;
}

void QVURLHandle::setProgressIndicator(QProgressBar *progressBar)
{
    m_ProgressIndicator = progressBar;
    updateProgressBar();
}

void QVURLHandle::begin()
{
    if (m_stage != Stage::Created)
        return;
    m_stage = Stage::Begun;
    m_bIndeterminate = true;
    m_bAnimating = true;
    updateProgressBar();
    Q_EMIT began();
}

void QVURLHandle::respond()
{
    begin();
    if (m_stage != Stage::Begun)
        return;
    m_stage = Stage::Responded;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 expected = length.isValid() ? length.toLongLong() : -1;
    m_bIndeterminate = false;
    m_dValue = 0.0;
    m_dMinimum = 0.0;
    m_dMaximum = double(expected);
    updateProgressBar();
    Q_EMIT responseReceived(expected);
}

void QVURLHandle::onMetaDataChanged()
{
    // Neither a redirect that Qt follows nor an error page is the resource's
    // answer.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        m_serverRefused = true;
        return;
    }
    if (isRedirect(m_reply))
        return;
    respond();
}

void QVURLHandle::onReadyRead()
{
    if (m_serverRefused || isHttpFailure(m_reply)) {
        m_serverRefused = true;
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    respond();
    writeAvailableData();
}

bool QVURLHandle::writeAvailableData()
{
    if (m_reply->bytesAvailable() <= 0)
        return true;
    if (!m_file && !openDestination())
        return false;
    qint64 written = 0;
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray piece = m_reply->read(kPieceSize);
        if (piece.isEmpty())
            break;
        if (m_file->write(piece) != piece.size()) {
            const QString reason = m_file->errorString();
            end(QNetworkReply::UnknownContentError,
                tr("Cannot write %1: %2").arg(m_strDestinationFile, reason));
            return false;
        }
        written += piece.size();
    }
    m_dValue += double(written);
    m_bytesWritten += written;
    if (m_bytesWritten - m_writebackStart >= kWritebackStep) {
        ::sync_file_range(m_file->handle(), m_writebackStart, m_bytesWritten - m_writebackStart,
                          SYNC_FILE_RANGE_WRITE);
        m_writebackStart = m_bytesWritten;
    }
    updateProgressBar();
    Q_EMIT dataReceived(written);
    return m_stage != Stage::Ended;
}

bool QVURLHandle::openDestination()
{
    if (m_strDestinationFile.isEmpty()) {
        end(QNetworkReply::UnknownContentError,
            tr("No destination file was set for %1").arg(m_reply->url().toDisplayString()));
        return false;
    }
    auto file = std::make_unique<QSaveFile>(m_strDestinationFile);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        end(QNetworkReply::UnknownContentError,
            tr("Cannot write %1: %2").arg(m_strDestinationFile, file->errorString()));
        return false;
    }
    m_file = std::move(file);
    return true;
}

void QVURLHandle::onFinished()
{
    if (m_reply->error() == QNetworkReply::OperationCanceledError) {
        // The handle never cancels a transfer it still listens to: Qt's
        // transfer time-out did, and calls it "Operation canceled".
        const double seconds = m_reply->request().transferTimeout() / 1000.0;
        end(QNetworkReply::TimeoutError, tr("No data from %1 for %2 seconds")
                                             .arg(m_reply->url().toDisplayString())
                                             .arg(seconds));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        end(m_reply->error(), m_reply->errorString());
        return;
    }
    if (m_serverRefused || isHttpFailure(m_reply)) {
        // Qt reports these statuses as errors of its own; this is a safety net.
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
        end(QNetworkReply::UnknownContentError,
            tr("The server replied: %1 %2").arg(status.toString(), reason.toString()));
        return;
    }
    respond();
    if (!writeAvailableData())
        return;
    // Qt can report a connection that the server closed early as a finished
    // transfer; the announced length tells.
    if (m_dMaximum >= 0.0 && m_dValue != m_dMaximum) {
        end(QNetworkReply::RemoteHostClosedError,
            tr("The connection to %1 closed after %2 of %3 bytes")
                .arg(m_reply->url().host())
                .arg(qint64(m_dValue))
                .arg(qint64(m_dMaximum)));
        return;
    }
    // An empty resource still makes a file.
    if (!m_file && !openDestination())
        return;
    if (!m_file->commit()) {
        const QString reason = m_file->errorString();
        end(QNetworkReply::UnknownContentError,
            tr("Cannot write %1: %2").arg(m_strDestinationFile, reason));
        return;
    }
    end(QNetworkReply::NoError, QString());
}

void QVURLHandle::end(QNetworkReply::NetworkError error, const QString &errorString)
{
    if (m_stage == Stage::Ended)
        return;
    begin();
    m_stage = Stage::Ended;
    if (error != QNetworkReply::NoError)
        qCDebug(lcDownload) << "download of" << m_reply->url() << "failed:" << errorString;
    disconnect(m_reply, nullptr, this, nullptr);
    if (m_reply->isRunning())
        m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
    // Without a commit the temporary file goes and the destination stays.
    m_file.reset();
    // The target hears of the end from the event loop, so that it may delete
    // the handle, and through it the reply, without pulling the reply from
    // under its own signal.
    QMetaObject::invokeMethod(
        this, [this, error, errorString] { complete(error, errorString); },
        Qt::QueuedConnection);
}

void QVURLHandle::complete(QNetworkReply::NetworkError error, const QString &errorString)
{
    const QPointer<QVURLHandle> alive(this);
    if (error == QNetworkReply::NoError)
        m_dValue = m_dMaximum;
    m_bAnimating = false;
    updateProgressBar();
    if (m_DownloadTarget != nullptr) {
        if (error == QNetworkReply::NoError)
            m_DownloadTarget->downloadCompleteSuccess(this);
        else
            m_DownloadTarget->downloadCompleteError(this, error, errorString);
        if (!alive)
            return;
    }
    m_bIsRunning = false;
    if (error == QNetworkReply::NoError)
        Q_EMIT succeeded();
    else
        Q_EMIT failed(error, errorString);
}

void QVURLHandle::updateProgressBar()
{
    if (m_ProgressIndicator.isNull() || m_stage == Stage::Created)
        return;
    const BarRange range =
        barRange(m_dMinimum, m_dMaximum, m_dValue, m_bIndeterminate, m_bAnimating);
    // Through the bar's slots, so that downloads do not link Qt Widgets:
    // only a program that shows a bar has it loaded.
    QMetaObject::invokeMethod(m_ProgressIndicator.data(), "setRange", Qt::DirectConnection,
                              Q_ARG(int, range.minimum), Q_ARG(int, range.maximum));
    QMetaObject::invokeMethod(m_ProgressIndicator.data(), "setValue", Qt::DirectConnection,
                              Q_ARG(int, range.value));
}
