// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// What each image's EXIF says of its shooting time (DateTimeOriginal as written, or nothing),
// kept per path for as long as the file's size and modification time stay those it had when it
// was read, so that a list sorted or planned again does not open its files again; a file that
// changes is read again. The text is kept rather than a time, since a time depends on the zone
// the program runs in. The file's own times are not kept: reading them is one look at the file,
// as checking a kept value is.
//
// Thread-safe: files are read outside the lock, so several threads read different files at
// once. At most `capacity` paths are kept, the one kept first forgotten first.
class ShootingTimeCache {
public:
    using Reader = std::function<std::optional<QString>(const QString& path)>;

    ShootingTimeCache(Reader read, qsizetype capacity);

    // The DateTimeOriginal text of the file at `path`, read unless it is known for the file as
    // it is now. A file whose size or modification time cannot be read is read every time.
    std::optional<QString> dateTimeOriginal(const QString& path);

    // The one that the image times (imagetime.h) read through, over the EXIF wrapper.
    static ShootingTimeCache& shared();

private:
    struct Entry {
        platform::FileStamp stamp;
        std::optional<QString> text;
    };

    void keep(const QString& path, Entry entry);

    const Reader read_;
    const qsizetype capacity_;
    std::mutex mutex_;
    QHash<QString, Entry> entries_;
    std::deque<QString> keptOrder_; // oldest first
};
