// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of remarks as they lie on a user's disk: a byte that picks the file's extension and the
// width of a page's line, then any bytes as the file. What was read is matched to a list made from
// its own names, broken into the lines a page prints, and must write back as CSV and read again
// unchanged.
#include "fuzzsupport.h"

#include "core/mosaroerror.h"
#include "core/text.h"
#include "imagelist/remarktable.h"
#include "page/remarklines.h"

#include <QDir>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace {

const std::array<QString, 3> EXTENSIONS = {QStringLiteral(".csv"), QStringLiteral(".tsv"),
                                           QStringLiteral(".txt")};

bool isBlank(const RemarkRow& row)
{
    return text::trim(row.name).isEmpty() && text::trim(row.remark).isEmpty();
}

bool holdsNoCarriageReturnOrNul(const QString& cell)
{
    return !cell.contains(u'\r') && !cell.contains(QChar(0));
}

// Every cell quoted, in UTF-16 with its byte order mark, which keeps any text as it is.
QByteArray asCsv(const std::vector<RemarkRow>& rows)
{
    auto quoted = [](QString cell) {
        return u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    QString text;
    for (const RemarkRow& row : rows)
        text += quoted(row.name) + u',' + quoted(row.remark) + QStringLiteral("\r\n");
    return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
}

// Entries for the first rows' names: one at the first name as a path beside the table, two of the
// second's file name in folders of their own, and one named nowhere.
QStringList listFor(const std::vector<RemarkRow>& rows, const QString& folder)
{
    QStringList listed = {QDir(folder).filePath(QStringLiteral("unnamed.jpg"))};
    if (!rows.empty())
        listed.append(QDir(folder).filePath(text::trim(rows[0].name)));
    if (rows.size() > 1) {
        const QString name = text::trim(rows[1].name).section(u'/', -1);
        listed.append(folder + QStringLiteral("/a/") + name);
        listed.append(folder + QStringLiteral("/b/") + name);
    }
    return listed;
}

void checkMatch(const std::vector<RemarkRow>& rows, const QString& folder)
{
    const QStringList listed = listFor(rows, folder);
    const RemarkMatch match = matchRemarks(rows, listed);
    require(match.remarks.size() == std::size_t(listed.size()), "one remark for every entry");
    require(match.unmatchedCount >= 0 && std::size_t(match.unmatchedCount) < rows.size() + 1,
            "no more rows unmatched than there are");
    require(match.unmatchedNames.size() ==
                std::min(match.unmatchedCount, RemarkMatch::SHOWN_UNMATCHED_NAMES),
            "the first unmatched names are kept, up to their limit");
    for (const std::optional<QString>& remark : match.remarks) {
        if (!remark)
            continue;
        const bool fromARow =
            std::any_of(rows.begin(), rows.end(),
                        [&remark](const RemarkRow& row) { return row.remark == *remark; });
        require(fromARow, "every remark given is the remark of a row");
    }
}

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

qint64 displayWidth(const QString& line)
{
    qint64 width = 0;
    for (const char32_t c : line.toUcs4())
        width += c <= 127 ? 1 : 2;
    return width;
}

void checkLines(const std::vector<RemarkRow>& rows, qint64 width)
{
    for (const RemarkRow& row : rows) {
        const RemarkLines wrapped = wrapRemark(row.remark, width, MAX_REMARK_LINES);
        require(wrapped.lines.size() <= MAX_REMARK_LINES, "no more lines than asked for");
        require(!wrapped.cut || wrapped.lines.constLast().endsWith(QStringLiteral("[...]")),
                "a cut remark ends in the mark");
        for (const QString& line : wrapped.lines) {
            require(printable(line), "a line holds no break, tab or character XML cannot hold");
            require(displayWidth(line) <= width || line.toUcs4().size() == 1 ||
                        line.endsWith(QStringLiteral("[...]")),
                    "a line is no wider than its width but for one wide character");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    if (size < 1)
        return 0;
    const QString path =
        scratch.write(QStringLiteral("remarks") + EXTENSIONS[data[0] % 3], data + 1, size - 1);

    std::vector<RemarkRow> rows;
    try {
        rows = readRemarkTable(path);
    } catch (const MosaroError& e) {
        require(e.message().contains(QDir::toNativeSeparators(path)),
                "the message of a table that cannot be read names it");
        require(!e.reason().isEmpty(), "the failure has a reason for the log");
        return 0;
    }
    for (const RemarkRow& row : rows) {
        require(!isBlank(row), "no blank row is given");
        require(holdsNoCarriageReturnOrNul(row.name) && holdsNoCarriageReturnOrNul(row.remark),
                "cells hold line breaks as line feeds and no NUL");
    }
    checkMatch(rows, scratch.path(QStringLiteral("photos")));
    checkLines(rows, 1 + data[0] / 3 % 48);

    const QByteArray copy = asCsv(rows);
    const QString copyPath = scratch.write(QStringLiteral("copy.csv"),
                                           reinterpret_cast<const std::uint8_t*>(copy.constData()),
                                           std::size_t(copy.size()));
    require(readRemarkTable(copyPath) == rows, "the rows written as CSV read the same");
    return 0;
}
