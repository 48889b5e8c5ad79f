// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/keptimages.h"

#include "core/mosaroerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace keptimages {

namespace {

// Copies listed photos out of the temporary folder into the project's own folder and points the
// entries at the copies. For each matching entry, keep makes the folder and lets copied choose a
// name, which compares bytes through the helpers here to recognise an earlier copy. A map held for
// one call links each source path to its copy, so repeated entries share one file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sameBytes(const QString& one, const QString& other)
{
    // Sizes are compared first, so that files of different length are told apart without reading
    // either whole.
    return QFileInfo(one).size() == QFileInfo(other).size() && bytesOf(one) == bytesOf(other);
}

// Where `photo` is kept in `folder`: its copy there, made unless an earlier save made it.
QString copied(const QString& photo, const QDir& folder)
{
    const QFileInfo source(photo);
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
    for (int number = 1;; ++number) {
        // If "Image-1.png" is taken by other bytes, the next names tried are "Image-1-2.png" and
        // "Image-1-3.png". The loop ends at the first free name or identical file.
        const QString name = number == 1
                                 ? source.fileName()
                                 : QStringLiteral("%1-%2%3").arg(base).arg(number).arg(suffix);
        const QString target = folder.filePath(name);
        if (!QFileInfo::exists(target)) {
            QFile file(photo);
            if (!file.copy(target))
                throw MosaroError::technical(QStringLiteral("cannot copy %1 to %2: %3")
                                                 .arg(photo, target, file.errorString()),
                                             target);
            return target;
        }
        if (sameBytes(photo, target))
            return target;
    }
}

} // namespace

QString folderOf(const QString& projectPath)
{
    const QFileInfo project(projectPath);
    return project.absoluteDir().filePath(project.completeBaseName() + QStringLiteral("_画像"));
}

ListEntries keep(const ListEntries& entries, const QString& projectPath,
                 const QString& temporaryFolder)
{
    const QString temporary = QDir::cleanPath(QFileInfo(temporaryFolder).absoluteFilePath());
    const QDir folder(folderOf(projectPath));
    ListEntries kept = entries;
    // A photo in the list twice is copied once.
    std::map<QString, QString> copies;
    try {
        for (ListEntry& entry : kept) {
            const QFileInfo photo(entry.path);
            // Folders are compared as cleaned absolute text, so a photo in a subfolder does not
            // match. Entries elsewhere, or whose file is gone, keep their path.
            if (QDir::cleanPath(photo.absolutePath()) != temporary || !photo.isFile())
                continue;
            auto [copy, added] = copies.try_emplace(photo.absoluteFilePath());
            if (added) {
                if (!folder.mkpath(QStringLiteral(".")))
                    throw MosaroError::technical(
                        QStringLiteral("cannot make the folder %1").arg(folder.path()),
                        folder.path());
                copy->second = copied(photo.absoluteFilePath(), folder);
            }
            entry.path = copy->second;
        }
    } catch (const MosaroError& e) {
        // The reason and file of the first error are carried over; only the message changes to
        // name the project. Copies already made stay in the folder.
        throw MosaroError(QStringLiteral("ファイル「%1」の保存に失敗しました。")
                              .arg(QDir::toNativeSeparators(projectPath)),
                          e.reason(), e.file());
    }
    return kept;
}

} // namespace keptimages
