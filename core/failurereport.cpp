// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/failurereport.h"

#include "core/dialogs.h"
#include "core/log.h"
#include "core/usermessages.h"

MosaroError asMosaroError(const std::exception_ptr& failure)
{
    if (!failure)
        return MosaroError::technical({});
    try {
        std::rethrow_exception(failure);
    } catch (const MosaroError& e) {
        return e;
    } catch (const std::exception& e) {
        return MosaroError::technical(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return MosaroError::technical({});
}

namespace {

QString userMessage(const MosaroError& failure)
{
    return failure.message().isEmpty() ? QStringLiteral("何らかの処理に失敗しました。")
                                       : failure.message();
}

} // namespace

void reportFailure(const char* context, const MosaroError& failure, Dialogs& dialogs)
{
    logFailure(context, failure);
    dialogs.error(BOX_TITLE, userMessage(failure));
}

void reportFailure(const char* context, const std::exception_ptr& failure, Dialogs& dialogs)
{
    reportFailure(context, asMosaroError(failure), dialogs);
}

void logFailure(const char* context, const MosaroError& failure) noexcept
{
    try {
        // The reason names the file more often than not; the file is added where it does not.
        QString text = !failure.reason().isEmpty()    ? failure.reason()
                       : !failure.message().isEmpty() ? failure.message()
                                                      : QStringLiteral("no reason known");
        if (!failure.file().isEmpty() && !text.contains(failure.file()))
            text += QStringLiteral(" (%1)").arg(failure.file());
        qCWarning(lcMosaro, "%s: %s", context, qUtf8Printable(text));
    } catch (...) {
        // Out of memory even for the line: the failure stays absorbed, as its caller decided.
    }
}

void logFailure(const char* context, const std::exception_ptr& failure) noexcept
{
    try {
        logFailure(context, asMosaroError(failure));
    } catch (...) {
        // As above: the caller absorbs the failure whether or not it can be described.
    }
}
