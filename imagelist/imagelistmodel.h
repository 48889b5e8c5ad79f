// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// The list's paths as a model for a list view. Whatever the list does to many entries at once is
// one change of the model, so that a view and the selection follow it in one step however many
// entries it touches: entries added at the end, the whole list replaced, or the entries moved
// and removed in one rearrangement.
class ImageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QStringList& stringList() const { return entries_; }

    // Adds `paths` after the last entry.
    void append(const QStringList& paths);
    // Makes `paths` the list; nothing that pointed into the old list stays.
    void replace(const QStringList& paths);
    // Makes `entries` the list, where `rowOf[row]` says where whatever points at the entry at
    // `row` of the old list (the current entry, the view's indexes) points afterwards: the
    // entry's new row when it stays, a neighbour's or -1 (nowhere) when it is gone.
    void rearrange(QStringList entries, const std::vector<int>& rowOf);

private:
    QStringList entries_;
};
