#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Thrown for a "%" that begins no conversion, a lone trailing "%" included.
class TimeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A strftime-style formatter of our own over a local time without zone, with the C standard's
// conversions and the names and formats of the "C" locale; "%z" and "%Z" give the empty text.
// Every other character passes unchanged.
QString formatTime(const QString& pattern, const QDateTime& time);
