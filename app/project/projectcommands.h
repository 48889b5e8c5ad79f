// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/projectfile.h"
#include "project/recoveryfile.h"
#include "project/relinking.h"

#include <QString>
#include <QStringList>

#include <functional>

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
// counts as unsaved: a list away from the undo stack's clean state, or settings other than the
// file's. Without one only remarks and turns do, which nothing else keeps: a window used as
// before, without them, closes and takes in lists without asking, as it always did.
class ProjectCommands {
public:
    ProjectCommands(ImageList& list, SettingControls& controls, PreviewRefresh& refresh,
                    Dialogs& dialogs, MainWindow& window);

    // 作業の保存...: to the project's file; a window without one asks for a name first.
    void commandSave();
    // 名前を付けて保存...: asks for a name and saves there; the project's file is then that one.
    void commandSaveAs();
    // 作業を開く...: asks for a project file and opens it; returns whether it was opened.
    bool commandOpen();
    // Opens the project at `path` in place of the list and the settings shown, once the unsaved
    // changes are settled and its missing photos looked for as the user answers, with the entry
    // selected that was when it was saved (the first, for a project that does not say). A file
    // that cannot be read is named in a box and changes nothing. Returns whether it was opened.
    bool open(const QString& path);

    // Asks whether to save the unsaved changes, if there are any: false when the user cancels
    // or the project could not be saved, and whatever was about to happen must not.
    bool settleUnsavedChanges();
    // Shows in the title whether the list and settings differ from the project's file; called at
    // every change of either.
    void showModified();

    // The work as it is now, for the recovery file.
    RecoveredWork work() const;
    // Whether a crash now would lose anything: unsaved changes, or a list that no project keeps.
    bool hasWorkToLose() const;
    // Makes the work a run that did not end cleanly left the list, the settings shown and the
    // project's name, marked unsaved until it is saved or another project opened.
    void restore(const RecoveredWork& work);

    // Called with the project's file each time one is saved or opened.
    void setFileHandler(std::function<void(const QString&)> handler)
    {
        fileHandler_ = std::move(handler);
    }

    // The photos the project's file names; none while the window has no project.
    const QStringList& savedPhotos() const { return savedPhotos_; }

    // The project's file; empty while the window has none.
    const QString& path() const { return path_; }

private:
    // Saves to the project's file, or to one the user names; false when nothing was saved.
    bool save();
    // Saves to `path`; false when it is empty (the user cancelled) or nothing was saved.
    bool saveTo(const QString& path);
    // The project file the user names, the extension added; empty when the user cancels.
    QString askProjectName(const QString& title) const;
    // The settings as the controls show them now.
    ProjectSettings currentSettings() const;
    // Looks for `project`'s missing photos where the user says; false when the user cancels the
    // opening.
    bool findMissingPhotos(const QString& path, Project& project);
    // Makes `project` the list and the settings shown: its entries as the file has them
    // (`asRead`), then the photos found elsewhere as a step of the list.
    void show(const ListEntries& asRead, const Project& project);
    // Takes `path` as the project's file, which holds the list as it is now, `photos`, and
    // `settings`.
    void takeAsFile(const QString& path, QStringList photos, ProjectSettings settings);
    QString initialFolder() const;

    ImageList& list_;
    SettingControls& controls_;
    PreviewRefresh& refresh_;
    Dialogs& dialogs_;
    MainWindow& window_;
    // What the window learned of moved folders stays for the next project.
    Relinker relinker_;
    QString path_;
    QStringList savedPhotos_;
    ProjectSettings savedSettings_;
    // Restored work is in no file until it is saved.
    bool restored_ = false;
    std::function<void(const QString&)> fileHandler_;
};
