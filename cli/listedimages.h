// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/projectfile.h"

#include <QString>
#include <QStringList>

#include <optional>

class Console;
class Dialogs;

// The list that mosaro-cli's PATHs make, entry by entry with what a project gave each.
struct ListedImages {
    ListEntries entries;
    // The settings of the last project among the PATHs, which take the place of the stored ones.
    std::optional<ProjectSettings> settings;
};

// Photos of a project that are not where it says, nor in the folder given to look in.
class MissingPhotos : public MosaroError {
public:
    MissingPhotos(const QString& project, QStringList photos);
    const QStringList& photos() const { return photos_; }

private:
    QStringList photos_;
};

// Builds the list as the window's command line does: an image joins it, a list file or a
// project replaces it (a project with its remarks and turns), anything else is skipped with a
// warning. Images and list files go in as the window's additions do (listaddition.h). A project's missing photos are looked for in `relinkFolder` when one is given. Throws
// MosaroError for a project that cannot be read, and MissingPhotos for one whose photos are
// missing.
ListedImages listImages(const QStringList& paths, const QString& relinkFolder, Dialogs& dialogs,
                        Console& console);
