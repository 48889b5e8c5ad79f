// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Values read for the list's entries from their photos (the electronic blackboard), taken into the
// entries and the ledger's field list, the same way in the window and in mosaro-cli.

// The values read for one entry, by field name; 備考 (FIELD_REMARK) stands for its remark.
using ReadFieldValues = QList<std::pair<QString, QString>>;

// What becomes of the values that an entry holds already and a read value differs from.
enum class HeldValues { Replace, Keep };

// A field of one entry, by the entry's row.
struct FieldOfEntry {
    qsizetype row = 0;
    QString field;

    bool operator==(const FieldOfEntry&) const = default;
};

struct FieldMerge {
    ListEntries entries; // every entry, the read values taken
    QStringList fields;  // the field list, the fields that were not in it added after the others
    // The entries' values, not empty, that a read value differs from, in row order and each
    // row's in its read order: replaced under HeldValues::Replace, kept under Keep. A window
    // asks once whether to replace them; mosaro-cli keeps them.
    QList<FieldOfEntry> held;
};

// Takes `read` (one list of values for each of `entries`, in their order; an entry read for
// nothing has an empty one) into the entries and into `fields`:
// - a value sets the entry's value of its field; an equal value changes nothing, an empty one
//   is no value;
// - 備考 sets the remark only of an entry without one, and is never held;
// - a field that a value was read for and `fields` lacks is added after the others, in the
//   order in which the values name them;
// - a value of a computed field (番号, 日時, タイトル) is none.
FieldMerge mergeFieldValues(const ListEntries& entries, const QStringList& fields,
                            const QList<ReadFieldValues>& read, HeldValues held);
