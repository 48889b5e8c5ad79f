// SPDX-License-Identifier: GPL-3.0-or-later
// List files as they lie on a user's disk: any bytes, read as lines of paths; what was read must
// write back and read again unchanged.
#include "fuzzsupport.h"

#include "core/text.h"
#include "imagelist/listfile.h"

#include <stdexcept>

namespace {

bool isLine(const QString& line)
{
    return !line.contains(u'\r') && !line.contains(u'\n') && text::trimEnd(line) == line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    const QString path = scratch.write(QStringLiteral("list.txt"), data, size);

    QStringList lines;
    try {
        lines = readListFile(path);
    } catch (const std::runtime_error&) {
        // Bytes that do not decode: the list shows its failure box.
        return 0;
    }
    for (const QString& line : lines)
        require(isLine(line), "a line holds no line end and no whitespace at its end");

    // A U+FEFF that begins the file is its byte order mark to the reader, so a first path that
    // begins with one comes back without it. No path on a real disk does.
    QStringList expected = lines;
    if (!expected.isEmpty() && expected.front().startsWith(QChar(0xFEFF)))
        expected.front().remove(0, 1);

    const QString copy = scratch.path(QStringLiteral("copy.txt"));
    writeListFile(copy, lines);
    require(readListFile(copy) == expected,
            "a list file written from what was read reads the same");
    return 0;
}
