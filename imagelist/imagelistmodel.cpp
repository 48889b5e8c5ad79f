// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imagelistmodel.h"

#include <QFileInfo>

#include <algorithm>

const QString ImageListModel::REMARK_MARK = QStringLiteral("　［備考］");
const QString ImageListModel::MISSING_MARK = QStringLiteral("　［見つかりません］");

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= entries_.size())
        return {};
    const QString& path = entries_.at(index.row());
    const QString& remark = remarks_.at(index.row());
    // Only the few photos marked are looked for on disk, so that painting stays cheap.
    const bool missing = missing_.contains(path) && !QFileInfo::exists(path);
    switch (role) {
    case Qt::DisplayRole:
        return QString(path + (missing ? MISSING_MARK : QString()) +
                       (remark.isEmpty() ? QString() : REMARK_MARK));
    case Qt::EditRole:
        return path;
    case Qt::ToolTipRole: {
        const QString missingLine = QStringLiteral("写真が見つかりません");
        if (!missing)
            return remark.isEmpty() ? QVariant() : QVariant(remark);
        return remark.isEmpty() ? missingLine : QString(missingLine + u'\n' + remark);
    }
    default:
        return {};
    }
}

void ImageListModel::append(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const int first = int(entries_.size());
    beginInsertRows(QModelIndex(), first, first + int(paths.size()) - 1);
    entries_.append(paths);
    remarks_.resize(entries_.size());
    turns_.resize(entries_.size());
    endInsertRows();
}

void ImageListModel::replace(const QStringList& paths)
{
    beginResetModel();
    entries_ = paths;
    remarks_ = QStringList();
    remarks_.resize(entries_.size());
    turns_ = QList<int>(entries_.size());
    endResetModel();
}

void ImageListModel::rearrange(const std::vector<int>& order, const std::vector<int>& rowOf)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = rowOf.at(std::size_t(index.row()));
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    QStringList entries;
    QStringList remarks;
    QList<int> turns;
    entries.reserve(qsizetype(order.size()));
    remarks.reserve(qsizetype(order.size()));
    turns.reserve(qsizetype(order.size()));
    for (const int row : order) {
        entries.append(entries_.at(row));
        remarks.append(remarks_.at(row));
        turns.append(turns_.at(row));
    }
    entries_ = std::move(entries);
    remarks_ = std::move(remarks);
    turns_ = std::move(turns);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ImageListModel::setRemarks(const std::vector<std::optional<QString>>& remarks)
{
    int first = -1;
    int last = -1;
    for (std::size_t row = 0; row < remarks.size() && row < std::size_t(remarks_.size()); ++row) {
        if (!remarks[row] || *remarks[row] == remarks_.at(qsizetype(row)))
            continue;
        remarks_[qsizetype(row)] = *remarks[row];
        if (first < 0)
            first = int(row);
        last = int(row);
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last), {Qt::DisplayRole, Qt::ToolTipRole});
}

void ImageListModel::turn(const QList<int>& rows, int quarterTurns)
{
    if (rows.isEmpty() || quarterTurns % 4 == 0)
        return;
    int first = rows.constFirst();
    int last = first;
    for (const int row : rows) {
        turns_[row] = ((turns_.at(row) + quarterTurns) % 4 + 4) % 4;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    emit dataChanged(index(first), index(last), {Qt::DecorationRole});
}

void ImageListModel::restore(const ListEntries& entries)
{
    if (entries.paths != entries_) {
        beginResetModel();
        entries_ = entries.paths;
        remarks_ = entries.remarks;
        turns_ = entries.turns;
        endResetModel();
        return;
    }
    remarks_ = entries.remarks;
    turns_ = entries.turns;
    if (!entries_.isEmpty())
        emit dataChanged(index(0), index(int(entries_.size()) - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
}

void ImageListModel::markMissing(const QStringList& paths)
{
    missing_ = QSet<QString>(paths.cbegin(), paths.cend());
    if (!entries_.isEmpty())
        emit dataChanged(index(0), index(int(entries_.size()) - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole});
}
