// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Word 2010 to 2019 refuse to open a document larger than this.
inline constexpr qint64 OLDER_WORD_LIMIT_BYTES = qint64(512) * 1024 * 1024;

// The size above which a document gets the warning: OLDER_WORD_LIMIT_BYTES, or the number of
// bytes in the environment variable MOSARO_OLDER_WORD_LIMIT, with which tests try the warning
// without writing half a gigabyte.
qint64 olderWordLimit();

// What the user is told about a document of `bytes` holding `photos` photos when it is larger
// than `limit`: that older Word versions cannot open it, and how many photos per document stay
// under the limit at the size these photos take on average. Empty when it is not larger.
QString olderWordWarning(qint64 bytes, qsizetype photos, qint64 limit);
