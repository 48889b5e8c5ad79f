// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imagelistmodel.h"

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= entries_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return entries_.at(index.row());
}

void ImageListModel::append(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const int first = int(entries_.size());
    beginInsertRows(QModelIndex(), first, first + int(paths.size()) - 1);
    entries_.append(paths);
    endInsertRows();
}

void ImageListModel::replace(const QStringList& paths)
{
    beginResetModel();
    entries_ = paths;
    endResetModel();
}

void ImageListModel::rearrange(QStringList entries, const std::vector<int>& rowOf)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = rowOf.at(std::size_t(index.row()));
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    entries_ = std::move(entries);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
