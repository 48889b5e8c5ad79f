// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class Dialogs;
class ImageList;
class PreviewRefresh;
struct PreparedAddition;

// The commands on the image list: adding paths, ↑ / ↓, 選択を削除, the sorts and turns of the
// list's context menu, リストの保存..., and the steps that undo and redo take back or make
// again. Each refreshes the preview once, where its change asks for it, rather than at every
// selection change it makes.
class ListCommands {
public:
    ListCommands(ImageList& list, PreviewRefresh& refresh, Dialogs& dialogs);

    // Makes `addition` one change of the list, refreshed once with the thumbnail it made
    // ahead; a failure of that refresh goes to the caller, after the boxes before it.
    void add(const PreparedAddition& addition);

    void commandSaveList();
    void commandDeleteItems();
    void commandMoveUp();
    void commandMoveDown();
    // The entries at `rows` dragged to the place before the entry at `place`.
    void commandMoveRowsTo(const QList<int>& rows, int place);
    void commandSortByShootingTime();
    void commandSortByFileName();
    // 右に90°回転 and 左に90°回転 of the selected entries.
    void commandTurnRight();
    void commandTurnLeft();
    // A step of the list's undo stack undone or redone (ImageList::setStepHandler).
    void showStep(const std::function<void()>& step);

private:
    void moveSelection(const std::function<bool()>& move);
    void sortList(std::vector<int> (*order)(const QStringList&));
    void turnSelection(bool clockwise);

    ImageList& list_;
    PreviewRefresh& refresh_;
    Dialogs& dialogs_;
};
