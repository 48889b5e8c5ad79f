// SPDX-License-Identifier: GPL-3.0-or-later
#include "listfile.h"

#include "core/mosaroerror.h"
#include "core/text.h"
#include "platform/platform.h"

#include <QFile>
#include <QSaveFile>

namespace {

MosaroError failure(const QString& listFile, const QString& reason)
{
    return MosaroError::technical(reason, listFile);
}

// Splits at CR LF, LF and CR. A line end closes its line, so text that ends with one has no
// empty line after it, and empty text has no lines at all.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

QStringList readListFile(const QString& path)
{
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw failure(
                path, QStringLiteral("cannot open list file %1: %2").arg(path, file.errorString()));
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw failure(
                path, QStringLiteral("cannot read list file %1: %2").arg(path, file.errorString()));
    }
    const std::optional<QString> decoded = platform::decodeDefaultCodePage(bytes);
    if (!decoded)
        throw failure(
            path,
            QStringLiteral("list file %1 does not decode in the default code page").arg(path));

    QStringList lines = splitLines(*decoded);
    for (QString& line : lines)
        line = text::trimEnd(line);
    return lines;
}

void writeListFile(const QString& path, const QStringList& paths)
{
    // Written beside the file and renamed into place: a failure leaves the old list as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(
            path, QStringLiteral("cannot create list file %1: %2").arg(path, file.errorString()));
    for (const QString& entry : paths) {
        const std::optional<QByteArray> encoded = platform::encodeDefaultCodePage(entry);
        if (!encoded)
            throw failure(path, QStringLiteral("path %1 does not encode in the default code page, "
                                               "writing list file %2")
                                    .arg(entry, path));
        const QByteArray line = *encoded + "\r\n";
        if (file.write(line) != line.size())
            throw failure(
                path,
                QStringLiteral("cannot write list file %1: %2").arg(path, file.errorString()));
    }
    if (!file.commit())
        throw failure(
            path, QStringLiteral("cannot write list file %1: %2").arg(path, file.errorString()));
}
