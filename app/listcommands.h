// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

class Dialogs;
class ImageList;
class PreviewRefresh;
struct PreparedAddition;

// The commands on the image list: adding paths, ↑ / ↓, 選択を削除, the sorts of the list's
// context menu and リストの保存.... Each refreshes the preview once, where its change asks for it,
// rather than at every selection change it makes.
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
    void commandSortByShootingTime();
    void commandSortByFileName();

private:
    void moveSelection(bool (ImageList::*move)());
    void sortList(std::vector<int> (*order)(const QStringList&));

    ImageList& list_;
    PreviewRefresh& refresh_;
    Dialogs& dialogs_;
};
