#pragma once

#include "core/mosaroerror.h"

#include <QString>

#include <exception>
#include <string>

// A generation that failed at one listed picture: the user is told the picture's path, and the
// failure that stopped it travels along as the nested exception, for the log.
class ImageFailure : public MosaroError {
public:
    explicit ImageFailure(const QString& path)
        : MosaroError(QStringLiteral("ファイル「%1」の処理に失敗しました。").arg(path))
        , path_(path)
    {
    }

    const QString& path() const noexcept { return path_; }

private:
    QString path_;
};

// Throws ImageFailure for `path` with the failure being handled nested in it; a MosaroError
// passes unchanged, as it already says what the user is to read. Only within a catch block.
[[noreturn]] inline void throwImageFailure(const QString& path)
{
    try {
        throw;
    } catch (const MosaroError&) {
        throw;
    } catch (...) {
        std::throw_with_nested(ImageFailure(path));
    }
}
