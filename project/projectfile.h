// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"
#include "settings/settings.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>

// Project files (NAME.mosaro): the work on a list kept to come back to, or to hand to a
// colleague. UTF-8 JSON, indented one member to a line so that two versions compare line by
// line:
//
//     {
//         "entries": [
//             {
//                 "clockwiseTurns": 1,
//                 "fields": {
//                     "工種": "基礎工"
//                 },
//                 "path": "site/IMG_0001.jpg",
//                 "remark": "北側の外壁"
//             }
//         ],
//         "format": "mosaro-project",
//         "savedIn": "/home/user/report",
//         "selectedEntry": 0,
//         "settings": {
//             "auto_rotation": true,
//             "datetime_type": "撮影日時",
//             "ledger_fields": ["番号", "日時", "工種", "タイトル", "備考"],
//             ...
//         },
//         "version": 1
//     }
//
// A photo in the project's folder or below is kept relative to it, any other by its absolute
// path, both with "/" between folders. "savedIn" is the folder the project was saved in, so that
// each path can also be tried the other way when the project has moved (projectpaths.h).
// An entry's "fields" holds its values of the ledger's own fields, by name; it is left out where
// there are none. "selectedEntry", the row of the entry selected when the project was saved,
// counted from 0, is left out where none was; older projects have none.

inline constexpr int PROJECT_FORMAT_VERSION = 1;
inline const QString PROJECT_EXTENSION = QStringLiteral(".mosaro");

// Whether `path` names a project file: its extension is ".mosaro" in any letter case.
bool isProjectFile(const QString& path);

// The settings as the controls show them, the check boxes "1" or "0"; they are kept as true or
// false.
using ProjectSettings = std::map<SettingId, QString>;

struct Project {
    ListEntries entries; // in list order, each with its path, remark, turns and fields
    // The settings the file holds; one that it leaves out is not there, and stays as it is where
    // the project is opened.
    ProjectSettings settings;
    // The row of the entry that was selected, when one was and it is in the list.
    std::optional<int> selectedEntry;

    bool operator==(const Project&) const = default;
};

// The project at `path`, each entry's path absolute: where the photo is found, trying the path
// as kept and the other way (projectpaths.h), else as kept, made absolute against the project's
// folder. Turns are brought into 0 to 3. Throws MosaroError naming the file (system separators)
// when the file cannot be read, is larger than 64 MiB, is not UTF-8 JSON, is not a project or is
// damaged (a member of the wrong type, an entry without a path), with the message
//     "ファイル「<path>」の読み込みに失敗しました。"
// and, when it is of a newer format version, with
//     "ファイル「<path>」は新しいバージョンのモサロで保存されたため、開けません。"
// The English reason says what was wrong.
Project readProject(const QString& path);
// The same, handing the file's whole JSON object in `object` for the members that files built on
// a project add to it.
Project readProject(const QString& path, QJsonObject& object);

// The project file's text for `project`, its photos kept against `projectFolder`, with the
// members of `more` added to the object.
QByteArray projectBytes(const Project& project, const QString& projectFolder,
                        const QJsonObject& more = {});

// Writes `project` to `path` whole or not at all, replacing a file of that name (through a link,
// keeping its permissions). Relative entry paths are taken against the current folder. Throws
// MosaroError naming the file with "ファイル「<path>」の保存に失敗しました。" when it cannot be
// written; the file that was there stays as it was.
void writeProject(const QString& path, const Project& project);
