// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/unicodemap.h"

#include <QList>
#include <QRawFont>
#include <QRegularExpression>

namespace pdf {

namespace {

QList<quint32> glyphsOf(const QRawFont& font, const QString& text)
{
    return font.glyphIndexesForString(text);
}

QString textOf(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

// A CMap's destination string: UTF-16 code units, big-endian, in hexadecimal.
QString hexOf(char32_t character)
{
    QString hex;
    for (const QChar unit : textOf(character))
        hex += QString::number(unit.unicode(), 16).rightJustified(4, u'0').toUpper();
    return hex;
}

// The line of a "bfchar" (one code) or "bfrange" (two codes) section with each single
// character it maps to replaced by what `drawn` gives for it. A range "<from> <to> <first>"
// maps to a run of characters and is kept unless it covers one code.
QString correctedLine(const QString& line, int codes, const DrawnCharacters& drawn)
{
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QList<QRegularExpressionMatch> strings;
    for (auto match = hex.globalMatch(line); match.hasNext();)
        strings.append(match.next());
    const bool run = codes == 2 && !line.contains(u'[') && strings.size() == 3 &&
                     strings[0].captured(1) != strings[1].captured(1);
    if (run)
        return line;
    QString corrected;
    qsizetype at = 0;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QRegularExpressionMatch& m = strings[i];
        corrected += line.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString digits = m.captured(1);
        if (i < codes || digits.size() != 4)
            corrected += m.captured(0);
        else
            corrected += u'<' + hexOf(drawn.drawnFor(char32_t(digits.toUInt(nullptr, 16)))) + u'>';
    }
    return corrected + line.mid(at);
}

} // namespace

void DrawnCharacters::add(const QFont& font, const QString& text)
{
    auto entry = std::find_if(fonts_.begin(), fonts_.end(),
                              [&](const FontCharacters& f) { return f.font == font; });
    if (entry == fonts_.end()) {
        fonts_.push_back({font, {}});
        entry = std::prev(fonts_.end());
    }
    const QRawFont raw = QRawFont::fromFont(font);
    for (const char32_t character : text.toUcs4()) {
        drawn_.insert(character, true);
        const QList<quint32> glyphs = glyphsOf(raw, textOf(character));
        if (glyphs.size() == 1 && glyphs.front() != 0 && !entry->byGlyph.contains(glyphs.front()))
            entry->byGlyph.insert(glyphs.front(), character);
    }
}

char32_t DrawnCharacters::drawnFor(char32_t character) const
{
    if (drawn_.contains(character))
        return character;
    for (const FontCharacters& f : fonts_) {
        const QList<quint32> glyphs = glyphsOf(QRawFont::fromFont(f.font), textOf(character));
        if (glyphs.size() == 1 && glyphs.front() != 0) {
            const auto found = f.byGlyph.constFind(glyphs.front());
            if (found != f.byGlyph.cend())
                return *found;
        }
    }
    return character;
}

QByteArray correctedToUnicode(QByteArrayView cmap, const DrawnCharacters& drawn)
{
    QStringList lines = QString::fromLatin1(cmap).split(u'\n');
    int codes = 0; // in a section: the codes that begin each of its lines
    for (QString& line : lines) {
        if (line.endsWith(QLatin1String("beginbfrange")))
            codes = 2;
        else if (line.endsWith(QLatin1String("beginbfchar")))
            codes = 1;
        else if (line.startsWith(QLatin1String("endbf")))
            codes = 0;
        else if (codes > 0)
            line = correctedLine(line, codes, drawn);
    }
    return lines.join(u'\n').toLatin1();
}

} // namespace pdf
