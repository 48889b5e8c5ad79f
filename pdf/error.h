// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

namespace pdf {

// Every failure of the PDF layer, not meant for end users: the reason, for logs and tests, names
// the file concerned and what went wrong; the file, when one is concerned, comes apart too, for
// the caller that reports it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& reason, QString file = {})
        : std::runtime_error(reason)
        , file_(std::move(file))
    {
    }

    std::string reason() const { return what(); }
    // Empty when no one file is concerned.
    const QString& file() const noexcept { return file_; }

private:
    QString file_;
};

} // namespace pdf
