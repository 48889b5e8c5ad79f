#pragma once

#include <QString>

#include <stdexcept>

// A failure whose message is meant for the user, shown unchanged in the program's error box.
// Every other failure type carries a message for developers only.
class MosaroError : public std::runtime_error {
public:
    explicit MosaroError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};
