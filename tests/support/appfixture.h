// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "privatehome.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "app/window/guarded.h"
#include "app/window/mainwindow.h"
#include "app/window/mosaroapplication.h"
#include "settings/settingsstore.h"

#include <memory>
#include <optional>

class QListView;
class QMimeData;

// Types `text` key by key into whatever has the keys; a line break is the Enter key, and a letter
// beyond ASCII comes as a keyboard layout of its script types it.
void typeText(const QString& text);

// Right-clicks the list and, in the menu that opens, clicks the entry `text`. Returns the texts
// of the entries that the menu offered, separators left out.
QStringList pickFromListMenu(QListView* list, const QString& text);

// Presses on the entry at `row` of `list` and moves the mouse aside past the drag distance:
// what the drag that starts there carries. The offscreen platform ends the drag at once, so its
// moves and its drop are for dropOnList to send.
std::unique_ptr<QMimeData> pickUpEntries(QListView* list, int row);
// Moves `carried` over the viewport of `list` to `at` and drops it there, as the windowing
// system sends a drag's events. Returns whether the list showed its drop indicator there.
bool dropOnList(QListView* list, const QMimeData& carried, QPoint at);

// A real window over a private home: its own settings file, desktop and temporary folder.
class AppTest : public PrivateHomeTest {
protected:
    AppTest();
    ~AppTest() override;

    // Builds the window as the program does at start, with `arguments` on its command line, and
    // waits until they are in the list.
    MosaroApplication& start(const QStringList& arguments = {});
    // Runs the event loop until the additions asked for are in the list and the selected entry's
    // thumbnail is shown (at most 30 seconds), as a person waits to see them.
    void settle();
    // Closes the window and builds it anew over the same home, as the next run of the program.
    MosaroApplication& restart(const QStringList& arguments = {});
    // Builds the window as start() does, or anew as restart() does when one is open, shows it
    // and waits until it is the active window, as a person sees it.
    MosaroApplication& startShown(const QStringList& arguments = {});

    // Clicks the entry at `row` of the list, scrolled into view, with Shift or Ctrl held as
    // `modifiers` say.
    void clickEntry(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses `key`, with Ctrl unless `modifiers` say otherwise, on whatever has the keys.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    // Clicks the entry at `row`, then into 備考:, and types `text` (ASCII) key by key.
    void typeRemark(int row, const QString& text);
    // Drops `paths` on the middle of the list as a file manager does, and gives the drop poll its
    // turn.
    void dropFiles(const QStringList& paths);

    QString desktopPath(const QString& name) const;
    QString settingsFile() const { return home.filePath(QStringLiteral("settings.ini")); }
    QString tempFolder() const { return home.filePath(QStringLiteral("tmp")); }
    // The files left in the temporary folder.
    QStringList tempFiles() const;
    // Messages of the boxes shown so far, and forgets them.
    QStringList takeMessages();

    // Where the window looks for its template; the build's staging folder holds the real one.
    QString programFolder = QStringLiteral(MOSARO_STAGE_DIR);
    // How the window's preview makes its thumbnails.
    ThumbnailMaker thumbnails = [](const QString& path) { return previewThumbnail(path); };
    // How the window's list makes the thumbnails of its rows.
    RowThumbnailMaker rowThumbnails = [](const QString& path, int turn, int side) {
        return rowThumbnail(path, turn, side);
    };

    // Where the window keeps its recovery file: none unless a test gives a folder.
    QString recoveryFolder;

    ScriptedDialogs dialogs;
    std::optional<SettingsStore> store;
    std::unique_ptr<MainWindow> root;
    MosaroApplication* frame = nullptr;

private:
    // The desktop folder and the temporary folder follow HOME and TMPDIR.
    const ScopedEnvironment homeVariable_;
    const ScopedEnvironment tempVariable_;
};
