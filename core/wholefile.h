// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// The bytes of the regular file at `path`, at most `maxBytes` of them. Throws MosaroError with
// the message of a file that cannot be read ("ファイル「…」の読み込みに失敗しました。") and a
// reason naming the file as `kind` ("project", "remark table") when it is missing, not a regular
// file, cannot be opened or read, or is larger than `maxBytes`, also when it grows so while read.
QByteArray readWholeFile(const QString& path, qint64 maxBytes, const QString& kind);
