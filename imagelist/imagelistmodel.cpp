// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imagelistmodel.h"

#include "core/ledgerfields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

// Holds the image list's entries in entries_ and announces changes to them through the matching
// model signals. Reading goes through data, which combines an entry with the set of paths marked
// missing. A drag works by token: mimeData stores the sorted rows and hands out a token, and
// draggedRows gives those rows back only while that token is the current one. truncate, replace
// and rearrange call forgetDrag before they touch the entries, since the stored rows could then
// point at other entries. append and the changes of values, paths and turns move no entry, so a
// drag outlives them.
void setFieldValue(ListEntry& entry, const QString& field, const QString& value)
{
    // An empty remark is stored as it is, but an empty field value takes its key out, so that no
    // valueless key keeps FIELDS_MARK showing in data.
    if (field == FIELD_REMARK)
        entry.remark = value;
    else if (value.isEmpty())
        entry.fields.remove(field);
    else
        entry.fields.insert(field, value);
}

const QString ImageListModel::REMARK_MARK = QStringLiteral("　［備考］");
const QString ImageListModel::ENTRIES_MIME_TYPE = QStringLiteral("application/x-mosaro-entries");

namespace {

// Names one drag of one model in one running program: the same address in another program, or
// an earlier drag here, gives another token.
QByteArray dragToken(const ImageListModel* model, quint64 drag)
{
    // For process 4120, a model at address 0x5a10 and drag 3, the token is "4120:5a10:3".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(model), 16) + ':' +
           QByteArray::number(drag);
}

} // namespace
const QString ImageListModel::FIELDS_MARK = QStringLiteral("　［項目］");
const QString ImageListModel::MISSING_MARK = QStringLiteral("　［見つかりません］");

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, so this check also stops it before at() is reached.
    if (index.row() < 0 || index.row() >= entries_.size())
        return {};
    const ListEntry& entry = entries_.at(index.row());
    const QString& path = entry.path;
    const QString& remark = entry.remark;
    // Only the few photos marked are looked for on disk, so that painting stays cheap.
    const bool missing = missing_.contains(path) && !QFileInfo::exists(path);
    switch (role) {
    case Qt::DisplayRole:
        return QString(path + (missing ? MISSING_MARK : QString()) +
                       (remark.isEmpty() ? QString() : REMARK_MARK) +
                       (entry.fields.isEmpty() ? QString() : FIELDS_MARK));
    case Qt::EditRole:
        return path;
    case Qt::ToolTipRole: {
        QStringList lines;
        if (missing)
            lines.append(QStringLiteral("写真が見つかりません"));
        if (!remark.isEmpty())
            lines.append(remark);
        for (auto field = entry.fields.begin(); field != entry.fields.end(); ++field)
            lines.append(field.key() + QStringLiteral(": ") + field.value());
        // Without any line the result is an invalid QVariant rather than an empty text, so there
        // is no tooltip to show.
        return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
    }
    default:
        return {};
    }
}

Qt::ItemFlags ImageListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // A drop between rows has the root as its parent, which is the invalid index. That is why
    // drops are enabled for it alone.
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags | Qt::ItemIsDropEnabled;
}

QStringList ImageListModel::mimeTypes() const
{
    return {ENTRIES_MIME_TYPE};
}

Qt::DropActions ImageListModel::supportedDropActions() const
{
    // The base class uses this for supportedDragActions too, so entries are not offered for
    // copying either.
    return Qt::MoveAction;
}

QMimeData* ImageListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this)
            rows.append(index.row());
    // Indexes may come in any order. Sorting must come first because std::unique drops only
    // neighbouring duplicates: rows 5, 2, 5 become 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    draggedRows_ = rows;
    auto* data = new QMimeData;
    // The count goes up before the token is made, so draggedRows rebuilds the same token from
    // dragCount_, and the token of the drag before stops matching.
    data->setData(ENTRIES_MIME_TYPE, dragToken(this, ++dragCount_));
    return data;
}

bool ImageListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                     const QModelIndex&) const
{
    // The place of the drop plays no part. A drag that was started without a valid index has
    // stored no rows, so it is refused here as well.
    return action == Qt::MoveAction && !draggedRows(data).isEmpty();
}

QList<int> ImageListModel::draggedRows(const QMimeData* data) const
{
    // Data that lacks this format yields an empty byte array, which never equals a token.
    if (!data || data->data(ENTRIES_MIME_TYPE) != dragToken(this, dragCount_))
        return {};
    return draggedRows_;
}

void ImageListModel::forgetDrag()
{
    // Raising the count is what makes a token already handed out fail the comparison in
    // draggedRows.
    ++dragCount_;
    draggedRows_.clear();
}

void ImageListModel::append(const ListEntries& entries)
{
    // An empty addition would announce a last row before the first, which beginInsertRows does not
    // allow.
    if (entries.isEmpty())
        return;
    const int first = int(entries_.size());
    // The last row is inclusive: 3 entries added to a list of 5 are rows 5 to 7.
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    entries_.append(entries);
    endInsertRows();
}

void ImageListModel::truncate(int count)
{
    if (count >= entries_.size())
        return;
    forgetDrag();
    beginRemoveRows(QModelIndex(), count, int(entries_.size()) - 1);
    entries_.resize(count);
    endRemoveRows();
}

void ImageListModel::replace(const ListEntries& entries)
{
    forgetDrag();
    beginResetModel();
    entries_ = entries;
    endResetModel();
}

void ImageListModel::rearrange(ListEntries entries, const std::vector<int>& rowOf)
{
    forgetDrag();
    emit layoutAboutToBeChanged();
    // Read after layoutAboutToBeChanged, so that persistent indexes which listeners create in
    // answer to that signal are moved too.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // rowOf needs an item for each old row that an index may point at; at() throws when it is
        // too short.
        const int row = rowOf.at(std::size_t(index.row()));
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    entries_ = std::move(entries);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ImageListModel::setValues(const std::vector<EntryValue>& values)
{
    if (values.empty())
        return;
    int first = values.front().row;
    int last = first;
    for (const EntryValue& value : values) {
        // The row must already be in the list. If one field of a row comes twice, the later value
        // wins.
        setFieldValue(entries_[value.row], value.field, value.value);
        first = std::min(first, value.row);
        last = std::max(last, value.row);
    }
    // One signal covers the whole span, untouched rows between included: changes at rows 9, 2 and
    // 4 announce rows 2 to 9.
    emit dataChanged(index(first), index(last), {Qt::DisplayRole, Qt::ToolTipRole});
}

void ImageListModel::setPaths(const std::vector<std::pair<int, QString>>& paths)
{
    if (paths.empty())
        return;
    int first = paths.front().first;
    int last = first;
    for (const auto& [row, path] : paths) {
        entries_[row].path = path;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    emit dataChanged(index(first), index(last),
                     {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole, Qt::DecorationRole});
}

void ImageListModel::turn(const QList<int>& rows, int quarterTurns)
{
    if (rows.isEmpty() || quarterTurns % 4 == 0)
        return;
    int first = rows.constFirst();
    int last = first;
    for (const int row : rows) {
        int& turns = entries_[row].clockwiseTurns;
        // The remainder of a negative number is negative in C++, so 4 is added and the remainder
        // taken again to stay within 0 to 3. From 0, a turn of -1 gives -1, then 3; from 3, a turn
        // of 2 gives 1. A row listed twice is turned twice.
        turns = ((turns + quarterTurns) % 4 + 4) % 4;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    // data gives nothing for DecorationRole; the signal tells whatever draws the entries that
    // their turn has changed.
    emit dataChanged(index(first), index(last), {Qt::DecorationRole});
}

void ImageListModel::markMissing(const QStringList& paths)
{
    missing_ = QSet<QString>(paths.cbegin(), paths.cend());
    // All rows are announced, because entries that lost their mark need repainting as much as
    // those that gained one. An empty list has no row to name.
    if (!entries_.isEmpty())
        emit dataChanged(index(0), index(int(entries_.size()) - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole});
}
