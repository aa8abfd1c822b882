// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelnetwork_export.h>

#include <QNetworkReply>
#include <QString>

class QVURLHandle;

/// The listener told how a download ended. Exactly one of the two is called
/// per download, through the event loop of the thread that made the handle;
/// the handle is passed so that one target can serve several handles and tell
/// them apart (by the pointer or by its tag). The target may delete the handle
/// from either call.
class QUARVELNETWORK_EXPORT QVDownloadTarget
{
public:
    virtual ~QVDownloadTarget() = default;

    /// The whole resource is in the destination file.
    virtual void downloadCompleteSuccess(QVURLHandle *handle) = 0;

    /// The download failed; the destination is as it was before. `error` and
    /// `errorString` are Qt's for network and server failures (a status of 400
    /// or more included); a destination that cannot be written, or none set
    /// before the data arrived, gives QNetworkReply::UnknownContentError.
    virtual void downloadCompleteError(QVURLHandle *handle, QNetworkReply::NetworkError error,
                                       const QString &errorString) = 0;
};
