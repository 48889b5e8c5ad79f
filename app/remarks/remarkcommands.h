// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Dialogs;
class ImageList;

// The commands of the list's context menu that fill remarks from elsewhere: the descriptions
// stored in the selected photos, and a table of remarks the user keeps beside the photos. Each
// changes the list's remarks at once, so the field 備考: follows from the list's change.
class RemarkCommands {
public:
    RemarkCommands(ImageList& list, Dialogs& dialogs);

    // 写真の説明を備考に取り込む: each selected entry without a remark takes the description
    // stored in its photo, when it holds one. Only these photos are read.
    void commandTakeDescriptions();
    // 備考の読み込み...: the table the user chooses gives its remarks to the entries it names,
    // after one question when that would replace remarks already there, and one box for the rows
    // that name no listed photo.
    void commandReadRemarkTable();

private:
    ImageList& list_;
    Dialogs& dialogs_;
};
