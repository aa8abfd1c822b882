// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelnetwork_export.h>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QProgressBar;
class QVDownloadTarget;

/// Downloads one resource into a file, shows the progress in an optional
/// progress bar and tells an optional download target how it ended.
///
/// The transfer starts when the handle is made. Everything it reports arrives
/// through the event loop of the thread that made it, so the destination,
/// target, bar, tag and running flag set right after construction, before
/// that thread returns to its event loop, are in place for the first report.
///
/// The resource is stored exactly as the server sent it, nothing decoded. It
/// is written to disk as it arrives, into a temporary file beside the
/// destination that replaces the destination only once the whole resource is
/// there: a failed download leaves an existing file untouched and nothing
/// behind. A status of 400 or more is a failure; redirects are followed when
/// they do not go from HTTPS to HTTP.
///
/// The reports, in order: began(); responseReceived() once the server has
/// answered; dataReceived() for each piece written; then either succeeded()
/// or failed(), and the target's matching message. Delete a handle from a slot
/// connected to responseReceived() or dataReceived() with deleteLater(); the
/// target's messages may delete it directly. Deleting a running handle
/// abandons the download without any report.
class QUARVELNETWORK_EXPORT QVURLHandle : public QObject
{
    Q_OBJECT
public:
    /// A request that is never answered from a cache and that fails after 30
    /// seconds without data.
    explicit QVURLHandle(const QUrl &url, QObject *parent = nullptr);
    /// The request as given (its own cache and time-out settings), except
    /// that the server is asked for the resource as stored, unencoded, unless
    /// the request sets its own Accept-Encoding header.
    explicit QVURLHandle(const QNetworkRequest &request, QObject *parent = nullptr);
    ~QVURLHandle() override;

    ///@{

    /// The file that receives the resource; an existing file is replaced when
    /// the download succeeds. It must be set before the data arrives (the
    /// download fails otherwise) and cannot change once the data is arriving.
    QString destinationFile() const;
    void setDestinationFile(const QString &path);
    ///@}

    ///@{

    /// Neither is owned. The target must outlive the download; the bar may be
    /// destroyed at any time.
    QVDownloadTarget *downloadTarget() const;
    void setDownloadTarget(QVDownloadTarget *target);
    QProgressBar *progressIndicator() const;
    void setProgressIndicator(QProgressBar *progressBar);
    ///@}

    ///@{

    /// A number for the caller's own use; 0 until set.
    qint32 tag() const;
    void setTag(qint32 tag);
    ///@}

    ///@{

    /// The caller's marker of a running download: false until the caller sets
    /// it, cleared by the handle when the download ends.
    bool isRunning() const;
    void setRunning(bool running);
    ///@}

    ///@{

    /// How the download failed, as failed() and the target were told: the
    /// error and its one-line reason for the user. NoError and "" until it
    /// ends, and after a success.
    QNetworkReply::NetworkError error() const;
    QString errorString() const;
    ///@}

    ///@{

    /// The progress in bytes, as the bar shows it. Minimum 0 and maximum the
    /// expected length once the server has answered (-1 when it is unknown);
    /// the value counts the bytes written and is set to the maximum on
    /// success. Indeterminate until the server answers; animating until the
    /// download ends.
    double progressMinimum() const;
    double progressMaximum() const;
    double progressValue() const;
    bool isProgressIndeterminate() const;
    bool isProgressAnimating() const;
    ///@}

Q_SIGNALS:
    /// The download has started.
    void began();
    /// The length the server announced, -1 when it is unknown.
    void responseReceived(qint64 expectedLength);
    /// `length` more bytes were written to the destination.
    void dataReceived(qint64 length);
    /// The whole resource is in the destination file.
    void succeeded();
    /// The download failed: see error() and errorString().
    void failed(QNetworkReply::NetworkError error, const QString &errorString);

private:
    // Sends the request; `defaultTls` when it cannot carry TLS settings of
    // the caller's.
    void start(const QNetworkRequest &request, bool defaultTls);
    void begin();
    void respond();
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    bool writeAvailableData();
    bool openDestination();
    void end(QNetworkReply::NetworkError error, const QString &errorString);
    void complete(QNetworkReply::NetworkError error, const QString &errorString);
    void updateProgressBar();

    class Private;
    std::unique_ptr<Private> const d;
};
