// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// One value of one entry: its row, the field's name (FIELD_REMARK for the remark) and the value,
// the empty text for none.
struct EntryValue {
    int row;
    QString field;
    QString value;

    bool operator==(const EntryValue&) const = default;
};

// Gives the entry the value of the field: its remark for FIELD_REMARK, else the value under that
// name, which an empty value removes (as fieldValue reads it, none and empty are the same).
void setFieldValue(ListEntry& entry, const QString& field, const QString& value);

// The list's paths, each with its remark and its turn, as a model for a list view. Whatever the
// list does to many entries at once is one change of the model, so that a view and the selection
// follow it in one step however many entries it touches: entries added at the end, the whole list
// replaced, the entries moved and removed in one rearrangement, or the remarks of many entries set.
//
// A remark belongs to its entry, not to its path: the same file listed twice is two entries, each
// with a remark of its own, and a rearrangement carries every remark along with its entry. A
// turn belongs to its entry in the same way.
//
// Entries are dragged within the view to another place: a drag carries a token of this model
// and of that drag, and only the latest drag's token, while no entry has moved or left since, is
// a drop of entries here. A drag from another list, another window or another program is not.
class ImageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // What the view shows after the path of an entry that has a remark. Every entry stays one
    // line, so the view may take the sizes of its items as uniform.
    static const QString REMARK_MARK;
    // What the view shows after the remark mark for an entry with values of the ledger's fields.
    static const QString FIELDS_MARK;
    // The format of the entries dragged within the list.
    static const QString ENTRIES_MIME_TYPE;
    // What the view shows after the path of an entry whose photo was found missing, before any
    // remark mark.
    static const QString MISSING_MARK;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The path, with MISSING_MARK after it for a photo known to be missing, REMARK_MARK for an
    // entry with a remark and FIELDS_MARK for one with field values; as the tooltip, a line saying
    // that the photo is missing, the remark, and a line "name: value" for each field value. The
    // edit role is the path alone.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Entries are dragged; they are dropped between entries or after the last, never onto one.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    // The drag of the entries at `indexes`, which becomes the latest drag.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Whether `data` is the latest drag's, moved, and its rows are still where they were.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // The rows, ascending, that the drag of `data` took, when canDropMimeData allows it; else none.
    QList<int> draggedRows(const QMimeData* data) const;

    const ListEntries& entries() const { return entries_; }

    // Adds `entries` after the last entry.
    void append(const ListEntries& entries);
    // Removes the entries from `count` on, the last ones added.
    void truncate(int count);
    // Makes `entries` the list; nothing that pointed into the old list stays.
    void replace(const ListEntries& entries);
    // Makes `entries` the list, in one change of its layout. `rowOf[row]` says where whatever
    // points at the entry at `row` of the old list (the current entry, the view's indexes) points
    // afterwards: the entry's new row when it stays, a neighbour's or -1 (nowhere) when it is
    // gone.
    void rearrange(ListEntries entries, const std::vector<int>& rowOf);
    // Gives the entry at each row the value of the field: its remark for FIELD_REMARK, else the
    // value under that name, which an empty value removes.
    void setValues(const std::vector<EntryValue>& values);
    // Gives the entry at each row its path.
    void setPaths(const std::vector<std::pair<int, QString>>& paths);
    // Turns the entries at `rows` by `quarterTurns` more quarter turns clockwise (negative
    // counter-clockwise).
    void turn(const QList<int>& rows, int quarterTurns);
    // Marks the entries of these paths as missing photos, in place of those marked before. A
    // mark goes by itself once its photo is there again.
    void markMissing(const QStringList& paths);

private:
    // No drag token given out before holds from now on.
    void forgetDrag();

    ListEntries entries_;
    // The latest drag's rows and token; the token counts every drag and every change of the
    // entries' places.
    mutable QList<int> draggedRows_;
    mutable quint64 dragCount_ = 0;
    QSet<QString> missing_;
};
