// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mosaroerror.h"

#include <QString>

#include <exception>

// A generation that failed at one listed image: the user is told the image's path, the log and
// the command line the reason that stopped it; the file is the listed image.
class ImageFailure : public MosaroError {
public:
    ImageFailure(const QString& path, const QString& reason)
        : MosaroError(QStringLiteral("ファイル「%1」の処理に失敗しました。").arg(path), reason,
                      path)
    {
    }
};

// Throws ImageFailure for `path` with the reason of the failure being handled. A MosaroError
// with a message passes unchanged, as it already says what the user is to read. Only within a
// catch block.
[[noreturn]] inline void throwImageFailure(const QString& path)
{
    try {
        throw;
    } catch (const MosaroError& e) {
        if (!e.message().isEmpty())
            throw;
        throw ImageFailure(path, e.reason());
    } catch (const std::exception& e) {
        throw ImageFailure(path, QString::fromUtf8(e.what()));
    } catch (...) {
        throw ImageFailure(path, {});
    }
}
