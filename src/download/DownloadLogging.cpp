#include "DownloadLogging.h"

Q_LOGGING_CATEGORY(lcDownload, "quarvel.download", QtInfoMsg)
