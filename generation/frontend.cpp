// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation/frontend.h"

#include "core/mosaroerror.h"

QString failureMessage(const std::exception_ptr& failure)
{
    // Rethrowing lets the handlers tell the type; `failure` must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const MosaroError& e) {
        return e.message();
    } catch (...) {
    }
    return QStringLiteral("何らかの処理に失敗しました。");
}

QString failureReason(const std::exception_ptr& failure)
{
    try {
        // Handlers are tried in order, so a MosaroError gives its reason before what() is
        // considered.
        std::rethrow_exception(failure);
    } catch (const MosaroError& e) {
        return e.reason();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}
