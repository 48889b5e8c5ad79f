// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"
#include "imagelist/imagelistmodel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Tables of values that users keep beside their photos, as a spreadsheet saves them: a file name
// or path in the first column, the photo's values in the others, one photo to a row. A header
// row whose first cell is ファイル名, パス, file or path (Latin words in any letter case) names
// the field that each further column fills, 備考 being the remark; a table without one gives the
// remark in its second column, as tables of remarks always have. Reading a table and matching its
// rows to the list are two steps, so that the rows can be matched again when the list changes and
// the matching is tested without files:
//
//     const FieldTable table = readFieldTable(tablePath);   // throws MosaroError
//     const FieldMatch match = matchFieldTable(table, pathsOf(entries));
//     addFields(fieldsToAdd(table, fields));
//     if (typedValuesReplaced(entries, table.fields, match.values) > 0) ask();
//     list.setValues(valuesToTake(entries, table.fields, match.values, replaceTyped));
//     if (match.unmatchedCount > 0)
//         tell(match.unmatchedCount, match.unmatchedNames);
//
// writeFieldTable writes the list's values as such a table, which reads back the same.

// One row of a table.
struct TableRow {
    // The first cell as written: a file name, or a path.
    QString name;
    // The cells of the table's fields, as written but for line breaks, which are "\n": one for
    // each of FieldTable::fields, empty where the row is shorter.
    QStringList values;

    bool operator==(const TableRow&) const = default;
};

struct FieldTable {
    // The most fields a header may name.
    static constexpr qsizetype MAX_FIELDS = 100;

    // The fields that the columns after the first fill, in the table's order: those its header
    // row names, or 備考 alone when it has none. Columns whose header cell is empty, and those
    // named after a field that is computed for each picture (番号, 日時, タイトル), are left out.
    QStringList fields;
    // Whether a header row named the fields; it is not among the rows then.
    bool named = false;
    // The rows in the file's order, leaving out blank ones (whose first cell and values are all
    // empty or whitespace). In a table without a named header its first row is kept, for
    // matchFieldTable to recognise a header of another kind.
    std::vector<TableRow> rows;

    bool operator==(const FieldTable&) const = default;
};

// The table in the file at `path`.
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
//   and characters that a document cannot hold are kept, for the page to deal with. The names of
//   a header are trimmed.
//
// Throws MosaroError with the message "ファイル「<path>」の読み込みに失敗しました。" (the path with
// the system's separators), as a list file that cannot be read has it, an English reason for the
// log and the path as its file, when the file does not exist, is no regular file, is larger than
// 16 MiB, cannot be read, or is not text: its bytes do not decode, or it holds a NUL character (a
// workbook or a picture chosen by mistake). Throws MosaroError with a message naming the file, the
// column and what is wrong with its name (fieldNameProblem) when a header names a field that
// cannot be one (too long, holding "," or a line break, or named twice), or more than MAX_FIELDS.
FieldTable readFieldTable(const QString& path);

// The values that a table's rows give to the listed photos.
struct FieldMatch {
    // How many names of unmatched rows are kept for a message.
    static constexpr int SHOWN_UNMATCHED_NAMES = 5;

    // For each listed path, in the list's order, the values of the row that names it (one for
    // each of the table's fields); none for the entries that no row names. An empty value is a
    // value too: it clears the field.
    std::vector<std::optional<QStringList>> values;
    // The rows that name no listed photo, no header row counted.
    int unmatchedCount = 0;
    // The first cells of the first SHOWN_UNMATCHED_NAMES of them, trimmed, in the table's order.
    // A row with an empty first cell and values is one of them, its name empty.
    QStringList unmatchedNames;
};

// Matches the table's rows to the photos at `listedPaths` (the list's entries in order; a path
// listed twice is two entries). Leading and trailing whitespace of a row's first cell plays no
// part.
//
// - A row whose first cell is an absolute path gives its values to every entry at that path,
//   compared as the file system compares paths: made absolute and cleaned ("." and ".." resolved,
//   repeated separators joined), no links followed, letter case as platform::fileNameCase() says.
// - Any other row, and an absolute path that no entry has, is matched by its file name (the text
//   after the last "/", "\" or drive colon) to the entries of that file name, in whatever folder:
//   a name that several entries have gives its values to each.
// - A match by path beats a match by name, whatever the order of the rows; among rows that match
//   an entry the same way, the last one wins.
// - In a table without a named header, the first row is taken as a header, and neither matched
//   nor counted, when it names no listed photo ("Photo,Remark" or any other first row that
//   matches nothing).
FieldMatch matchFieldTable(const FieldTable& table, const QStringList& listedPaths);

// The table's fields that `fields` (the list's) does not have yet, in the table's order: the
// fields to add at the end of the list's.
QStringList fieldsToAdd(const FieldTable& table, const QStringList& fields);

// The values to give the entries from those read for them (`read`: one list per entry in list
// order, each holding a value for each of `fields`, none where nothing was read), as
// ImageList::setValues takes them: a read value takes the place of an empty one, and of one the
// user typed only where `replaceTyped` says; values the entries hold already are left out.
std::vector<EntryValue> valuesToTake(const ListEntries& entries, const QStringList& fields,
                                     const std::vector<std::optional<QStringList>>& read,
                                     bool replaceTyped);
// How many entries hold a value that a read one would replace with another text.
std::size_t typedValuesReplaced(const ListEntries& entries, const QStringList& fields,
                                const std::vector<std::optional<QStringList>>& read);

// Remarks read for the entries from elsewhere (the photos' own descriptions), one per entry in
// list order, none where nothing was read, merged into those the entries have: a read remark takes
// the place of an empty one, and of one the user typed only where `replaceTyped` says. What an
// entry keeps is none in the result, as ImageList::setRemarks takes it.
std::vector<std::optional<QString>> remarksToTake(const ListEntries& entries,
                                                  std::vector<std::optional<QString>> read,
                                                  bool replaceTyped);

// The table of the entries' values that a spreadsheet opens and readFieldTable reads back the
// same: CSV in UTF-8 with a byte order mark (as Excel on Japanese Windows opens it), the header row
// ファイル名 and `fields` first, then each entry's path (with the system's separators) and its
// value of each field, in list order. Rows end in CR LF; a cell holding a comma, a double quote or
// a line break is quoted as RFC 4180 has it, its line breaks written as they are held ("\n", as
// spreadsheets keep a break inside a cell).
QByteArray fieldTableBytes(const ListEntries& entries, const QStringList& fields);
// Writes fieldTableBytes to `path`, replacing the file whole: it appears complete or not at all.
// Throws MosaroError (a technical one, its reason naming the file) when it cannot be written; an
// old file then stays as it was.
void writeFieldTable(const QString& path, const ListEntries& entries, const QStringList& fields);
