// SPDX-License-Identifier: GPL-3.0-or-later
#include "dropqueue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <utility>

// Collects dropped paths in order until they are taken as one batch; filesAmong then checks that
// batch against the disk without touching the queue.
void DropQueue::add(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // An address that is not a local file gives an empty path.
        if (!path.isEmpty())
            waiting_.append(QDir::toNativeSeparators(path));
    }
}

QStringList DropQueue::takeAll()
{
    return std::exchange(waiting_, {});
}

QStringList filesAmong(const QStringList& dropped)
{
    QStringList files;
    std::copy_if(dropped.cbegin(), dropped.cend(), std::back_inserter(files),
                 [](const QString& path) { return QFileInfo(path).isFile(); });
    return files;
}
