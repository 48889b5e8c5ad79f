// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/shootingtimecache.h"

#include "photo/exif.h"

#include <algorithm>

namespace {

// Far more photos than a list holds in practice; a path with its text takes some 300 bytes.
constexpr qsizetype shared_capacity = 1 << 16;

} // namespace

ShootingTimeCache::ShootingTimeCache(Reader read, qsizetype capacity)
    : read_(std::move(read))
    , capacity_(std::max<qsizetype>(capacity, 1))
{
}

ShootingTimeCache& ShootingTimeCache::shared()
{
    static ShootingTimeCache cache(
        [](const QString& path) { return ExifData::read(path).text(ExifData::DateTimeOriginal); },
        shared_capacity);
    return cache;
}

std::optional<QString> ShootingTimeCache::dateTimeOriginal(const QString& path)
{
    // Stamped before it is read: a file that changes while it is read is read again next time.
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
    if (!stamp)
        return read_(path);
    {
        const std::scoped_lock lock(mutex_);
        const auto found = entries_.constFind(path);
        if (found != entries_.cend() && found->stamp == *stamp)
            return found->text;
    }
    Entry entry{*stamp, read_(path)};
    std::optional<QString> text = entry.text;
    keep(path, std::move(entry));
    return text;
}

void ShootingTimeCache::keep(const QString& path, Entry entry)
{
    const std::scoped_lock lock(mutex_);
    const auto found = entries_.find(path);
    if (found != entries_.end()) {
        *found = std::move(entry);
        return;
    }
    if (entries_.size() >= capacity_) {
        entries_.remove(keptOrder_.front());
        keptOrder_.pop_front();
    }
    entries_.insert(path, std::move(entry));
    keptOrder_.push_back(path);
}
