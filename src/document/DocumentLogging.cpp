#include "DocumentLogging.h"

Q_LOGGING_CATEGORY(lcDocument, "quarvel.document", QtInfoMsg)
