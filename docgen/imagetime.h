#pragma once

#include <QDateTime>
#include <QString>

// The texts of the time-type control.
inline const QString TIME_TAKEN = QStringLiteral("撮影日時");
inline const QString TIME_CREATED = QStringLiteral("画像作成日時");
inline const QString TIME_MODIFIED = QStringLiteral("画像更新日時");
inline const QString TIME_GENERATED = QStringLiteral("ワード生成日時");

// The local time of the image at `path` that `datetimeType` chooses: the EXIF DateTimeOriginal
// (falling back to the creation time), the file's creation or modification time, or, for
// "ワード生成日時" and every other text, the current time. Throws when the file's times are needed
// and cannot be read.
QDateTime imageTime(const QString& datetimeType, const QString& path);
