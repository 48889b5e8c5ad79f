// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace pdf {

// One indirect object as it stands in the file: "N 0 obj ... endobj" and what follows up to the
// next object.
struct FileObject {
    int number = 0;
    QByteArrayView text;

    // The part before "stream", or all of it: the object's dictionary or value.
    QByteArrayView head() const;
};

// A PDF laid out as Qt's PDF writer lays it out: a header, the objects one after another, one
// classic cross-reference table and its trailer; no object streams, no incremental updates.
struct ObjectTable {
    QByteArrayView header;           // everything before the first object
    std::vector<FileObject> objects; // in file order
    int size = 0;                    // the table's entry count: the highest object number + 1
    QByteArrayView trailer;          // the trailer's dictionary, "<<" to ">>"
};

// Reads the objects of `pdf` through its cross-reference table. Throws Error when `pdf` is not
// laid out as above. The views point into `pdf`.
ObjectTable readObjectTable(const QByteArray& pdf);

// Writes `objects` (each a complete "N 0 obj ... endobj\n") after `header`, then a
// cross-reference table of `size` entries and a trailer with `trailer` as its dictionary.
class ObjectTableWriter {
public:
    ObjectTableWriter(int size);
    // Tells where the object `number` begins, at `offset` bytes from the file's start.
    void place(int number, qint64 offset);
    // The table, trailer and end marker, for a table that begins at `offset`.
    QByteArray ending(QByteArrayView trailer, qint64 offset) const;

private:
    std::vector<qint64> offsets_; // -1: a free entry
};

} // namespace pdf
