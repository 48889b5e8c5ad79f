// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/remarklines.h"

#include "core/text.h"
#include "page/measures.h"

#include <algorithm>

namespace {

const QString CUT_MARK = QStringLiteral("[...]");

qint64 widthOf(char32_t c, CharacterWidth measure)
{
    // Every width in this code is taken through here, so one call never mixes the units of
    // `measure` with those of displayWidth.
    return measure ? measure(c) : displayWidth(c);
}

qint64 widthOf(const std::u32string& text, CharacterWidth measure)
{
    qint64 width = 0;
    for (const char32_t c : text)
        width += widthOf(c, measure);
    return width;
}

bool xmlCanHold(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code points of `remark` that a page can print, split at its line breaks. A lone surrogate
// is no character and goes too.
std::vector<std::u32string> paragraphsOf(const QString& remark)
{
    // Starts with one paragraph so that back() is valid from the first character on; for an empty
    // remark the trimming at the end removes it again.
    std::vector<std::u32string> paragraphs(1);
    for (qsizetype i = 0; i < remark.size(); ++i) {
        char32_t c = remark[i].unicode();
        // A proper pair is joined into one code point and its second half skipped. A surrogate
        // left alone stays in `c` and is dropped by xmlCanHold.
        if (QChar::isHighSurrogate(c) && i + 1 < remark.size() && remark[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(remark[i], remark[i + 1]);
            ++i;
        }
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
            // CR LF counts as one break: "a", CR, LF, "b" gives two paragraphs, not three with an
            // empty one between.
            if (c == u'\r' && i + 1 < remark.size() && remark[i + 1] == u'\n')
                ++i;
            paragraphs.emplace_back();
        } else if (c == u'\t') {
            paragraphs.back() += U' ';
        } else if (xmlCanHold(c)) {
            paragraphs.back() += c;
        }
    }
    // What ends the remark unseen would only take room.
    while (!paragraphs.empty() &&
           std::all_of(paragraphs.back().cbegin(), paragraphs.back().cend(), text::isWhitespace))
        paragraphs.pop_back();
    // Empty paragraphs before the last printing one remain, and each becomes an empty line.
    return paragraphs;
}

QString toQString(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// Breaks one paragraph into lines of at most `width`; stops once `enough` lines are made.
void breakParagraph(const std::u32string& text, qint64 width, qsizetype enough, QStringList& lines,
                    CharacterWidth measure)
{
    std::u32string line;
    qint64 lineWidth = 0;
    for (const char32_t c : text) {
        if (lines.size() >= enough)
            return;
        // An empty line takes any character, even one wider than `width`; without that, a narrow
        // width would produce empty lines and never place the character.
        if (line.empty() || lineWidth + widthOf(c, measure) <= width) {
            line += c;
            lineWidth += widthOf(c, measure);
            continue;
        }
        if (c == U' ') {
            // The space at the break goes.
            lines.append(toQString(line));
            line.clear();
            lineWidth = 0;
            continue;
        }
        const std::size_t space = line.find_last_of(U' ');
        // With a width of 5, "ab cde" overflows at "e": "ab" becomes a line, "cd" is carried over
        // and "e" joins it. A space at position 0 does not count, since breaking there would yield
        // an empty line.
        if (space != std::u32string::npos && space > 0) {
            lines.append(toQString(line.substr(0, space)));
            line.erase(0, space + 1);
        } else {
            lines.append(toQString(line));
            line.clear();
        }
        line += c;
        // Measured again because the line may now begin with characters carried over from the one
        // before.
        lineWidth = widthOf(line, measure);
    }
    // Holds the rest of the paragraph, and is also what turns an empty paragraph into an empty
    // line.
    if (lines.size() < enough)
        lines.append(toQString(line));
}

} // namespace

QString withCutMark(const QString& line, qint64 width, CharacterWidth measure)
{
    std::u32string kept = line.toStdU32String();
    qint64 keptWidth = widthOf(kept, measure);
    const qint64 markWidth = widthOf(CUT_MARK.toStdU32String(), measure);
    // By display width the mark takes 5, so within a width of 10 "abcdefgh" is shortened to
    // "abcde[...]". Where the mark alone is wider than `width`, the text goes entirely and the
    // mark is returned all the same.
    while (!kept.empty() && keptWidth + markWidth > width) {
        keptWidth -= widthOf(kept.back(), measure);
        kept.pop_back();
    }
    return toQString(kept) + CUT_MARK;
}

RemarkLines wrapRemark(const QString& remark, qint64 width, qsizetype maxLines,
                       CharacterWidth measure)
{
    RemarkLines wrapped;
    // Also guards the cut below, which needs a last line to put the mark on.
    if (maxLines < 1)
        return wrapped;
    // One line more than asked for tells whether anything is left over.
    const qsizetype enough = maxLines + 1;
    for (const std::u32string& paragraph : paragraphsOf(remark)) {
        if (wrapped.lines.size() >= enough)
            break;
        breakParagraph(paragraph, width, enough, wrapped.lines, measure);
    }
    // The extra line serves only as a sign of leftover text. It is dropped, and the mark goes on
    // the last line that stays.
    if (wrapped.lines.size() > maxLines) {
        wrapped.lines.resize(maxLines);
        wrapped.lines.back() = withCutMark(wrapped.lines.back(), width, measure);
        wrapped.cut = true;
    }
    return wrapped;
}

qsizetype remarkRoom(const QStringList& remarks, qint64 width)
{
    qsizetype room = 0;
    for (const QString& remark : remarks) {
        room = std::max(room, wrapRemark(remark, width, MAX_REMARK_LINES).lines.size());
        // wrapRemark returns no more lines than this, so the remaining remarks cannot raise the
        // result.
        if (room == MAX_REMARK_LINES)
            break;
    }
    return room;
}
