// SPDX-License-Identifier: GPL-3.0-or-later
#include "listedimages.h"

#include "console.h"

#include "imagelist/imagelist.h"
#include "imagelist/imagelistmodel.h"
#include "project/relinking.h"

#include <QHash>

#include <deque>

MissingPhotos::MissingPhotos(const QString& project, QStringList photos)
    : MosaroError(
          {}, QStringLiteral("%1 photos of project %2 are missing").arg(photos.size()).arg(project),
          project)
    , photos_(std::move(photos))
{
}

namespace {

// The entries a project gives the list, once its missing photos have been looked for.
Project openedProject(const QString& path, const QString& relinkFolder)
{
    Project project = readProject(path);
    if (!relinkFolder.isEmpty()) {
        Relinker relinker;
        relinker.lookIn(relinkFolder);
        relinker.relink(project);
    }
    const QStringList missing = missingPhotos(project);
    if (!missing.isEmpty())
        throw MissingPhotos(path, missing);
    return project;
}

} // namespace

ListedImages listImages(const QStringList& paths, const QString& relinkFolder, Dialogs& dialogs,
                        Console& console)
{
    ListedImages listed;
    // The list's own rules, nested list files included, make the paths; what a project gave its
    // entries follows them, and is dropped when a list file replaces them.
    ImageList list(dialogs);
    for (const QString& path : paths) {
        if (isProjectFile(path)) {
            const Project project = openedProject(path, relinkFolder);
            QStringList projectPaths;
            listed.remarks.clear();
            listed.clockwiseTurns.clear();
            for (const ProjectEntry& entry : project.entries) {
                projectPaths.append(entry.path);
                listed.remarks.append(entry.remark);
                listed.clockwiseTurns.push_back(entry.clockwiseTurns);
            }
            list.model()->replace(projectPaths);
            listed.paths = list.get_file_list();
            listed.settings = project.settings;
        } else if (isAcceptedImage(path) || isListFile(path)) {
            const QStringList before = listed.paths;
            list.insert(path);
            listed.paths = list.get_file_list();
            // A list file that replaced the list takes the remarks and turns with the entries.
            const qsizetype kept = isListFile(path) && listed.paths != before ? 0 : before.size();
            listed.remarks.resize(kept);
            listed.remarks.resize(listed.paths.size());
            listed.clockwiseTurns.resize(std::size_t(kept));
            listed.clockwiseTurns.resize(std::size_t(listed.paths.size()));
        } else {
            console.message(QStringLiteral("mosaro-cli: skipped \"%1\": neither an image, a list "
                                           "file nor a project.")
                                .arg(path));
        }
    }
    return listed;
}

ListedImages sortedAs(const ListedImages& list, const QStringList& sorted)
{
    // Equal paths keep their order in every sort, so the n-th entry of a path is the n-th again.
    QHash<QString, std::deque<qsizetype>> places;
    for (qsizetype i = 0; i < list.paths.size(); ++i)
        places[list.paths.at(i)].push_back(i);
    ListedImages result;
    result.settings = list.settings;
    for (const QString& path : sorted) {
        std::deque<qsizetype>& queue = places[path];
        const qsizetype from = queue.front();
        queue.pop_front();
        result.paths.append(path);
        result.remarks.append(list.remarks.at(from));
        result.clockwiseTurns.push_back(list.clockwiseTurns.at(std::size_t(from)));
    }
    return result;
}
