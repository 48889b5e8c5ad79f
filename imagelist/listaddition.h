// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A list file that names itself, directly or through others, would otherwise be loaded without
// end. A list file that is already loading is refused, and at most this many list files load
// inside one another, the outermost included; a refused one fails like an unreadable file, with
// its own box, and the one that named it goes on with its next line.
inline constexpr int max_list_file_depth = 16;

// What adding paths to the image list does, worked out before the list changes: the rules of
// ImageList::insert taken path by path, every list file among the paths read, and what each of
// those calls would leave. Only the change handler's calls are not made: of them, the last one
// counts, since it is the one that sees the list as it ends. Reads files and touches no list, so
// it may be worked out on any thread; ImageList::apply carries it out.
struct ListAddition {
    enum class Selection {
        Untouched, // nothing but list files that could not be read
        Cleared,
        LastEntry, // the last entry of the list, which is then the current one too
    };
    // A list file that could not be read: its box names it as it was given.
    struct FailedListFile {
        QString name;
        QString reason;          // for the log
        std::vector<int> within; // the list-file loads it was named in, outermost first
    };
    // The last refresh that insert would make: where it falls among the boxes, and in which
    // list-file loads, since a refresh that fails ends the innermost load with that file's box.
    struct Refresh {
        qsizetype afterFailures = 0;
        std::vector<int> within;
        QString innermostListFile; // as given; empty when `within` is
    };

    bool replacesList = false; // a list file emptied the list, and `entries` is all it holds
    QStringList entries;       // added after the entries of the list, or in their place
    Selection selection = Selection::Untouched;
    // The last entry becomes the current one, even where the selection was cleared after it.
    bool currentOnLastEntry = false;
    std::vector<FailedListFile> failures; // in the order their boxes come
    std::optional<Refresh> refresh;       // none when insert would refresh nothing
};

// What inserting `paths` one after another does. List files are read here; refused and unreadable
// ones are only noted, for their boxes.
ListAddition planAddition(const QStringList& paths);
