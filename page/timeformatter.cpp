// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/timeformatter.h"

#include <QDate>
#include <QTime>
#include <array>
#include <stdexcept>

namespace {

// Expands a strftime-style pattern over a date and time, with English names whatever the system's
// locale. The entry function turns away an invalid time, then a Formatter breaks the time into
// plain integers once and walks the pattern, adding to a single result string. Conversions that
// stand for a whole format, such as "%c", send their expansion through the same walk, so its
// pieces land in the right place. An unknown sequence throws out of the walk, so the caller gets
// the whole text or none.
constexpr std::array<const char*, 7> WEEKDAY_NAMES = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The fields of a time as the C library's struct tm holds them.
struct BrokenDownTime {
    // Qt counts weekdays from 1 (Monday) to 7 (Sunday); the remainder by 7 makes Sunday 0 and
    // leaves the others, which fits the order of WEEKDAY_NAMES. Qt's day of the year starts at 1,
    // hence the - 1.
    explicit BrokenDownTime(const QDateTime& time)
        : year(time.date().year())
        , month(time.date().month())
        , day(time.date().day())
        , hour(time.time().hour())
        , minute(time.time().minute())
        , second(time.time().second())
        , weekday(time.date().dayOfWeek() % 7)
        , dayOfYear(time.date().dayOfYear() - 1)
    {
        // The ISO year can differ from the calendar year around New Year: 1 January 2021 lies in
        // week 53 of 2020. Week and year must therefore come from the same call.
        isoWeek = time.date().weekNumber(&isoYear);
    }

    int year;
    int month;     // 1 to 12
    int day;       // 1 to 31
    int hour;      // 0 to 23
    int minute;    // 0 to 59
    int second;    // 0 to 59
    int weekday;   // 0 (Sunday) to 6
    int dayOfYear; // 0 to 365
    int isoYear = 0;
    int isoWeek = 0; // 1 to 53
};

// The width is a minimum: 7 becomes "07" at width 2, while a longer number is written whole.
QString padded(int value, int width, QChar fill = QLatin1Char('0'))
{
    return QStringLiteral("%1").arg(value, width, 10, fill);
}

// C++ division rounds towards zero, but century and two-digit year need rounding down to fit
// together before year 0. For year -1 and divisor 100 the quotient 0 becomes -1, and floorModulo
// gives -1 + 100 = 99. The divisor must be positive.
int floorDivide(int value, int divisor)
{
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int floorModulo(int value, int divisor)
{
    return value - floorDivide(value, divisor) * divisor;
}

// Good for one run: the result is never reset, so a second run would append the text again.
class Formatter {
public:
    Formatter(const QString& pattern, const QDateTime& time)
        : pattern_(pattern)
        , time_(time)
    {
    }

    QString run()
    {
        append(pattern_);
        return result_;
    }

private:
    void append(const QString& pattern)
    {
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != QLatin1Char('%')) {
                result_ += pattern[i];
                continue;
            }
            // Must come before the next character is read, which would lie past the end.
            if (i + 1 == pattern.size())
                reject(QStringLiteral("%"));
            // Stepping over the conversion character keeps it from being read again: "%%d" gives
            // "%d", not a percent sign and the day.
            const QChar conversion = pattern[++i];
            if (!appendConversion(conversion))
                reject(QStringLiteral("%") + conversion);
        }
    }

    [[noreturn]] void reject(const QString& sequence) const
    {
        throw TimeFormatError(QStringLiteral("the time pattern \"%1\" holds \"%2\", no conversion")
                                  .arg(pattern_, sequence));
    }

    // The conversions of the C standard in the "C" locale. Its E and O modifiers ("%Ec", "%Oy")
    // are not offered: in that locale they change nothing, and a user who types them means
    // something that this formatter cannot give.
    bool appendConversion(QChar conversion)
    {
        const BrokenDownTime& t = time_;
        switch (conversion.unicode()) {
        case 'a':
            result_ += QLatin1String(WEEKDAY_NAMES[t.weekday], 3);
            return true;
        case 'A':
            result_ += QLatin1String(WEEKDAY_NAMES[t.weekday]);
            return true;
        case 'b':
        case 'h':
            result_ += QLatin1String(MONTH_NAMES[t.month - 1], 3);
            return true;
        case 'B':
            result_ += QLatin1String(MONTH_NAMES[t.month - 1]);
            return true;
        case 'c':
            // The composite formats hold only simple conversions, so this recursion goes one level
            // deep.
            append(QStringLiteral("%a %b %e %H:%M:%S %Y"));
            return true;
        case 'C':
            result_ += padded(floorDivide(t.year, 100), 2);
            return true;
        case 'd':
            result_ += padded(t.day, 2);
            return true;
        case 'D':
        case 'x':
            append(QStringLiteral("%m/%d/%y"));
            return true;
        case 'e':
            result_ += padded(t.day, 2, QLatin1Char(' '));
            return true;
        case 'F':
            append(QStringLiteral("%Y-%m-%d"));
            return true;
        case 'g':
            // Taken from the ISO year, to go with "%V": 1 January 2021 gives 20 here and 21 for
            // "%y".
            result_ += padded(floorModulo(t.isoYear, 100), 2);
            return true;
        case 'G':
            result_ += QString::number(t.isoYear);
            return true;
        case 'H':
            result_ += padded(t.hour, 2);
            return true;
        case 'I':
            // Maps 0 to 12, 12 to 12 and 13 to 1; a plain remainder by 12 would write midnight and
            // noon as 00.
            result_ += padded((t.hour + 11) % 12 + 1, 2);
            return true;
        case 'j':
            result_ += padded(t.dayOfYear + 1, 3);
            return true;
        case 'm':
            result_ += padded(t.month, 2);
            return true;
        case 'M':
            result_ += padded(t.minute, 2);
            return true;
        case 'n':
            result_ += QLatin1Char('\n');
            return true;
        case 'p':
            result_ += t.hour < 12 ? QLatin1String("AM") : QLatin1String("PM");
            return true;
        case 'r':
            append(QStringLiteral("%I:%M:%S %p"));
            return true;
        case 'R':
            append(QStringLiteral("%H:%M"));
            return true;
        case 'S':
            result_ += padded(t.second, 2);
            return true;
        case 't':
            result_ += QLatin1Char('\t');
            return true;
        case 'T':
        case 'X':
            append(QStringLiteral("%H:%M:%S"));
            return true;
        case 'u':
            result_ += QString::number(t.weekday == 0 ? 7 : t.weekday);
            return true;
        case 'U':
            // Weeks begin on Sunday, and the days before the year's first Sunday are week 0. In
            // 2021, Friday 1 January gives (0 + 7 - 5) / 7 = 0 and Sunday 3 January gives (2 + 7 -
            // 0) / 7 = 1.
            result_ += padded((t.dayOfYear + 7 - t.weekday) / 7, 2);
            return true;
        case 'V':
            result_ += padded(t.isoWeek, 2);
            return true;
        case 'w':
            result_ += QString::number(t.weekday);
            return true;
        case 'W':
            // As for "%U" with weeks from Monday: (weekday + 6) % 7 makes Monday 0 and Sunday 6.
            // Sunday 1 January 2023 gives (0 + 7 - 6) / 7 = 0, the Monday after it (1 + 7 - 0) / 7
            // = 1.
            result_ += padded((t.dayOfYear + 7 - (t.weekday + 6) % 7) / 7, 2);
            return true;
        case 'y':
            result_ += padded(floorModulo(t.year, 100), 2);
            return true;
        case 'Y':
            result_ += QString::number(t.year);
            return true;
        case 'z': // The time carries no zone, so there is nothing to write.
        case 'Z':
            return true;
        case '%':
            result_ += QLatin1Char('%');
            return true;
        default:
            return false;
        }
    }

    // A reference, so the caller's pattern must outlive the formatter. It stays the full pattern
    // while a composite format is expanded, and error messages quote it.
    const QString& pattern_;
    const BrokenDownTime time_;
    QString result_;
};

} // namespace

QString formatTime(const QString& pattern, const QDateTime& time)
{
    // An invalid date has month 0, which would index MONTH_NAMES before its start.
    if (!time.isValid())
        throw std::invalid_argument("cannot format an invalid time");
    return Formatter(pattern, time).run();
}
