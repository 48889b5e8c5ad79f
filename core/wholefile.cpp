// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/wholefile.h"

#include "core/mosaroerror.h"
#include "core/usermessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray readWholeFile(const QString& path, qint64 maxBytes, const QString& kind)
{
    // Only builds the error; the checks below throw it. The user's message shows native
    // separators, while the reason keeps the path as given.
    const auto unreadable = [&](const QString& reason) {
        return MosaroError(unreadableFileMessage(QDir::toNativeSeparators(path)), reason, path);
    };
    const QFileInfo info(path);
    if (!info.exists())
        throw unreadable(QStringLiteral("%1 %2 does not exist").arg(kind, path));
    // Opening a named pipe or a device would wait for a writer that never comes.
    if (!info.isFile())
        throw unreadable(QStringLiteral("%1 %2 is no regular file").arg(kind, path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(
            QStringLiteral("cannot open %1 %2: %3").arg(kind, path, file.errorString()));
    // Checked before reading, so that an oversized file is not loaded into memory.
    if (file.size() > maxBytes)
        throw unreadable(QStringLiteral("%1 %2 has %3 bytes, more than %4")
                             .arg(kind, path)
                             .arg(file.size())
                             .arg(maxBytes));
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got and has no failure value of its own, so only error() tells
    // a broken read from a short file.
    if (file.error() != QFileDevice::NoError)
        throw unreadable(
            QStringLiteral("cannot read %1 %2: %3").arg(kind, path, file.errorString()));
    // size() was a snapshot from before the read, so the limit is checked again on the bytes that
    // came.
    if (bytes.size() > maxBytes)
        throw unreadable(
            QStringLiteral("%1 %2 grew beyond %3 bytes while read").arg(kind, path).arg(maxBytes));
    return bytes;
}
