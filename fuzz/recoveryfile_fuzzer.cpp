// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files as the next start finds them: any bytes, a write cut short by a power cut, a
// file of a newer program. What was read is work with absolute paths, and must write back and
// read again unchanged.
#include "fuzzsupport.h"

#include "core/mosaroerror.h"
#include "project/recoveryfile.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    const QString path = scratch.write(QStringLiteral("recovery-1.mosaro"), data, size);

    RecoveredWork work;
    try {
        work = readRecovery(path);
    } catch (const MosaroError& e) {
        require(!e.reason().isEmpty(), "the failure has a reason for the log");
        require(e.file() == path, "the failure names the file");
        const QString aside = setAsideRecovery(path);
        require(!QFile::exists(path), "a file that cannot be read is not offered again");
        require(aside.isEmpty() || QFile::remove(aside), "the file set aside is beside it");
        return 0;
    }
    for (const ListEntry& entry : work.project.entries)
        require(QDir::isAbsolutePath(entry.path) && !entry.path.contains(QChar(0)),
                "every photo has an absolute path");
    require(work.projectFile.isEmpty() || QDir::isAbsolutePath(work.projectFile),
            "the project's file is absolute");

    const QString copy = scratch.path(QStringLiteral("recovery-2.mosaro"));
    {
        RecoveryWriter writer(copy);
        writer.write(work);
        while (writer.writesEnded() == 0)
            std::this_thread::yield();
    }
    require(folderEntries(scratch.path({})).size() == 2, "the write leaves no other file behind");
    require(readRecovery(copy) == work, "work written from what was read reads the same");
    return 0;
}
