// SPDX-License-Identifier: GPL-3.0-or-later
#include "text.h"

#include <QChar>
#include <QList>
#include <QStringView>

#include <limits>

namespace text {

bool isWhitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// Whitespace is all in the Basic Multilingual Plane, so a UTF-16 unit that is a surrogate is
// never whitespace, and trimming can work unit by unit.
bool isWhitespaceUnit(QChar c)
{
    return !c.isSurrogate() && isWhitespace(c.unicode());
}

qsizetype trimmedEnd(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && isWhitespaceUnit(s.at(end - 1)))
        --end;
    return end;
}

} // namespace

QString trim(const QString& s)
{
    const qsizetype end = trimmedEnd(s);
    qsizetype begin = 0;
    while (begin < end && isWhitespaceUnit(s.at(begin)))
        ++begin;
    return s.mid(begin, end - begin);
}

QString trimEnd(const QString& s)
{
    return s.left(trimmedEnd(s));
}

std::optional<std::int64_t> parseWholeNumber(const QString& s)
{
    const QList<uint> codePoints = trim(s).toUcs4();
    qsizetype i = 0;
    bool negative = false;
    if (i < codePoints.size() && (codePoints[i] == u'+' || codePoints[i] == u'-')) {
        negative = codePoints[i] == u'-';
        ++i;
    }

    // Accumulate as a negative number so that the most negative 64-bit value fits too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool digitBefore = false;
    bool underscoreBefore = false;
    for (; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        if (c == u'_') {
            if (!digitBefore || underscoreBefore)
                return std::nullopt;
            underscoreBefore = true;
            continue;
        }
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return std::nullopt;
        const int digit = QChar::digitValue(c);
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
        digitBefore = true;
        underscoreBefore = false;
    }
    if (!digitBefore || underscoreBefore)
        return std::nullopt;
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace text
