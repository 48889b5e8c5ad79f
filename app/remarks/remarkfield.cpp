// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remarks/remarkfield.h"

#include "app/form/enabledstates.h"
#include "app/form/mosaroform.h"

#include "imagelist/imagelist.h"
#include "settings/generationsettings.h"
#include "settings/settings.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <optional>
#include <utility>
#include <vector>

// Keeps a text box and the remarks of the selected list rows in step, in both directions.
// showSelected() brings the rows' common text into the box, and textEdited() takes typing back to
// each selected row. Both end in showNote(), which checks those rows against the page that the
// controls describe at that moment. A flag keeps text set by the program from being taken for
// typing, and a key ties together the edits made for one selection.
const QString RemarkField::CUT_NOTE = QStringLiteral("3行を超える分は載りません");
const QString RemarkField::LEDGER_CUT_NOTE = QStringLiteral("台帳の%1欄に収まらない分は載りません");

RemarkField::RemarkField(MosaroForm& form, ImageList& list, const Settings& settings,
                         const SettingControls& controls, QString templatePath)
    : form_(form)
    , list_(list)
    , settings_(settings)
    , controls_(controls)
    , room_(std::move(templatePath))
{
}

void RemarkField::showSelected()
{
    const QList<int> selected = list_.selectedRows();
    if (selected != shownRows_) {
        shownRows_ = selected;
        ++editKey_;
    }
    QString common;
    if (!selected.isEmpty()) {
        const ListEntries& entries = list_.entries();
        common = entries.at(selected.constFirst()).remark;
        for (const int row : selected) {
            // One differing remark is enough: "A", "A", "B" shows an empty box, as does a
            // selection whose remarks are all empty.
            if (entries.at(row).remark != common) {
                common.clear();
                break;
            }
        }
    }
    updateEnabledStates(form_, list_);
    // Setting the same text again would move the cursor and drop the box's state, and this also
    // runs when typing has just changed the list.
    if (form_.remarkField->toPlainText() != common) {
        showing_ = true;
        form_.remarkField->setPlainText(common);
        showing_ = false;
    }
    showNote();
}

void RemarkField::textEdited()
{
    if (showing_)
        return;
    const QString remark = form_.remarkField->toPlainText();
    // Only selected rows get a value, so clearing the box empties their remarks and says nothing
    // about the other rows.
    std::vector<std::optional<QString>> remarks(std::size_t(list_.count()));
    for (const int row : list_.selectedRows())
        remarks[std::size_t(row)] = remark;
    list_.setRemarks(remarks, editKey_);
    showNote();
}

// The note speaks of the selected entries, even of those whose values differ and so do not show.
void RemarkField::showNote()
{
    const ListEntries& entries = list_.entries();
    const GenerationOptions options = shownOptions();
    QStringList cut;
    for (const int row : list_.selectedRows()) {
        const ListEntry& entry = entries.at(row);
        // An entry without values of its own has nothing that the user could shorten.
        if (entry.remark.isEmpty() && entry.fields.isEmpty())
            continue;
        for (const QString& field : room_.cutFields(entry, options)) {
            // Several entries may overflow the same field, which the note should name once.
            if (!cut.contains(field))
                cut.append(field);
        }
    }
    if (cut.isEmpty()) {
        form_.remarkNote->clear();
        return;
    }
    // Outside the ledger, cutFields() can report only the remark, so the fixed text needs no field
    // names.
    if (options.layout != PageLayoutKind::Ledger) {
        form_.remarkNote->setText(CUT_NOTE);
        return;
    }
    // In the ledger's order, whichever entry's cut was found first.
    QStringList ordered;
    // With fields A, B, C and cuts found as C, then A, the note reads "A・C".
    for (const QString& field : options.ledgerFields) {
        if (cut.contains(field))
            ordered.append(field);
    }
    form_.remarkNote->setText(LEDGER_CUT_NOTE.arg(ordered.join(u'・')));
}

// What a generation would be asked for now: the texts the controls show, as typed.
GenerationOptions RemarkField::shownOptions() const
{
    // The controls' texts overwrite a copy, so working out the note leaves the settings themselves
    // unchanged.
    Settings shown = settings_;
    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        shown.value(setting.id) = controls_.text(setting.id);
    return generationOptions(shown);
}
