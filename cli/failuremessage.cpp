/*
 * Turns a caught exception into text for the user by rethrowing it and sorting it by type;
 * `failure` must hold an exception.
 */
#include "failuremessage.h"

#include "core/mosaroerror.h"

QString failureMessage(const std::exception_ptr& failure, const QString& current_filename)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MosaroError& e) {
        return e.message();
    } catch (...) {
    }
    if (!current_filename.isEmpty())
        return QStringLiteral("ファイル「%1」の処理に失敗しました。").arg(current_filename);
    return QStringLiteral("何らかの処理に失敗しました。");
}
