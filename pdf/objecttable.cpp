// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/objecttable.h"

#include "pdf/error.h"

#include <QList>

#include <algorithm>
#include <string>

namespace pdf {

namespace {

// Takes a finished PDF apart into views of its objects, and writes the table and trailer for a
// file laid out anew. Reading starts at the end: the last "startxref" leads to the table, the
// table gives the offsets, and the sorted offsets give each object's extent. A layout that fails a
// check throws through this function, and later slices rely on the earlier checks. The writer
// needs its offsets placed before the ending is asked for.
[[noreturn]] void malformed(const std::string& what)
{
    throw Error("unexpected PDF layout: " + what);
}

// Negative numbers are refused because the results serve as offsets and counts. Text after the
// number, as in "12 x", fails too.
qsizetype parseNumber(QByteArrayView text, const char* what)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        malformed(std::string(what) + " is no number");
    return qsizetype(value);
}

} // namespace

QByteArrayView FileObject::head() const
{
    const qsizetype stream = text.indexOf("stream");
    return stream < 0 ? text : text.first(stream);
}

ObjectTable readObjectTable(const QByteArray& pdf)
{
    const QByteArrayView file(pdf);
    const qsizetype startxref = file.lastIndexOf("startxref");
    if (startxref < 0)
        malformed("no startxref");
    const qsizetype afterKeyword = startxref + qsizetype(sizeof("startxref") - 1);
    const qsizetype eof = file.indexOf("%%EOF", afterKeyword);
    if (eof < 0)
        malformed("no %%EOF");
    const qsizetype xref = parseNumber(file.sliced(afterKeyword, eof - afterKeyword), "startxref");
    // The range test comes first, since slicing beyond the file's end is not allowed.
    if (xref >= startxref || !file.sliced(xref).startsWith("xref"))
        malformed("startxref does not point at a table");
    const qsizetype trailer = file.indexOf("trailer", xref);
    if (trailer < 0 || trailer > startxref)
        malformed("no trailer");

    const QList<QByteArray> lines =
        QByteArray(file.sliced(xref, trailer - xref).data(), trailer - xref).split('\n');
    // "xref", then one section "0 N" and its N entries.
    const QList<QByteArray> section = lines.value(1).simplified().split(' ');
    if (section.size() != 2 || section.at(0) != "0")
        malformed("the table is not one section from object 0");
    ObjectTable table;
    table.size = int(parseNumber(section.at(1), "the table's size"));
    if (lines.size() < table.size + 2)
        malformed("the table is shorter than its size");

    std::vector<std::pair<qsizetype, int>> starts; // offset, object number
    for (int number = 1; number < table.size; ++number) {
        const QList<QByteArray> entry = lines.at(number + 2).simplified().split(' ');
        if (entry.size() != 3)
            malformed("a table entry is not three fields");
        if (entry.at(2) == "f")
            continue;
        const qsizetype offset = parseNumber(entry.at(0), "an object's offset");
        if (offset >= xref)
            malformed("an object lies after the table");
        starts.emplace_back(offset, number);
    }
    if (starts.empty())
        malformed("no objects");
    // The table runs by object number, the file need not. With objects 1, 2 and 3 at 15, 300 and
    // 120, the order becomes 1, 3, 2, and object 1 ends at 120. The last object ends where the
    // table begins.
    std::sort(starts.begin(), starts.end());
    table.header = file.first(starts.front().first);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto [begin, number] = starts[i];
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].first : xref;
        FileObject object{number, file.sliced(begin, end - begin)};
        // This also refuses generations other than 0, and two entries with the same offset, as the
        // first of them gets an empty text.
        if (!object.text.startsWith(QByteArray::number(number) + " 0 obj"))
            malformed("object " + std::to_string(number) + " is not where the table says");
        table.objects.push_back(object);
    }

    const qsizetype open = file.indexOf("<<", trailer);
    // Searched backwards from "startxref", so that a nested dictionary's ">>" does not end the
    // trailer early.
    const qsizetype close = file.lastIndexOf(">>", startxref);
    if (open < 0 || close < open)
        malformed("the trailer has no dictionary");
    table.trailer = file.sliced(open, close + 2 - open);
    return table;
}

// There is at least one entry, for object 0, which heads the list of free entries.
ObjectTableWriter::ObjectTableWriter(int size)
    : offsets_(std::size_t(std::max(size, 1)), -1)
{
}

void ObjectTableWriter::place(int number, qint64 offset)
{
    // Throws std::out_of_range for a number outside the table's size.
    offsets_.at(std::size_t(number)) = offset;
}

QByteArray ObjectTableWriter::ending(QByteArrayView trailer, qint64 offset) const
{
    QByteArray out = "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + '\n';
    out += "0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, as readers find entries by position: offset 1234
    // becomes "0000001234 00000 n", a space and a newline.
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        if (offsets_[number] < 0)
            out += "0000000000 00000 f \n";
        else
            out += QByteArray::number(offsets_[number]).rightJustified(10, '0') + " 00000 n \n";
    }
    // The dictionary goes in as given, so its /Size has to agree with this table already.
    out += "trailer\n" + trailer.toByteArray() + "\nstartxref\n" + QByteArray::number(offset) +
           "\n%%EOF\n";
    return out;
}

} // namespace pdf
