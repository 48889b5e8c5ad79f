// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QHash>
#include <QString>

#include <vector>

namespace pdf {

// The characters drawn in each font, which tell what a glyph stood for where the font gives one
// glyph to several characters: Qt's PDF writer maps each glyph back to the lowest of them, which
// for many ideographs is a Kangxi radical (U+2F06 for 二) and for the space the tab, so that a
// reader's search for the drawn text finds nothing.
class DrawnCharacters {
public:
    void add(const QFont& font, const QString& text);

    // The drawn character that shares its glyph with `character` in one of the fonts, or
    // `character` itself when it was drawn or shares a glyph with nothing drawn.
    char32_t drawnFor(char32_t character) const;

private:
    struct FontCharacters {
        QFont font;
        QHash<quint32, char32_t> byGlyph; // each glyph drawn and the character it was drawn for
    };
    std::vector<FontCharacters> fonts_;
    QHash<char32_t, bool> drawn_;
};

// `cmap`, a ToUnicode CMap as Qt writes it, with each character it maps a glyph to replaced by
// the drawn character that `drawn` gives for it.
QByteArray correctedToUnicode(QByteArrayView cmap, const DrawnCharacters& drawn);

} // namespace pdf
