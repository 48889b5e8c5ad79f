// SPDX-License-Identifier: GPL-3.0-or-later
#include "dropqueue.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

void DropQueue::add(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            waiting_.append(QDir::toNativeSeparators(path));
    }
}

QStringList DropQueue::takeAll()
{
    return std::exchange(waiting_, {});
}
