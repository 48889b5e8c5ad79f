// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordsizelimit.h"

#include <algorithm>

// Settles the size above which a Word document earns a warning, and words that warning with a
// number of photos that would fit.
qint64 olderWordLimit()
{
    bool ok = false;
    const qint64 limit = qEnvironmentVariable("MOSARO_OLDER_WORD_LIMIT").toLongLong(&ok);
    // An unset, unreadable, zero or negative value falls back to the constant.
    return ok && limit > 0 ? limit : OLDER_WORD_LIMIT_BYTES;
}

QString olderWordWarning(qint64 bytes, qsizetype photos, qint64 limit)
{
    if (bytes <= limit || photos < 1)
        return {};
    constexpr double MIB = 1024.0 * 1024.0;
    // Each photo takes about the document's size shared out over its photos.
    const qint64 fitting =
        std::max<qint64>(1, qint64(double(limit) * double(photos) / double(bytes)));
    // The number is rounded down: 100 photos in 1024 MiB against a limit of 512 MiB give 50.
    return QStringLiteral("文書のサイズは %1 MB で、%2 MB を超えています。Word 2010 から Word 2019 "
                          "ではこの文書を開けません。写真を 1 文書あたり %3 枚までにすると、%2 MB "
                          "に収まります。")
        .arg(QString::number(double(bytes) / MIB, 'f', 1),
             QString::number(double(limit) / MIB, 'f', limit % (1024 * 1024) == 0 ? 0 : 1),
             QString::number(fitting));
}
