#include "SystemLogging.h"

Q_LOGGING_CATEGORY(lcSystem, "quarvel.system", QtInfoMsg)
