// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectpaths.h"

#include <QDir>
#include <QFileInfo>

namespace projectpaths {

namespace {

// A folder or a file: with "/", made absolute and cleaned, no links followed.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

bool leavesFolder(const QString& relative)
{
    // The slash after the dots matters: "../a.jpg" leaves the folder, while a subfolder named
    // "..old" does not. The absolute test covers a photo on another drive, for which Qt gives back
    // the full path.
    return relative == u".." || relative.startsWith(QStringLiteral("../")) ||
           QDir::isAbsolutePath(relative);
}

} // namespace

QString kept(const QString& photo, const QString& projectFolder)
{
    const QString path = absolute(photo);
    const QString relative = QDir(absolute(projectFolder)).relativeFilePath(path);
    // For the folder /p/site, /p/site/img/a.jpg is kept as "img/a.jpg", while /p/b.jpg gives
    // "../b.jpg" and so stays absolute.
    return leavesFolder(relative) || relative.isEmpty() || relative == u"." ? path : relative;
}

QStringList candidates(const QString& kept, const QString& projectFolder,
                       const QString& savedFolder)
{
    const QString path = QDir::fromNativeSeparators(kept);
    const QDir project(absolute(projectFolder));
    QStringList found;
    const auto add = [&found](const QString& candidate) {
        const QString cleaned = QDir::cleanPath(candidate);
        if (!found.contains(cleaned))
            found.append(cleaned);
    };
    if (QDir::isRelativePath(path)) {
        add(project.absoluteFilePath(path));
        if (!savedFolder.isEmpty())
            add(QDir(absolute(savedFolder)).absoluteFilePath(path));
        return found;
    }
    add(path);
    if (!savedFolder.isEmpty()) {
        // Saved in /old/site, the photo /old/pics/a.jpg lies at "../pics/a.jpg"; read against
        // /new/site, that becomes /new/pics/a.jpg. A result still absolute has no such relation to
        // carry over.
        const QString fromSaved = QDir(absolute(savedFolder)).relativeFilePath(path);
        if (QDir::isRelativePath(fromSaved))
            add(project.absoluteFilePath(fromSaved));
    }
    return found;
}

} // namespace projectpaths
