// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fields/blackboardcommand.h"

#include "app/form/fieldlistbutton.h"
#include "app/form/mosaroform.h"

#include "core/dialogs.h"
#include "core/ledgerfields.h"
#include "core/usermessages.h"
#include "imagelist/fieldmerge.h"
#include "imagelist/imagelist.h"
#include "photo/blackboard.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>

// Merges the blackboard values of the selected photos into the entries in two stages, so that
// nothing changes before the user has answered. The photos are read first, then mergeFieldValues
// works out the new fields and entries from the const entries. The form's button and the list are
// written only at the end, with just the values that differ.
BlackboardCommand::BlackboardCommand(ImageList& list, MosaroForm& form, Dialogs& dialogs)
    : list_(list)
    , form_(form)
    , dialogs_(dialogs)
{
}

void BlackboardCommand::commandTakeBlackboard()
{
    const QList<int> selected = list_.selectedRows();
    if (selected.isEmpty())
        return;
    const ListEntries& entries = list_.entries();
    // One slot for every entry, not only the selected ones, because the merge matches slots to
    // entries by row; the slots of unselected rows stay as constructed.
    QList<ReadFieldValues> read(entries.size());
    {
        // Only the metadata of each photo is read: a moment even for many photos.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor at the end of this block, so the question below does not open under
        // the wait cursor.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        for (const int row : selected)
            read[row] = blackboardValues(entries.at(row).path);
    }
    HeldValues held = HeldValues::Keep;
    // This merge finds the typed values that differ and is also the final result if they are to be
    // kept; only Yes needs a second one.
    const FieldMerge kept =
        mergeFieldValues(entries, form_.ledgerFieldsButton->fields(), read, held);
    if (!kept.held.isEmpty()) {
        const Dialogs::Answer answer = dialogs_.question(
            BOX_TITLE, QStringLiteral("入力済みの値が%1件あり、黒板情報と異なります。"
                                      "黒板情報で置き換えますか？")
                           .arg(kept.held.size()));
        if (answer == Dialogs::Answer::Cancel)
            return;
        if (answer == Dialogs::Answer::Yes)
            held = HeldValues::Replace;
    }
    const FieldMerge merged =
        held == HeldValues::Keep
            ? kept
            : mergeFieldValues(entries, form_.ledgerFieldsButton->fields(), read, held);
    std::vector<EntryValue> values;
    for (const int row : selected) {
        const ListEntry& before = entries.at(row);
        const ListEntry& after = merged.entries.at(row);
        if (after.remark != before.remark)
            values.push_back({row, FIELD_REMARK, after.remark});
        for (auto field = after.fields.begin(); field != after.fields.end(); ++field) {
            // A field the entry lacks reads as empty here, so an empty value for it is no change.
            if (before.fields.value(field.key()) != field.value())
                values.push_back({row, field.key(), field.value()});
        }
    }
    form_.ledgerFieldsButton->setFields(merged.fields);
    list_.setValues(values);
}
