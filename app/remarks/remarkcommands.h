// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Dialogs;
class ImageList;
class SettingControls;

// The commands of the list's context menu that fill remarks and field values from elsewhere (the
// descriptions stored in the selected photos, a table the user keeps beside the photos) and that
// write the values out as such a table. Each changes the list's values at once, so the fields
// under the list follow from the list's change.
class RemarkCommands {
public:
    // The list's fields are the setting 台帳の項目 that `controls` shows.
    RemarkCommands(ImageList& list, SettingControls& controls, Dialogs& dialogs);

    // 写真の説明を備考に取り込む: each selected entry without a remark takes the description
    // stored in its photo, when it holds one. Only these photos are read.
    void commandTakeDescriptions();
    // 備考の読み込み...: the table the user chooses gives its remarks and field values to the
    // entries it names, after one question when that would replace values already there, and one
    // box for the rows that name no listed photo. Fields it names that the list does not have are
    // added after the list's.
    void commandReadRemarkTable();
    // 項目の書き出し...: every entry's path and values of the list's fields that are not computed,
    // as a table in the file the user names.
    void commandExportFields();

private:
    ImageList& list_;
    SettingControls& controls_;
    Dialogs& dialogs_;
};
