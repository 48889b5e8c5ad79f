// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The program's one logging category, "mosaro". It is silent unless turned on, for example with
// QT_LOGGING_RULES="mosaro=true": places that absorb a failure (a box shows only its message, a
// cleanup that cannot finish) log the underlying reason here, through failurereport.h.
Q_DECLARE_LOGGING_CATEGORY(lcMosaro)
