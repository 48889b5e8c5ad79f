// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A remark as a page prints it: lines broken here, explicitly, rather than by whoever draws them,
// so that a word processor, the PDF and the preview break the very same lines. The lines are
// measured by display width as captions are cut (see displayWidth in measures.h),
// which keeps a line inside the caption's width in the template's font.

// The most lines a remark takes under its picture in the grid; what is left over is cut.
inline constexpr qsizetype MAX_REMARK_LINES = 3;

// How wide a character is in a line.
using CharacterWidth = qint64 (*)(char32_t c);

struct RemarkLines {
    QStringList lines; // at most the lines asked for; none for a remark that prints nothing
    bool cut = false;  // whether text was left over, in which case the last line ends in "[...]"
};

// `remark` in lines of at most `width` (display width), `maxLines` at most:
// - characters that XML cannot hold are dropped, and a tab becomes a space (its width depends on
//   who draws it);
// - each line break (LF, CR LF, CR, U+2028, U+2029) ends a line; the lines at the end that are
//   empty or whitespace print nothing and make none, so a remark of whitespace has no lines;
// - a line that would grow beyond `width` breaks after its last space, which goes, and where it
//   holds none before the character that does not fit; a line holds at least one character.
// When text is left over, the last line is shortened until "[...]" fits after it. `measure`
// gives the characters' widths in the units of `width`; displayWidth without it.
RemarkLines wrapRemark(const QString& remark, qint64 width, qsizetype maxLines,
                       CharacterWidth measure = nullptr);

// `line` shortened until "[...]" fits after it within `width`, with it.
QString withCutMark(const QString& line, qint64 width, CharacterWidth measure = nullptr);

// The lines that every row reserves for `remarks`: as many as the longest of them needs in lines
// of `width`, MAX_REMARK_LINES at most; 0 when none prints anything.
qsizetype remarkRoom(const QStringList& remarks, qint64 width);
