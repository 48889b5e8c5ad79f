// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagetime.h"

#include "core/mosaroerror.h"
#include "core/orderedworkers.h"
#include "photo/shootingtimecache.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

// Exactly `count` ASCII digits at `index`.
std::optional<int> digitsAt(const QString& text, qsizetype index, qsizetype count)
{
    if (index + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = index; i < index + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// An ISO 8601 date "YYYY-MM-DD", one separating character of any kind, and a time "HH:MM" or
// "HH:MM:SS", as a local time.
std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    const bool withSeconds = text.size() == 19;
    if (text.size() != 16 && !withSeconds)
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = withSeconds ? digitsAt(text, 17, 2) : std::optional<int>(0);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != u'-' ||
        text[7] != u'-' || text[13] != u':' || (withSeconds && text[16] != u':'))
        return std::nullopt;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    // Checked apart, since QDateTime would take an invalid time for midnight.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime result(date, time, Qt::LocalTime);
    if (!result.isValid()) {
        // The clocks skipped this time when they went forward, yet it is what the camera wrote:
        // keep its fields, at the offset in force the day before, since times are only shown.
        const int offset = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
        result = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    if (!result.isValid())
        return std::nullopt;
    return result;
}

// EXIF writes "YYYY:MM:DD HH:MM:SS"; its first two colons become the dashes of an ISO date.
std::optional<QDateTime> dateTimeOriginal(const QString& path)
{
    std::optional<QString> text = ShootingTimeCache::shared().dateTimeOriginal(path);
    if (!text)
        return std::nullopt;
    for (int replaced = 0; replaced < 2; ++replaced) {
        const qsizetype colon = text->indexOf(QLatin1Char(':'));
        if (colon < 0)
            break;
        (*text)[colon] = QLatin1Char('-');
    }
    return parseIsoDateTime(*text);
}

QDateTime lastModified(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (!modified.isValid())
        throw MosaroError::technical(
            QStringLiteral("cannot read the modification time of %1").arg(path), path);
    return modified.toLocalTime();
}

// Reading a file's times is mostly waiting for the disk, so a few more threads than cores keep
// it busy; the current time is no file's and is taken in list order on the caller's thread.
int readingThreads(qsizetype count, TimeSource source)
{
    if (source == TimeSource::Now || count < 2)
        return 1;
    return int(std::min<qsizetype>(count, 2 * std::max(QThread::idealThreadCount(), 1)));
}

// Times known already take a look at the file each; handed from thread to thread one by one,
// they would wait on one another more than they work.
constexpr qsizetype times_per_task = 64;

TimeReading readTime(TimeSource source, const QString& path)
{
    TimeReading outcome;
    try {
        outcome.time = imageTime(source, path);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

// Reads the times of `paths` on worker threads, a bounded number ahead of the one taken, and
// hands each to `take` in list order for as long as it answers true.
template <typename Take> void readInOrder(const QStringList& paths, TimeSource source, Take take)
{
    const qsizetype tasks = (paths.size() + times_per_task - 1) / times_per_task;
    OrderedWorkers<std::vector<TimeReading>> workers(
        tasks, readingThreads(tasks, source), [&](qsizetype task, std::monostate&) {
            std::vector<TimeReading> outcomes;
            const qsizetype end = std::min(paths.size(), (task + 1) * times_per_task);
            for (qsizetype index = task * times_per_task; index < end; ++index)
                outcomes.push_back(readTime(source, paths.at(index)));
            return outcomes;
        });
    for (qsizetype task = 0; task < tasks; ++task)
        for (TimeReading& outcome : workers.take())
            if (!take(std::move(outcome)))
                return;
}

} // namespace

QDateTime imageTime(TimeSource source, const QString& path)
{
    switch (source) {
    case TimeSource::Taken:
        if (const auto taken = dateTimeOriginal(path))
            return *taken;
        return platform::fileCreationTime(path);
    case TimeSource::Created:
        return platform::fileCreationTime(path);
    case TimeSource::Modified:
        return lastModified(path);
    case TimeSource::Now:
        break;
    }
    return QDateTime::currentDateTime();
}

ListTimes readTimes(const QStringList& paths, TimeSource source)
{
    ListTimes result;
    result.times.reserve(std::size_t(paths.size()));
    readInOrder(paths, source, [&](TimeReading outcome) {
        if (outcome.failure) {
            result.failure = outcome.failure;
            return false;
        }
        result.times.push_back(std::move(outcome.time));
        return true;
    });
    return result;
}

std::vector<TimeReading> readEachTime(const QStringList& paths, TimeSource source)
{
    std::vector<TimeReading> times;
    times.reserve(std::size_t(paths.size()));
    readInOrder(paths, source, [&](TimeReading outcome) {
        times.push_back(std::move(outcome));
        return true;
    });
    return times;
}
