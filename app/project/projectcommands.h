// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/projectfile.h"
#include "project/relinking.h"

#include "imagelist/imagelistmodel.h"

#include <QString>

class Dialogs;
class ImageList;
class MainWindow;
class PreviewRefresh;
class SettingControls;

// The window's project: 作業の保存... and 作業を開く..., the project's name and the mark of
// unsaved changes in the window's title, and the question about those changes before they would
// be lost.
//
// Once the window has a project, saved or opened, every change of the list or the settings since
// counts as unsaved. Without one only remarks and turns do, which nothing else keeps: a window
// used as before, without them, closes and takes in lists without asking, as it always did.
class ProjectCommands {
public:
    ProjectCommands(ImageList& list, SettingControls& controls, PreviewRefresh& refresh,
                    Dialogs& dialogs, MainWindow& window);

    // 作業の保存...: to the project's file; a window without one asks for a name first.
    void commandSave();
    // 作業を開く...: asks for a project file and opens it.
    void commandOpen();
    // Opens the project at `path` in place of the list and the settings shown, once the unsaved
    // changes are settled and its missing photos looked for as the user answers. A file that
    // cannot be read is named in a box and changes nothing. Returns whether it was opened.
    bool open(const QString& path);

    // Asks whether to save the unsaved changes, if there are any: false when the user cancels
    // or the project could not be saved, and whatever was about to happen must not.
    bool settleUnsavedChanges();
    // Shows in the title whether the list and settings differ from the project's file; called at
    // every change of either.
    void showModified();

    // The photos the project's file names; none while the window has no project.
    const QStringList& savedPhotos() const { return saved_.entries.paths; }

    // The project's file; empty while the window has none.
    const QString& path() const { return path_; }

private:
    // What the window holds of a project: the list and every setting of SETTINGS_TABLE as the
    // controls show them.
    struct Saved {
        ListEntries entries;
        ProjectSettings settings;

        bool operator==(const Saved&) const = default;
    };

    // Saves to the project's file, or to one the user names; false when nothing was saved.
    bool save();
    // The list and the settings as the window holds them now.
    Saved current() const;
    // Looks for `project`'s missing photos where the user says; false when the user cancels the
    // opening.
    bool findMissingPhotos(const QString& path, Project& project);
    // Makes `project` the list and the settings shown.
    void show(const Project& project, const QStringList& missing);
    // Takes `path` as the project's file, whose contents `saved` are.
    void takeAsFile(const QString& path, Saved saved);
    QString initialFolder() const;

    ImageList& list_;
    SettingControls& controls_;
    PreviewRefresh& refresh_;
    Dialogs& dialogs_;
    MainWindow& window_;
    // What the window learned of moved folders stays for the next project.
    Relinker relinker_;
    QString path_;
    Saved saved_;
};
