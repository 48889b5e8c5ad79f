// SPDX-License-Identifier: GPL-3.0-or-later
#include "log.h"

// Only critical messages pass by default; the rules in QT_LOGGING_RULES open the rest.
Q_LOGGING_CATEGORY(lcMosaro, "mosaro", QtCriticalMsg)
