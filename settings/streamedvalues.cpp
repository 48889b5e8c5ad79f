// SPDX-License-Identifier: GPL-3.0-or-later
#include "streamedvalues.h"

#include <QByteArray>
#include <array>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octalDigit(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

char namedEscape(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// The text with escapes and quotes undone as QSettings undoes them, as far as ASCII goes: a
// character escaped beyond ASCII becomes one non-ASCII byte, which is all that matters when
// looking for ASCII words. Separators and spaces stay, so each value still starts after "=" or
// ",".
QByteArray unescaped(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size());
    const auto appendUnit = [&result](unsigned unit) {
        result += unit < 0x80 ? char(unit) : char(0x80);
    };
    // A numeric escape reads every digit that follows, in 16 bits, as QSettings does.
    const auto readNumber = [&text](qsizetype& i, int (*digit)(char), int shift) {
        unsigned value = 0;
        for (; i < text.size() && digit(text[i]) != -1; ++i)
            value = ((value << shift) + unsigned(digit(text[i]))) & 0xFFFF;
        return value;
    };

    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '"')
            continue;
        if (c != '\\') {
            result += c;
            continue;
        }
        if (i == text.size())
            break;
        const char escaped = text[i++];
        if (const char named = namedEscape(escaped)) {
            result += named;
        } else if (escaped == 'x') {
            if (i < text.size() && hexDigit(text[i]) != -1)
                appendUnit(readNumber(i, hexDigit, 4));
        } else if (octalDigit(escaped) != -1) {
            --i;
            appendUnit(readNumber(i, octalDigit, 3));
        } else if ((escaped == '\n' || escaped == '\r') && i < text.size() &&
                   (text[i] == '\n' || text[i] == '\r') && text[i] != escaped) {
            ++i; // a line continued across CR LF or LF CR
        }
        // Any other escaped character is dropped.
    }
    return result;
}

} // namespace

bool holdsStreamedValue(QByteArrayView iniText)
{
    const QByteArray text = unescaped(iniText);
    for (const QByteArrayView prefix : std::array<QByteArrayView, 2>{"@Variant(", "@DateTime("}) {
        for (qsizetype at = text.indexOf(prefix); at != -1; at = text.indexOf(prefix, at + 1))
            if (at == 0 || text[at - 1] != '@')
                return true;
    }
    return false;
}
