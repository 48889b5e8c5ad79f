// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/list/entrylistview.h"

#include "settings/settingstable.h"

#include <array>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QComboBox;
class FieldListButton;
class QFrame;
class QItemSelectionModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class Settings;

// The controls of the application frame, made and laid out by setupForm and named as the rest of
// the program knows them. The form holds no logic: the texts its boxes show, what its buttons do
// and what the labels say are the application's to set.
class MosaroForm {
public:
    // Makes the controls in `frame`: the setting boxes with `settings`' choice lists, the list
    // view over `list` and `selection`.
    void setupForm(QFrame& frame, const Settings& settings, QAbstractItemModel* list,
                   QItemSelectionModel* selection);

    // The control of a setting: its QCheckBox for a setting of SettingKind::Check, its
    // FieldListButton for SettingKind::Names, else its QComboBox.
    QWidget* settingControl(SettingId id) const;

    QLabel* label_18 = nullptr; // thumbnail
    QLabel* label_21 = nullptr; // count line
    QLabel* label_22 = nullptr; // title line
    QComboBox* combobox_01 = nullptr;
    QComboBox* combobox_02 = nullptr;
    QComboBox* combobox_03 = nullptr;
    QComboBox* combobox_06 = nullptr;
    QComboBox* combobox_14 = nullptr;
    QComboBox* combobox_15 = nullptr;
    QComboBox* combobox_16 = nullptr;
    QComboBox* layoutBox = nullptr;
    // 台帳の項目... beside the layout, and in the list's context menu.
    FieldListButton* ledgerFieldsButton = nullptr;
    QAction* ledgerFieldsAction = nullptr;
    QCheckBox* checkbox_01 = nullptr;
    QCheckBox* pageNumbersBox = nullptr;
    EntryListView* listbox_01 = nullptr;
    // The boxes of the ledger's own fields under the list, in an area that scrolls when there are
    // more than it shows; the field editors fill fieldBoxes, whose layout is a grid.
    QScrollArea* fieldsArea = nullptr;
    QWidget* fieldBoxes = nullptr;
    // 備考: under the list, and the note under it when a remark will not fit its room on the page.
    QPlainTextEdit* remarkField = nullptr;
    QLabel* remarkNote = nullptr;
    QPushButton* button_01 = nullptr;
    QPushButton* button_02 = nullptr;
    QPushButton* button_03 = nullptr;
    QPushButton* button_04 = nullptr;
    QPushButton* button_05 = nullptr;
    QPushButton* button_06 = nullptr;
    QPushButton* button_07 = nullptr;
    // The entries of the list's own context menu.
    QAction* sortByShootingTimeAction = nullptr;
    QAction* sortByFileNameAction = nullptr;
    QAction* takeDescriptionsAction = nullptr;
    QAction* readRemarkTableAction = nullptr;
    // 上と同じ (Ctrl+D) and 黒板情報を項目に取り込む, for the ledger's fields.
    QAction* sameAsAboveAction = nullptr;
    QAction* takeBlackboardAction = nullptr;
    QAction* turnRightAction = nullptr;
    QAction* turnLeftAction = nullptr;
    // 作業の保存... and 作業を開く..., in the window's context menu too; their keys work over the
    // whole window.
    QAction* saveProjectAction = nullptr;
    QAction* openProjectAction = nullptr;

private:
    std::array<QWidget*, SETTING_COUNT> settingControls_{};
};
