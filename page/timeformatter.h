// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mosaroerror.h"

#include <QDateTime>
#include <QString>

#include <utility>

// Thrown for a "%" that begins no conversion, a lone trailing "%" included; the reason quotes
// the pattern.
class TimeFormatError : public MosaroError {
public:
    explicit TimeFormatError(QString reason)
        : MosaroError({}, std::move(reason))
    {
    }
};

// A strftime-style formatter of our own over a local time without zone, with the C standard's
// conversions and the names and formats of the "C" locale; "%z" and "%Z" give the empty text.
// The C standard's E and O modifiers ("%Ec", "%Oy") are rejected like any other unknown
// sequence. Every other character passes unchanged. Throws TimeFormatError for a rejected pattern
// and std::invalid_argument for an invalid time.
QString formatTime(const QString& pattern, const QDateTime& time);
