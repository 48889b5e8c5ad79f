// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Tables of remarks that users keep beside their photos, as a spreadsheet saves them: a file name
// or path in the first column, the remark in the second, one photo to a row. Reading a table and
// matching its rows to the list are two steps, so that the rows can be matched again when the list
// changes and the matching is tested without files:
//
//     const std::vector<RemarkRow> rows = readRemarkTable(tablePath);   // throws MosaroError
//     const RemarkMatch match = matchRemarks(rows, listedPaths);
//     for (int i = 0; i < listedPaths.size(); ++i)
//         if (match.remarks[i])
//             setRemark(i, *match.remarks[i]);
//     if (match.unmatchedCount > 0)
//         tell(match.unmatchedCount, match.unmatchedNames);

// One row of a table: its first two cells.
struct RemarkRow {
    // The first cell as written: a file name, or a path.
    QString name;
    // The second cell as written, its line breaks as "\n"; empty when the row has one cell. Cells
    // after the second are left out.
    QString remark;

    bool operator==(const RemarkRow&) const = default;
};

// The rows of the table file at `path`, in the file's order, leaving out blank rows (whose first
// two cells are empty or whitespace); a header row is kept, for matchRemarks to recognise.
//
// - Encoding: a byte order mark decides UTF-8, UTF-16LE or UTF-16BE; without one, UTF-8 when the
//   bytes are valid UTF-8, else Shift_JIS (code page 932), which Excel writes for CSV on Japanese
//   Windows.
// - Cells are separated by tabs when the file is named .tsv or .tab (any letter case), or when
//   its first row holds a tab and no comma outside quoted cells (as Excel's 「Unicode テキスト」
//   writes, named .txt); by commas otherwise.
// - Quoting as RFC 4180 has it: a cell that begins with a double quote runs to the next lone
//   double quote, separators and line breaks included, and "" inside it is one double quote; text
//   between the closing quote and the next separator is kept as written. A quote that is never
//   closed takes the rest of the file into its cell. Rows end at CR LF, LF or CR.
// - Nothing in a cell is altered but its line breaks, each CR LF or CR becoming "\n": whitespace
//   and characters that a document cannot hold are kept, for the page to deal with.
//
// Throws MosaroError with the message "ファイル「<path>」の読み込みに失敗しました。" (the path with
// the system's separators), as a list file that cannot be read has it, an English reason for the
// log and the path as its file, when the file does not exist, is no regular file, is larger than
// 16 MiB, cannot be read, or is not text: its bytes do not decode, or it holds a NUL character (a
// workbook or a picture chosen by mistake).
std::vector<RemarkRow> readRemarkTable(const QString& path);

// The remarks that a table's rows give to the listed photos.
struct RemarkMatch {
    // How many names of unmatched rows are kept for a message.
    static constexpr int SHOWN_UNMATCHED_NAMES = 5;

    // One remark per listed path, in the list's order; empty for the entries that no row names.
    // An empty string is a remark too: a row that names a photo with an empty second cell clears
    // its remark.
    std::vector<std::optional<QString>> remarks;
    // The rows that name no listed photo, the header row not counted.
    int unmatchedCount = 0;
    // The first cells of the first SHOWN_UNMATCHED_NAMES of them, trimmed, in the table's order.
    // A row with an empty first cell and a remark is one of them, its name empty.
    QStringList unmatchedNames;
};

// Matches `rows` to the photos at `listedPaths` (the list's entries in order; a path listed twice
// is two entries). Leading and trailing whitespace of a row's first cell plays no part.
//
// - A row whose first cell is an absolute path gives its remark to every entry at that path,
//   compared as the file system compares paths: made absolute and cleaned ("." and ".." resolved,
//   repeated separators joined), no links followed, letter case as platform::fileNameCase() says.
// - Any other row, and an absolute path that no entry has, is matched by its file name (the text
//   after the last "/", "\" or drive colon) to the entries of that file name, in whatever folder:
//   a name that several entries have gives its remark to each.
// - A match by path beats a match by name, whatever the order of the rows; among rows that match
//   an entry the same way, the last one wins.
// - The first row is taken as a header, and neither matched nor counted, when it names no listed
//   photo ("ファイル名,備考" or any other first row that matches nothing).
RemarkMatch matchRemarks(const std::vector<RemarkRow>& rows, const QStringList& listedPaths);

// Remarks read for the entries from elsewhere (a table, the photos' own descriptions), one per
// entry in list order, none where nothing was read, merged into those the entries have: a read
// remark takes the place of an empty one, and of one the user typed only where `replaceTyped`
// says. What an entry keeps is none in the result, as ImageList::setRemarks takes it.
std::vector<std::optional<QString>> remarksToTake(const ListEntries& entries,
                                                  std::vector<std::optional<QString>> read,
                                                  bool replaceTyped);
// How many of the remarks the user typed a read one would replace with another text.
std::size_t typedRemarksReplaced(const ListEntries& entries,
                                 const std::vector<std::optional<QString>>& read);
