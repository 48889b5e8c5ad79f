// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

class Dialogs;
class ImageList;
class PreviewRefresh;

// The commands on the image list: adding paths, ↑ / ↓, 選択を削除, the sorts and turns of the
// list's context menu, リストの保存..., undo and redo. Each refreshes the preview once, where its
// change asks for it, rather than at every selection change it makes.
class ListCommands {
public:
    ListCommands(ImageList& list, PreviewRefresh& refresh, Dialogs& dialogs);

    // Adds one path, or loads a list file in place of the list.
    void insert(const QString& filename);
    // `insert` for each path in order; a failure ends the loop and goes to the caller.
    void dnd_notify(const QStringList& filenames);

    void commandSaveList();
    void commandDeleteItems();
    void commandMoveUp();
    void commandMoveDown();
    void commandSortByShootingTime();
    void commandSortByFileName();
    // 右に90°回転 and 左に90°回転 of the selected entries.
    void commandTurnRight();
    void commandTurnLeft();
    void commandUndo();
    void commandRedo();

private:
    void moveSelection(bool (ImageList::*move)());
    void sortList(std::vector<int> (*order)(const QStringList&));
    void turnSelection(bool clockwise);
    void stepHistory(bool (ImageList::*step)());

    ImageList& list_;
    PreviewRefresh& refresh_;
    Dialogs& dialogs_;
};
