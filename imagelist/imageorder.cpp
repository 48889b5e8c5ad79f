// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imageorder.h"

#include "core/failurereport.h"
#include "core/paths.h"
#include "photo/imagetime.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Sorts paths by shooting time or by file name, both in the same way: a vector of the positions 0
// to n-1 is sorted stably by what each position stands for. Item k of the result is the old
// position of the path that comes k-th. The functions that return paths pass this vector through
// inOrder, so both forms agree. compareNaturally supplies the name order by walking two texts side
// by side and leaving runs of digits to compareNumbers.
bool isDigit(QChar c)
{
    // Only ASCII digits count, unlike with QChar::isDigit, so full-width digits compare as
    // ordinary characters.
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
        // Stops before the last digit, so "000" becomes "0" and not an empty run.
        while (zeros + 1 < digits.size() && digits[zeros] == u'0')
            ++zeros;
        return digits.mid(zeros);
    };
    const QStringView a = significant(left);
    const QStringView b = significant(right);
    // Without leading zeros the longer run is the larger number, and runs of equal length compare
    // digit by digit. Nothing is converted to an integer, so no run is too long: "007" against
    // "12" is "7" against "12", which is less.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

QStringList inOrder(const QStringList& paths, const std::vector<int>& order)
{
    QStringList sorted;
    sorted.reserve(paths.size());
    // An order of 2, 0, 1 turns a, b, c into c, a, b.
    for (const int position : order)
        sorted.append(paths.at(position));
    return sorted;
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
            // Runs of equal value can differ in length, as "007" and "7" do, so each side moves to
            // its own end.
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
    // All compared so far was equal, so the text with something left goes after the one that has
    // ended.
    if (i < left.size())
        return 1;
    return j < right.size() ? -1 : 0;
}

std::vector<int> shootingTimeOrder(const QStringList& paths)
{
    std::vector<TimeReading> times = readEachTime(paths, TimeSource::Taken);
    std::vector<std::optional<QDateTime>> taken;
    taken.reserve(std::size_t(paths.size()));
    for (TimeReading& reading : times) {
        std::optional<QDateTime> time;
        if (reading.failure)
            // A file whose time cannot be read is sorted last, not a reason to stop.
            logFailure("shooting time not read", reading.failure);
        else if (reading.time.isValid())
            time = std::move(reading.time);
        // An empty time is pushed as well, so that taken[i] still belongs to reading i.
        taken.push_back(std::move(time));
    }
    std::vector<int> order(taken.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const std::optional<QDateTime>& a = taken[std::size_t(left)];
        const std::optional<QDateTime>& b = taken[std::size_t(right)];
        // A path with a time goes before one without. Two without count as equal, as a strict weak
        // ordering requires, and the stable sort leaves them in their given order.
        if (!a || !b)
            return a.has_value() && !b.has_value();
        return *a < *b;
    });
    return order;
}

QStringList sortedByShootingTime(const QStringList& paths)
{
    return inOrder(paths, shootingTimeOrder(paths));
}

std::vector<int> fileNameOrder(const QStringList& paths)
{
    std::vector<int> order(std::size_t(paths.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const QString& a = paths.at(left);
        const QString& b = paths.at(right);
        if (const int byName = compareNaturally(paths::baseName(a), paths::baseName(b)))
            return byName < 0;
        // Names such as "IMG_01" and "img_1" compare as equal above, so the plain comparison of
        // the paths settles them.
        return a < b;
    });
    return order;
}

QStringList sortedByFileName(const QStringList& paths)
{
    return inOrder(paths, fileNameOrder(paths));
}
