// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// A photo of the list, as the list's model, the project file, mosaro-cli, the generation and the
// page preview all pass it around: the path, what the user wrote for it (the empty text for
// none), the user's quarter turns clockwise on top of its own orientation (0 to 3), and values
// the user gives it by name.
struct ListEntry {
    QString path;
    QString remark;
    int clockwiseTurns = 0;
    QMap<QString, QString> fields;

    bool operator==(const ListEntry&) const = default;
};

// The entries in list order; copies share their entries until one is changed.
using ListEntries = QList<ListEntry>;

// The entries with these paths, in their order, without remarks, turns or fields.
inline ListEntries entriesOf(const QStringList& paths)
{
    ListEntries entries;
    entries.reserve(paths.size());
    for (const QString& path : paths)
        entries.append({path, {}, 0, {}});
    return entries;
}

// Each entry's path, in list order.
inline QStringList pathsOf(const ListEntries& entries)
{
    QStringList paths;
    paths.reserve(entries.size());
    for (const ListEntry& entry : entries)
        paths.append(entry.path);
    return paths;
}

// Each entry's remark, in list order.
inline QStringList remarksOf(const ListEntries& entries)
{
    QStringList remarks;
    remarks.reserve(entries.size());
    for (const ListEntry& entry : entries)
        remarks.append(entry.remark);
    return remarks;
}

// Each entry's quarter turns clockwise, in list order.
inline std::vector<int> turnsOf(const ListEntries& entries)
{
    std::vector<int> turns;
    turns.reserve(std::size_t(entries.size()));
    for (const ListEntry& entry : entries)
        turns.push_back(entry.clockwiseTurns);
    return turns;
}
