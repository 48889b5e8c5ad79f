// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/fields/blackboardcommand.h"
#include "app/fields/fieldeditors.h"
#include "app/form/mosaroform.h"
#include "app/form/settingsadapter.h"
#include "app/generation/generationcommand.h"
#include "app/generation/generationstate.h"
#include "app/list/droppoll.h"
#include "app/list/listadditions.h"
#include "app/list/listcommands.h"
#include "app/list/pastecommand.h"
#include "app/preview/previewcommand.h"
#include "app/preview/previewrefresh.h"
#include "app/project/projectcommands.h"
#include "app/project/recentprojects.h"
#include "app/project/workrecovery.h"
#include "app/remarks/remarkcommands.h"
#include "app/remarks/remarkfield.h"
#include "app/window/windowhandlers.h"

#include "imagelist/imagelist.h"
#include "photo/imagepreparation.h"
#include "photo/rowthumbnail.h"
#include "settings/settings.h"

#include <QFrame>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

class Dialogs;
class MainWindow;
class SettingsStore;

// Where the application finds what lies outside it. The window takes the platform's; tests
// give their own.
struct Environment {
    Dialogs& dialogs;
    SettingsStore& store;
    // The folder of the program: the template is looked for here and above.
    QString programFolder;
    // How the preview's thumbnails are made from the photos.
    ThumbnailMaker thumbnails = [](const QString& path) { return previewThumbnail(path); };
    // How the thumbnails of the list's rows are made.
    RowThumbnailMaker rowThumbnails = [](const QString& path, int turn, int side) {
        return rowThumbnail(path, turn, side);
    };
    // Where the work in progress is kept against a crash: the user's data folder.
    QString recoveryFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
};

// The application frame inside the main window: the settings and the image list for the whole
// run, the form's controls, and the parts that do each job behind them, wired to the controls,
// keys and window events that start them.
class MosaroApplication : public QFrame, public MosaroForm, public WindowHandlers {
    Q_OBJECT

public:
    // Builds the frame in `root` and starts adding `arguments` to the list; a first-time user is
    // greeted once they are in it. A project among them opens as a list file loads: in place of
    // what came before it.
    MosaroApplication(MainWindow& root, Environment environment, const QStringList& arguments);

    // The settings as the controls show them.
    QString text(SettingId id) const { return settingsAdapter_.text(id); }
    void setText(SettingId id, const QString& text) { settingsAdapter_.setText(id, text); }
    bool save_settings() { return settingsAdapter_.save_settings(); }

    // The list and what the form shows of it.
    QStringList get_file_list() const { return imageList.get_file_list(); }
    // Add paths as the command line's are added, after the additions asked for before.
    void insert(const QString& filename) { dnd_notify({filename}); }
    void dnd_notify(const QStringList& filenames);
    // Whether an addition to the list or the selected entry's thumbnail is still in work.
    bool busy() const { return additions_.busy() || previewRefresh_.thumbnailPending(); }
    // Whether a thumbnail of an entry near the selected one is being made ahead.
    bool makingAhead() const { return previewRefresh_.makingAhead(); }
    void listbox_on_sel_change() { previewRefresh_.listbox_on_sel_change(); }
    void combobox_on_sel_change() { previewRefresh_.listbox_on_sel_change(); }
    void drop_check() { dropPoll_.drop_check(); }
    const DropPoll& dropPoll() const { return dropPoll_; }
    const PastedImages& pastedImages() const { return paste_.pastedImages(); }

    // The commands of the buttons; each works on the list with the additions asked for before
    // it carried out.
    void commandSaveList() { afterAdditions(&ListCommands::commandSaveList); }
    void commandDeleteItems() { afterAdditions(&ListCommands::commandDeleteItems); }
    void commandMoveUp() { afterAdditions(&ListCommands::commandMoveUp); }
    void commandMoveDown() { afterAdditions(&ListCommands::commandMoveDown); }
    void commandOK()
    {
        additions_.finishAll();
        generation_.commandOK();
    }
    // 終了: the unsaved changes of the project settled, the settings stored and the window ended.
    void commandExit();
    void commandResetSettings();
    // 台帳の項目...: the fields' dialog over the names the button holds, which take what it is
    // left with.
    void commandLedgerFields();
    const ProjectCommands& project() const { return project_; }
    const WorkRecovery& recovery() const { return recovery_; }

    // WindowHandlers: the events of the whole window.
    bool isGenerating() const override { return generationState_.running(); }
    void on_ctrl_v() override { paste_.on_ctrl_v(); }
    // Files wait for the drop poll; a project among them opens once the drop is over.
    void dnd_drop(const QList<QUrl>& urls) override;
    // Settles the project's unsaved changes, deletes the pasted images and ends the window as
    // the exit command does.
    void on_closing() override;

    Settings settings;
    ImageList imageList;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Lets the undo keys pressed in the field 備考 reach the list's undo and redo.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void connectUndo();
    // Calls `show` after every change of what the selected entries are or hold: the selection,
    // the entries' values, their order, a list replaced.
    void onSelectedEntriesChanged(const std::function<void()>& show);
    void connectRemarks();
    void connectFields();
    // The field editors' boxes for the fields and the layout the controls show.
    void showFieldEditors();
    void connectProject();
    // Opens the project at `path` as 作業を開く does, and gives the list the keyboard's focus;
    // returns whether it was opened.
    bool openProject(const QString& path);
    void connectThumbnails(SettingsStore& store);
    // Opens the last project among `paths` as the project road does, then adds the paths after
    // it; returns false, adding nothing, when there is no project among them or it was not
    // opened.
    bool openProjectAmong(const QStringList& paths);
    void openDroppedProject(const QStringList& paths);
    void exitWindow();
    void afterAdditions(void (ListCommands::*command)())
    {
        additions_.finishAll();
        (listCommands_.*command)();
    }
    void commandSortByShootingTime() { afterAdditions(&ListCommands::commandSortByShootingTime); }
    void commandSortByFileName() { afterAdditions(&ListCommands::commandSortByFileName); }
    void commandPreview()
    {
        additions_.finishAll();
        preview_.commandPreview();
    }
    void commandSaveProject()
    {
        additions_.finishAll();
        project_.commandSave();
    }
    void commandOpenProject();
    void commandSaveProjectAs()
    {
        additions_.finishAll();
        project_.commandSaveAs();
    }
    // Adds 名前を付けて保存... after 作業の保存... in the list's menu, with its key.
    void addSaveAs();
    // Adds 最近使った作業 after 作業を開く... in the list's menu.
    void addRecentProjects(SettingsStore& store);

    MainWindow& root_;
    Dialogs& dialogs_;
    GenerationState generationState_;
    SettingsAdapter settingsAdapter_;
    PreviewRefresh previewRefresh_;
    ListCommands listCommands_;
    ListAdditions additions_;
    PasteCommand paste_;
    DropPoll dropPoll_;
    GenerationCommand generation_;
    PreviewCommand preview_;
    RemarkField remarkField_;
    RemarkCommands remarkCommands_;
    FieldEditors fieldEditors_;
    BlackboardCommand blackboard_;
    ProjectCommands project_;
    WorkRecovery recovery_;
    QAction* saveProjectAsAction_ = nullptr;
    RecentProjects* recentProjects_ = nullptr;
};
