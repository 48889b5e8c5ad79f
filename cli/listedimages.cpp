// SPDX-License-Identifier: GPL-3.0-or-later
#include "listedimages.h"

#include "console.h"

#include "imagelist/imagelist.h"
#include "project/relinking.h"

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
    // Checked after the relinking, so only photos that are still not found count; one is enough to
    // give up the whole project.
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
    ImageList list(dialogs);
    // The order of the paths matters: an image before a project is lost when the project replaces
    // the list, while one after it joins the project's entries.
    for (const QString& path : paths) {
        if (isProjectFile(path)) {
            const Project project = openedProject(path, relinkFolder);
            list.open(project.entries, {});
            // Nothing later clears these: a list file that follows the project changes the entries
            // but leaves the project's settings in force.
            listed.settings = project.settings;
        } else if (isAcceptedImage(path) || isListFile(path)) {
            list.insert(path);
        } else {
            // A skipped path is no failure: the loop goes on, and if every path is skipped the
            // entries are those of a new list.
            console.message(QStringLiteral("mosaro-cli: skipped \"%1\": neither an image, a list "
                                           "file nor a project.")
                                .arg(path));
        }
    }
    listed.entries = list.entries();
    return listed;
}
