// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imagelistmodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

const QString ImageListModel::REMARK_MARK = QStringLiteral("　［備考］");
const QString ImageListModel::ENTRIES_MIME_TYPE = QStringLiteral("application/x-mosaro-entries");

namespace {

// Names one drag of one model in one running program: the same address in another program, or
// an earlier drag here, gives another token.
QByteArray dragToken(const ImageListModel* model, quint64 drag)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(model), 16) + ':' +
           QByteArray::number(drag);
}

} // namespace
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

Qt::ItemFlags ImageListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags | Qt::ItemIsDropEnabled;
}

QStringList ImageListModel::mimeTypes() const
{
    return {ENTRIES_MIME_TYPE};
}

Qt::DropActions ImageListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QMimeData* ImageListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this)
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    draggedRows_ = rows;
    auto* data = new QMimeData;
    data->setData(ENTRIES_MIME_TYPE, dragToken(this, ++dragCount_));
    return data;
}

bool ImageListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                     const QModelIndex&) const
{
    return action == Qt::MoveAction && !draggedRows(data).isEmpty();
}

QList<int> ImageListModel::draggedRows(const QMimeData* data) const
{
    if (!data || data->data(ENTRIES_MIME_TYPE) != dragToken(this, dragCount_))
        return {};
    return draggedRows_;
}

void ImageListModel::forgetDrag()
{
    ++dragCount_;
    draggedRows_.clear();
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
    forgetDrag();
    beginResetModel();
    entries_ = paths;
    remarks_ = QStringList();
    remarks_.resize(entries_.size());
    turns_ = QList<int>(entries_.size());
    endResetModel();
}

void ImageListModel::rearrange(const std::vector<int>& order, const std::vector<int>& rowOf)
{
    forgetDrag();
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
        forgetDrag();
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
