// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagetime.h"

#include "core/mosaroerror.h"
#include "photo/exif.h"
#include "platform/platform.h"

#include <QFileInfo>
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
    std::optional<QString> text = ExifData::read(path).text(ExifData::DateTimeOriginal);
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
    for (const QString& path : paths) {
        try {
            result.times.push_back(imageTime(source, path));
        } catch (...) {
            result.failure = std::current_exception();
            break;
        }
    }
    return result;
}
