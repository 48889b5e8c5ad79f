// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mosaroerror.h"

#include <QString>

#include <exception>

class Dialogs;

// How a failure reaches the user and the log, the same in the window, in mosaro-cli and wherever
// a failure is absorbed on purpose.

// The failure as the one type: a MosaroError as it is, any other failure with its own text as
// the reason and no words for the user.
MosaroError asMosaroError(const std::exception_ptr& failure);

// The one way to tell the user of a failure: logs `context` with the reason and the file
// (lcMosaro), then shows the user's message, and only that, in the error box titled BOX_TITLE
// ("モサロ") of `dialogs`: a box in the window, a line on standard error in mosaro-cli. A failure
// whose layer had no words for the user is shown as "何らかの処理に失敗しました。".
void reportFailure(const char* context, const MosaroError& failure, Dialogs& dialogs);
void reportFailure(const char* context, const std::exception_ptr& failure, Dialogs& dialogs);

// The log line alone, for a failure absorbed on purpose that the user is not told of: a fallback
// to a default, the window's handler guard, a cleanup that cannot finish. Within a catch block
// the failure defaults to the one being handled. Never throws, so that it is safe where a
// failure must not escape.
void logFailure(const char* context, const MosaroError& failure) noexcept;
void logFailure(const char* context,
                const std::exception_ptr& failure = std::current_exception()) noexcept;
