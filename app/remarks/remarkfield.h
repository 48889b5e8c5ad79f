// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/remarks/remarkroom.h"

#include <QList>
#include <QString>

class ImageList;
class MosaroForm;
class SettingControls;
class Settings;

// The field 備考: under the list: it shows the remark of the selected entries and gives what is
// typed in it to each of them, and the note under it says when a remark, or in a ledger any value
// of the selected entries, will be cut on the page laid out with the settings the controls show.
// The field is the only one that edits a remark as the user types, so the list's changes that
// show in it (another selection, remarks read from elsewhere) never interrupt the typing: a
// remark that already shows as it is leaves the field untouched.
class RemarkField {
public:
    RemarkField(MosaroForm& form, ImageList& list, const Settings& settings,
                const SettingControls& controls, QString templatePath);

    // Shows the remark that the selected entries have in common, else nothing, and the note; the
    // field takes typing only while an entry is selected.
    void showSelected();
    // Says again whether a selected remark is cut, for settings that the controls now show.
    void showNote();
    // Gives the field's text to every selected entry.
    void textEdited();

    // The text of the note when a remark has more lines than its room on the page holds under the
    // caption of the grid, or when values of the selected entries do not fit their fields in the
    // ledger: there %1 stands for the names of those fields, joined by "・".
    static const QString CUT_NOTE;
    static const QString LEDGER_CUT_NOTE;

private:
    GenerationOptions shownOptions() const;

    MosaroForm& form_;
    ImageList& list_;
    const Settings& settings_;
    const SettingControls& controls_;
    RemarkRoom room_;
    // Set while the program itself puts a text in the field, which is nothing typed.
    bool showing_ = false;
    // What is typed for the same selection is one undo step: the key of that step, a new one
    // for each selection the field shows.
    int editKey_ = 1;
    QList<int> shownRows_;
};
