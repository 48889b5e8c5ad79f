// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress.h"

#include "console.h"
#include "platform/interruption.h"

namespace {

// "m:ss", or "h:mm:ss" from an hour on.
QString duration(qint64 ms)
{
    // Parts of a second are dropped: 42,900 ms shows as 0:42.
    const qint64 seconds = ms / 1000;
    const auto twoDigits = [](qint64 n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
    // 3725 seconds give 1, 62 % 60 = 2 and 5, so "1:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(twoDigits(seconds / 60 % 60), twoDigits(seconds % 60));
}

} // namespace

QString progressLine(qsizetype done, qsizetype total, qint64 elapsedMs, const QString& path,
                     int columns)
{
    // Assumes the rest goes at the pace so far: 10 of 40 in 20 s leave 20000 * 30 / 10 = 60000 ms,
    // "1:00". Before the first image there is no pace, and dividing by `done` would fail.
    const QString left =
        done > 0 ? duration(elapsedMs * (total - done) / done) : QStringLiteral("-:--");
    const QString counts = QStringLiteral("%1/%2  %3 elapsed  %4 left  ")
                               .arg(done)
                               .arg(total)
                               .arg(duration(elapsedMs), left);
    return counts + elideMiddle(path, columns - displayWidth(counts));
}

ConsoleProgress::ConsoleProgress(Console& console, const Interruption& interruption)
    : console_(console)
    , interruption_(interruption)
{
    // The time shown counts from construction, so create the object just before the generation
    // starts.
    elapsed_.start();
}

bool ConsoleProgress::placing(qsizetype index, qsizetype total, const QString& path)
{
    if (interruption_.requested())
        return false;
    // `index` serves as the count of images already placed.
    console_.status(progressLine(index, total, elapsed_.elapsed(), path, console_.statusColumns()));
    return true;
}

bool ConsoleProgress::saving()
{
    // Leaves the status line as it is.
    return !interruption_.requested();
}
