// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Decides by fixed ranges of code points; U+303F lies inside the second range but counts as one
// column.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

int width(char32_t c)
{
    return isWide(c) ? 2 : 1;
}

// The longest start of `text` that takes at most `columns`.
std::u32string head(std::u32string_view text, int columns)
{
    // A character that would pass the limit is left out whole, so the result can fall short: two
    // wide characters in 3 columns keep one and take 2.
    std::size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        columns -= width(text[kept]);
        if (columns < 0)
            break;
    }
    return std::u32string(text.substr(0, kept));
}

} // namespace

int displayWidth(const QString& text)
{
    // Counts by code point rather than by QChar, so a character stored as a surrogate pair is
    // measured once.
    int columns = 0;
    for (const char32_t c : text.toStdU32String())
        columns += width(c);
    return columns;
}

QString elideMiddle(const QString& text, int columns)
{
    if (displayWidth(text) <= columns)
        return text;
    const QString dots = QStringLiteral("...");
    const int room = columns - int(dots.size());
    // With no room for any text, the dots themselves are cut: 2 columns give "..", and 0 or fewer
    // give an empty string.
    if (room <= 0)
        return dots.left(qMax(columns, 0));
    const std::u32string all = text.toStdU32String();
    // The start gets the odd column: 10 columns leave 7 beside the dots, 4 for the start and 3 for
    // the end.
    const std::u32string start = head(all, room - room / 2);
    // The text goes in reversed so that head() measures from its last character; the kept part is
    // then turned round again.
    std::u32string end = head(std::u32string(all.rbegin(), all.rend()), room / 2);
    std::reverse(end.begin(), end.end());
    return QString::fromStdU32String(start) + dots + QString::fromStdU32String(end);
}

Console::Console(std::optional<int> columns)
    : columns_(columns)
{
}

Console::~Console()
{
    clearStatus();
}

void Console::message(const QString& line)
{
    clearStatus();
    write(line + u'\n');
}

void Console::status(const QString& line)
{
    if (!columns_)
        return;
    const QString shown = elideMiddle(line, statusColumns());
    const int shownWidth = displayWidth(shown);
    // Spaces wipe what the longer status before it left behind.
    write(u'\r' + shown + QString(qMax(statusWidth_ - shownWidth, 0), u' '));
    // The padding is not counted, since those columns are already blank: a status of 12 after one
    // of 20 writes 8 spaces and records 12.
    statusWidth_ = shownWidth;
}

void Console::clearStatus()
{
    // Off a terminal status() leaves this width at 0, so neither a message nor the destructor
    // writes any wiping there.
    if (statusWidth_ == 0)
        return;
    write(u'\r' + QString(statusWidth_, u' ') + u'\r');
    statusWidth_ = 0;
}

int Console::statusColumns() const
{
    // The last column stays free: writing into it makes some terminals wrap at once.
    return columns_ ? qMax(*columns_ - 1, 0) : 0;
}

void Console::write(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}
