// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

// A failure whose message is meant for the user, shown unchanged in the program's error box.
// Beside it travels the technical reason (the system's error text, a library's message), which
// the box never shows but the log and the command line do. Every other failure type carries a
// message for developers only.
class MosaroError : public std::runtime_error {
public:
    explicit MosaroError(const QString& message, const QString& reason = {})
        : std::runtime_error(message.toStdString())
        , message_(message)
        , reason_(reason)
    {
    }

    const QString& message() const noexcept { return message_; }
    // Empty when nothing more is known than the message says.
    const QString& reason() const noexcept { return reason_; }

private:
    QString message_;
    QString reason_;
};
