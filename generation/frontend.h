// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

// What the window and the command line do alike with a failed generation.

// The one message that tells the user of it: a MosaroError's own message (an ImageFailure's names
// the image), else a general one.
QString failureMessage(const std::exception_ptr& failure);

// The technical reason behind that failure, for the log and the command line, never for the box:
// a MosaroError's reason, else the failure's own text; empty when nothing is known.
QString failureReason(const std::exception_ptr& failure);
