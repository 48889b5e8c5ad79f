// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/relinking.h"

#include "core/paths.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Finds moved photos by trying what earlier finds taught before searching by name. relink() passes
// each entry without a file to find(), which first swaps the folder part of the path by the pairs
// in moves_, then looks through folders_ and their subfolders. A find by name goes to learn(),
// which adds pairs for the entries after it, so the order of the entries decides which of them
// need a search.
bool isPhoto(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString withSlash(const QString& folder)
{
    // With the slash, "/a/site/" does not match "/a/site2/x.jpg". The root already ends with one.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

void Relinker::lookIn(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A folder named again moves to the front instead of being searched twice.
    folders_.removeAll(cleaned);
    folders_.prepend(cleaned);
}

QString Relinker::find(const QString& path)
{
    const QString missing = QDir::cleanPath(QDir::fromNativeSeparators(path));
    for (const Move& move : moves_) {
        if (!missing.startsWith(move.from))
            continue;
        const QString moved = move.to + missing.mid(move.from.size());
        // A pair that fits may still lack this photo, so the later pairs and then the search by
        // name get their turn.
        if (isPhoto(moved))
            return moved;
    }
    const QString name = paths::baseName(missing);
    if (name.isEmpty())
        return {};
    for (const QString& folder : std::as_const(folders_)) {
        QStringList places{folder};
        places += subfolders(folder);
        for (const QString& place : std::as_const(places)) {
            const QString found = QDir(place).filePath(name);
            if (isPhoto(found)) {
                learn(missing, found);
                return found;
            }
        }
    }
    return {};
}

QStringList Relinker::relink(Project& project)
{
    QStringList still;
    for (ListEntry& entry : project.entries) {
        if (isPhoto(entry.path))
            continue;
        const QString found = find(entry.path);
        if (found.isEmpty())
            still.append(entry.path);
        else
            entry.path = found;
    }
    return still;
}

void Relinker::learn(const QString& from, const QString& to)
{
    QString oldFolder = paths::parentFolder(from);
    QString newFolder = paths::parentFolder(to);
    std::vector<Move> learned;
    // /old/site/2024/a.jpg found at /new/site/2024/a.jpg: /old/site/2024 went to /new/site/2024
    // and /old/site to /new/site.
    while (!oldFolder.isEmpty() && !newFolder.isEmpty() && oldFolder != newFolder) {
        // The pair is added before the names are compared, so a renamed folder is learned too:
        // /old/a/x found as /new/b/x gives that pair and /old/a to /new/b, then stops. Equal
        // folders end the climb, as nothing moved above them.
        learned.push_back({withSlash(oldFolder), withSlash(newFolder)});
        if (paths::baseName(oldFolder) != paths::baseName(newFolder))
            break;
        oldFolder = paths::parentFolder(oldFolder);
        newFolder = paths::parentFolder(newFolder);
    }
    // The deepest first: it is the surest.
    for (auto move = learned.rbegin(); move != learned.rend(); ++move) {
        std::erase_if(moves_, [&](const Move& known) { return known.from == move->from; });
        moves_.insert(moves_.begin(), *move);
    }
}

const QStringList& Relinker::subfolders(const QString& folder)
{
    auto listed = listed_.find(folder);
    if (listed == listed_.end()) {
        QStringList found;
        const QDir dir(folder);
        for (const QString& name :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
            found.append(dir.filePath(name));
        // The reference returned points into the hash and holds only until the next insertion;
        // find() copies the list at once.
        listed = listed_.insert(folder, found);
    }
    return listed.value();
}

QStringList missingPhotos(const Project& project)
{
    QStringList missing;
    for (const ListEntry& entry : project.entries) {
        if (!isPhoto(entry.path))
            missing.append(entry.path);
    }
    return missing;
}
