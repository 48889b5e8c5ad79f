// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/fieldmerge.h"

#include "core/ledgerfields.h"

// Merges row by row into copies of the entries and the field list, so the caller's own stay
// unchanged whatever is done with the result.
FieldMerge mergeFieldValues(const ListEntries& entries, const QStringList& fields,
                            const QList<ReadFieldValues>& read, HeldValues held)
{
    FieldMerge merge{entries, fields, {}};
    for (qsizetype row = 0; row < entries.size() && row < read.size(); ++row) {
        ListEntry& entry = merge.entries[row];
        for (const auto& [field, value] : read.at(row)) {
            if (value.isEmpty() || isComputedField(field))
                continue;
            // Comes before the held check, so a field is listed even when Keep then refuses its
            // value.
            if (!merge.fields.contains(field))
                merge.fields.append(field);
            if (field == FIELD_REMARK) {
                if (entry.remark.isEmpty())
                    entry.remark = value;
                continue;
            }
            const QString current = entry.fields.value(field);
            if (current == value)
                continue;
            // With "A" in the entry and "B" read, the field is noted as held either way; Keep
            // leaves "A", Replace stores "B".
            if (!current.isEmpty()) {
                merge.held.append({row, field});
                if (held == HeldValues::Keep)
                    continue;
            }
            entry.fields.insert(field, value);
        }
    }
    return merge;
}
