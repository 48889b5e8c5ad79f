// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of field values as they lie on a user's disk: a byte that picks the file's extension and
// the width of a page's line, then any bytes as the file. What was read is matched to a list made
// from its own names, its remarks broken into the lines a page prints, and it must write back as
// the program exports a table and read again unchanged.
#include "fuzzsupport.h"

#include "core/ledgerfields.h"
#include "core/mosaroerror.h"
#include "core/text.h"
#include "imagelist/fieldtable.h"
#include "page/remarklines.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace {

// Turns one input into a table file, reads it and checks the result against the rules a table must
// keep. The first byte picks the extension and the line width, and the rest is the file's content.
// A table that is refused needs only a proper error; one that is read goes through checks of its
// fields, rows, matching and wrapped remarks, and is then exported and read again. The field and
// row checks come first, because the later steps index each row's values by the position of a
// field.
const std::array<QString, 3> EXTENSIONS = {QStringLiteral(".csv"), QStringLiteral(".tsv"),
                                           QStringLiteral(".txt")};

// Blank means that the name and all values are empty after trimming; a row with a name and no
// values, or the reverse, is not blank.
bool isBlank(const TableRow& row)
{
    return text::trim(row.name).isEmpty() &&
           std::all_of(row.values.cbegin(), row.values.cend(),
                       [](const QString& value) { return text::trim(value).isEmpty(); });
}

bool holdsNoCarriageReturnOrNul(const QString& cell)
{
    return !cell.contains(u'\r') && !cell.contains(QChar(0));
}

// Checks the header's names one by one, in order, against the limits and naming rules for fields.
void checkFields(const FieldTable& table)
{
    require(table.fields.size() <= FieldTable::MAX_FIELDS, "no more fields than a table may name");
    require(table.named || table.fields == QStringList{FIELD_REMARK},
            "a table without a named header gives the remark alone");
    // Holds only the names already passed, so that a field is not compared with itself and a
    // repeated name is caught at its second place.
    QStringList before;
    for (const QString& field : table.fields) {
        require(!fieldNameProblem(field, before) && field == field.trimmed(),
                "every field is a name a field may have, named once");
        require(!isComputedField(field), "no field is one computed for each picture");
        before.append(field);
    }
}

// The entries that the rows would be if each named its photo by path.
ListEntries entriesOf(const FieldTable& table)
{
    ListEntries entries;
    for (const TableRow& row : table.rows) {
        ListEntry entry{row.name, {}, 0, {}};
        // Pairs fields and values by position, which relies on the check that each row has one
        // value for every field.
        for (qsizetype field = 0; field < table.fields.size(); ++field)
            setFieldValue(entry, table.fields.at(field), row.values.at(field));
        entries.append(entry);
    }
    return entries;
}

// Entries for the first rows' names: one at the first name as a path beside the table, two of the
// second's file name in folders of their own, and one named nowhere.
QStringList listFor(const std::vector<TableRow>& rows, const QString& folder)
{
    // This entry is always there, so the list is not empty even for a table without rows.
    QStringList listed = {QDir(folder).filePath(QStringLiteral("unnamed.jpg"))};
    if (!rows.empty())
        listed.append(QDir(folder).filePath(text::trim(rows[0].name)));
    if (rows.size() > 1) {
        // Keeps what follows the last slash: a row named x/y/p.jpg gives a/p.jpg and b/p.jpg, two
        // entries with the same file name in different folders.
        const QString name = text::trim(rows[1].name).section(u'/', -1);
        listed.append(folder + QStringLiteral("/a/") + name);
        listed.append(folder + QStringLiteral("/b/") + name);
    }
    return listed;
}

// Checks what must hold for whichever rows are matched: one result for each entry, counts within
// bounds, and no values that mix several rows.
void checkMatch(const FieldTable& table, const QString& folder)
{
    const std::vector<TableRow>& rows = table.rows;
    const QStringList listed = listFor(rows, folder);
    const FieldMatch match = matchFieldTable(table, listed);
    require(match.values.size() == std::size_t(listed.size()), "one match for every entry");
    // Written as less than the size plus one, which allows every row to be unmatched. The sign is
    // tested first, as the cast would turn a negative count into a huge one.
    require(match.unmatchedCount >= 0 && std::size_t(match.unmatchedCount) < rows.size() + 1,
            "no more rows unmatched than there are");
    require(match.unmatchedNames.size() ==
                std::min(match.unmatchedCount, FieldMatch::SHOWN_UNMATCHED_NAMES),
            "the first unmatched names are kept, up to their limit");
    for (const std::optional<QStringList>& values : match.values) {
        // An entry that no row matched has no values, which is allowed.
        if (!values)
            continue;
        const bool fromARow = std::any_of(rows.begin(), rows.end(), [&values](const TableRow& row) {
            return row.values == *values;
        });
        require(fromARow, "every entry's values are those of a row");
    }
}

// Goes by code points, so that a character beyond 0xFFFF is tested as one and a lone surrogate
// fails. Tab is a valid XML character and is refused separately, as are the Unicode line and
// paragraph separators.
bool printable(const QString& line)
{
    for (const char32_t c : line.toUcs4()) {
        const bool xmlCharacter = c == 0x9 || (c >= 0x20 && c <= 0xD7FF) ||
                                  (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!xmlCharacter || c == u'\t' || c == 0x2028 || c == 0x2029)
            return false;
    }
    return true;
}

// Counts one column for an ASCII character and two for any other, so two Latin letters and one
// kanji are 4 wide.
qint64 displayWidth(const QString& line)
{
    qint64 width = 0;
    for (const char32_t c : line.toUcs4())
        width += c <= 127 ? 1 : 2;
    return width;
}

void checkLines(const FieldTable& table, qint64 width)
{
    const qsizetype remark = table.fields.indexOf(FIELD_REMARK);
    // A table may name its fields without having a remark among them, and then there is nothing to
    // wrap.
    if (remark < 0)
        return;
    for (const TableRow& row : table.rows) {
        const RemarkLines wrapped = wrapRemark(row.values.at(remark), width, MAX_REMARK_LINES);
        require(wrapped.lines.size() <= MAX_REMARK_LINES, "no more lines than asked for");
        require(!wrapped.cut || wrapped.lines.constLast().endsWith(QStringLiteral("[...]")),
                "a cut remark ends in the mark");
        for (const QString& line : wrapped.lines) {
            require(printable(line), "a line holds no break, tab or character XML cannot hold");
            // At a width of 1 a kanji counts 2 and cannot be split, so a line of one character may
            // be too wide. A line that ends in the cut mark is let through as well.
            require(displayWidth(line) <= width || line.toUcs4().size() == 1 ||
                        line.endsWith(QStringLiteral("[...]")),
                    "a line is no wider than its width but for one wide character");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzzer calls this function many times in one process, so the folder is made once and
    // shared by all runs.
    static const ScratchFolder scratch;
    // Without a first byte there is neither an extension nor a width to choose.
    if (size < 1)
        return 0;
    const QString path =
        scratch.write(QStringLiteral("fields") + EXTENSIONS[data[0] % 3], data + 1, size - 1);

    FieldTable table;
    try {
        table = readFieldTable(path);
    } catch (const MosaroError& e) {
        // Refusing a file is a valid outcome for arbitrary bytes, but the message must name the
        // file as the user's system writes paths. Other exceptions are not caught and end the run
        // as a finding.
        require(e.message().contains(QDir::toNativeSeparators(path)),
                "the message of a table that cannot be read names it");
        require(!e.reason().isEmpty(), "the failure has a reason for the log");
        return 0;
    }
    checkFields(table);
    for (const TableRow& row : table.rows) {
        require(!isBlank(row), "no blank row is given");
        require(row.values.size() == table.fields.size(), "a row has a value for every field");
        require(holdsNoCarriageReturnOrNul(row.name) &&
                    std::all_of(row.values.cbegin(), row.values.cend(), holdsNoCarriageReturnOrNul),
                "cells hold line breaks as line feeds and no NUL");
    }
    checkMatch(table, scratch.path(QStringLiteral("photos")));
    // The width runs from 1 to 48. Dividing by 3 first takes out the part that chose the
    // extension: byte 100 gives .tsv, as 100 % 3 is 1, and a width of 1 + 33 = 34.
    checkLines(table, 1 + data[0] / 3 % 48);

    const QByteArray copy = fieldTableBytes(entriesOf(table), table.fields);
    const QString copyPath = scratch.write(QStringLiteral("copy.csv"),
                                           reinterpret_cast<const std::uint8_t*>(copy.constData()),
                                           std::size_t(copy.size()));
    // Outside the try block on purpose of the check: a table the program exported itself must be
    // readable, so a MosaroError here counts as a failure.
    const FieldTable again = readFieldTable(copyPath);
    // Compares fields and rows but not `named`, which is no part of this check.
    require(again.fields == table.fields && again.rows == table.rows,
            "the table written as the program exports it reads the same");
    return 0;
}
