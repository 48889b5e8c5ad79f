// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

// The program's one failure type, thrown (or, where a step reports rather than stops, returned)
// the same way by every layer. It carries three things:
//
// - the message meant for the user, shown unchanged in the program's error box; empty when the
//   layer that failed has no words for the user, and a layer above that knows what the user was
//   doing gives it one (an image's failure names the image), else the report says something
//   general (failurereport.h);
// - the technical reason (the system's error text, a library's message, naming the file as the
//   library did), which the box never shows but the log and the command line do;
// - the file concerned, when there is one, for the log and for tests.
//
// Thin subclasses name a failure that someone catches on purpose (ImageFailure, NameTaken,
// FieldRejected, TimeFormatError); they add no data. docx/ and pdf/, which know nothing of this
// program, throw their own Error of the same shape without the message (a reason naming the
// file, and the file); what escapes them becomes a MosaroError where this program wraps it (an
// image's failure, the template, the save) or reports it (failurereport.h). The front ends tell
// of every failure through reportFailure().
class MosaroError : public std::runtime_error {
public:
    explicit MosaroError(QString message, QString reason = {}, QString file = {})
        : std::runtime_error(describe(message, reason))
        , message_(std::move(message))
        , reason_(std::move(reason))
        , file_(std::move(file))
    {
    }

    // A failure with no words for the user yet: what went wrong and where.
    static MosaroError technical(QString reason, QString file = {})
    {
        return MosaroError({}, std::move(reason), std::move(file));
    }

    // Empty when the layer that failed had no words for the user.
    const QString& message() const noexcept { return message_; }
    // Empty when nothing more is known than the message says.
    const QString& reason() const noexcept { return reason_; }
    // Empty when no one file is concerned.
    const QString& file() const noexcept { return file_; }

private:
    // what(): the message, or the reason for a failure without one, so that code that knows only
    // std::exception still has the most telling text.
    static std::string describe(const QString& message, const QString& reason)
    {
        return (message.isEmpty() ? reason : message).toStdString();
    }

    QString message_;
    QString reason_;
    QString file_;
};
