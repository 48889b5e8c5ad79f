// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

// The local time of the image at `path` that `source` chooses: the EXIF DateTimeOriginal
// (falling back to the creation time), the file's creation or modification time, or the current
// time. Throws when the file's times are needed and cannot be read. What the EXIF says is kept
// for as long as the file does not change (shootingtimecache.h).
QDateTime imageTime(TimeSource source, const QString& path);

// The times of listed images, in list order, up to the first that cannot be read.
struct ListTimes {
    std::vector<QDateTime> times;
    std::exception_ptr failure; // why the next image's time cannot be read; empty when all were
};

// Both read the files on a few worker threads and give the times in list order.
ListTimes readTimes(const QStringList& paths, TimeSource source);

// The time of an image, or why it cannot be read.
struct TimeReading {
    QDateTime time;
    std::exception_ptr failure;
};

// The time of each listed image.
std::vector<TimeReading> readEachTime(const QStringList& paths, TimeSource source);
