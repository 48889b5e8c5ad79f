// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imageorder.h"

#include "core/failurereport.h"
#include "core/paths.h"
#include "photo/imagetime.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The end of the run of digits that starts at `at`.
qsizetype digitsEnd(const QString& text, qsizetype at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// Two runs of digits by value, however many leading zeros and digits they have.
int compareNumbers(QStringView left, QStringView right)
{
    auto significant = [](QStringView digits) {
        qsizetype zeros = 0;
        while (zeros + 1 < digits.size() && digits[zeros] == u'0')
            ++zeros;
        return digits.mid(zeros);
    };
    const QStringView a = significant(left);
    const QStringView b = significant(right);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int compareNaturally(const QString& left, const QString& right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            const qsizetype leftEnd = digitsEnd(left, i);
            const qsizetype rightEnd = digitsEnd(right, j);
            if (const int order = compareNumbers(QStringView(left).mid(i, leftEnd - i),
                                                 QStringView(right).mid(j, rightEnd - j)))
                return order;
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        const char16_t a = left[i].toCaseFolded().unicode();
        const char16_t b = right[j].toCaseFolded().unicode();
        if (a != b)
            return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < left.size())
        return 1;
    return j < right.size() ? -1 : 0;
}

QStringList sortedByShootingTime(const QStringList& paths)
{
    std::vector<TimeReading> times = readEachTime(paths, TimeSource::Taken);
    std::vector<std::pair<std::optional<QDateTime>, QString>> timed;
    timed.reserve(std::size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        TimeReading& reading = times[std::size_t(i)];
        std::optional<QDateTime> time;
        if (reading.failure)
            // A file whose time cannot be read is sorted last, not a reason to stop.
            logFailure("shooting time not read", reading.failure);
        else if (reading.time.isValid())
            time = std::move(reading.time);
        timed.emplace_back(std::move(time), paths.at(i));
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) {
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first < *b.first;
    });
    QStringList sorted;
    sorted.reserve(paths.size());
    for (auto& entry : timed)
        sorted.append(std::move(entry.second));
    return sorted;
}

QStringList sortedByFileName(const QStringList& paths)
{
    QStringList sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        if (const int order = compareNaturally(paths::baseName(a), paths::baseName(b)))
            return order < 0;
        return a < b;
    });
    return sorted;
}
