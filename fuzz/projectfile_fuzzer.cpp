// SPDX-License-Identifier: GPL-3.0-or-later
// Project files as they reach the program: any bytes, opened from the command line, a drop or the
// desktop. What was read is a list of absolute paths with turns of one turn at most, and must
// write back, whole, and read again unchanged.
#include "fuzzsupport.h"

#include "core/mosaroerror.h"
#include "project/projectfile.h"

#include <QDir>

namespace {

bool isAbsolutePhoto(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    const QString path = scratch.write(QStringLiteral("project.mosaro"), data, size);

    Project project;
    try {
        project = readProject(path);
    } catch (const MosaroError& e) {
        require(e.message().contains(QDir::toNativeSeparators(path)),
                "the message of a project that cannot be opened names it");
        require(!e.reason().isEmpty(), "the failure has a reason for the log");
        require(e.file() == path, "the failure names the file");
        return 0;
    }
    for (const ListEntry& entry : project.entries) {
        require(isAbsolutePhoto(entry.path), "every photo has an absolute path");
        require(entry.clockwiseTurns >= 0 && entry.clockwiseTurns < 4,
                "turns are brought into one turn");
    }

    const QString copy = scratch.path(QStringLiteral("copy.mosaro"));
    writeProject(copy, project);
    require(folderEntries(scratch.path({})).size() == 2, "the save leaves no other file behind");
    require(readProject(copy) == project, "a project written from what was read reads the same");
    return 0;
}
