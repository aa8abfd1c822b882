#include "PrefsLogging.h"

Q_LOGGING_CATEGORY(lcPrefs, "quarvel.prefs", QtInfoMsg)
