// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mosaroerror.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <utility>

namespace platform {

// What saving under a name does to a file that already has it.
enum class ExistingFile {
    Replace, // the user agreed to overwrite it
    Keep,    // the name was free when chosen; a file that took it since is never replaced
};

// The name was taken by a file that must be kept: choose another one. The file is the name.
class NameTaken : public MosaroError {
public:
    NameTaken(QString reason, QString file)
        : MosaroError({}, std::move(reason), std::move(file))
    {
    }
};

// Saves a file under `path` as a user expects a save to behave, whatever writes its bytes:
// `write` is given a new, empty file beside the final place, may replace it (by renaming its own
// temporary over it), and fills it; the file then takes the name whole, or nothing changes.
//
// Replacing follows symbolic links: the file the link leads to gets the new contents and the
// link stays. A file that cannot be written (read-only, locked) is refused and left untouched,
// and the replacement keeps the permissions of the file it replaces (on Linux also its group
// where the user may set it). With ExistingFile::Keep the final step never replaces anything: a
// name taken in the meantime throws NameTaken.
//
// `proceed`, when given, is asked once the bytes are written, just before they take the name;
// answering false stops the save without a trace and returns false. Every failure throws
// MosaroError with the path and the system's reason, and leaves no temporary file behind.
bool saveFile(const std::filesystem::path& path, ExistingFile existing,
              const std::function<void(const std::filesystem::path& temporary)>& write,
              const std::function<bool()>& proceed = {});

} // namespace platform
