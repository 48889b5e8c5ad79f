// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

struct Project;

// Finds photos that are no longer where a project says, in folders the user names, so that a
// moved folder of photos costs one answer, not one per photo. A photo is looked for by its file
// name in each folder named, the last named first, and in that folder's subfolders one level
// down. Each photo found tells where its old folder went: the photos missing from that folder,
// or from folders below it, are looked for there first, at the same place below it, however
// deep. What was learned stays for as long as the relinker does, for the next project too.
class Relinker {
public:
    // Makes `folder` the first place to look.
    void lookIn(const QString& folder);

    // Where the photo missing at `path` (absolute) is now; empty when found nowhere.
    QString find(const QString& path);

    // Puts each entry of `project` whose photo is missing where it is found now. Returns the
    // paths of the photos still missing, in list order.
    QStringList relink(Project& project);

private:
    // Remembers that the photo at `from` is at `to` now, and with it the folders above both
    // that have the same names.
    void learn(const QString& from, const QString& to);
    const QStringList& subfolders(const QString& folder);

    struct Move {
        QString from; // an old folder, with "/" at the end
        QString to;   // where it is now, with "/" at the end
    };
    std::vector<Move> moves_;            // the latest first
    QStringList folders_;                // the last named first
    QHash<QString, QStringList> listed_; // each folder's subfolders, listed once
};

// The entries of `project` whose photos are not found where it says, in list order.
QStringList missingPhotos(const Project& project);
