// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/titles.h"

#include "core/paths.h"
#include "page/measures.h"
#include "page/timeformatter.h"

namespace {

const QString FORBIDDEN_CHARACTERS = QStringLiteral("\\/:*?\"<>|");
const QString CAPTION_ELLIPSIS = QStringLiteral("[...]");

QString replaceForbiddenRuns(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const bool forbidden = FORBIDDEN_CHARACTERS.contains(c);
        if (!forbidden)
            result += c;
        else if (!inRun)
            result += QLatin1Char('_');
        inRun = forbidden;
    }
    return result;
}

// The number of UTF-16 units of the code point at `index`; a lone surrogate counts as one.
qsizetype codePointLength(const QString& text, qsizetype index)
{
    const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() &&
                      text[index + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

qint64 codePointCount(const QString& text)
{
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); i += codePointLength(text, i))
        ++count;
    return count;
}

// `text` with each "%{name}" replaced by the field's value, its "%" doubled for the time
// formatting that follows; a "%%" is left to it.
QString expandFields(const QString& text, const FieldLookup& fields)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool fieldStart = text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'{';
        if (!fieldStart) {
            result += text[i];
            if (text[i] == u'%' && i + 1 < text.size())
                result += text[++i];
            continue;
        }
        const qsizetype end = text.indexOf(u'}', i + 2);
        if (end < 0)
            throw TimeFormatError(
                QStringLiteral("the pattern \"%1\" holds \"%{\" without \"}\"").arg(text));
        const QString name = text.mid(i + 2, end - i - 2);
        QString value = fields ? fields(name) : QString();
        result += value.replace(QLatin1Char('%'), QStringLiteral("%%"));
        i = end;
    }
    return result;
}

} // namespace

QString convert_title(const QString& title, const QString& filename, qint64 image_index,
                      const QDateTime& the_time, qint64 char_limit, const FieldLookup& fields)
{
    // Doubled so that the time formatting gives every "%" of the file name back as it was.
    QString nameText = paths::stem(filename);
    nameText.replace(QLatin1Char('%'), QStringLiteral("%%"));

    QString text = title;
    text.replace(QStringLiteral("%F"), nameText);
    text.replace(QStringLiteral("%N"), QString::number(image_index + 1));
    text.replace(QStringLiteral("%n"), QString::number(image_index));
    text = replaceForbiddenRuns(formatTime(expandFields(text, fields), the_time));

    if (char_limit > 0)
        return truncate(text, char_limit - 4, CAPTION_ELLIPSIS);
    return text;
}

QString truncate(const QString& string, qint64 length, const QString& ellipsis)
{
    // The ellipsis is counted by its characters, not by their widths, and the test comes before
    // each character: a text narrower than `length` can still be cut.
    const qint64 ellipsisCount = codePointCount(ellipsis);
    qint64 width = 0;
    for (qsizetype i = 0; i < string.size();) {
        if (width + ellipsisCount >= length)
            return string.left(i) + ellipsis;
        const qsizetype units = codePointLength(string, i);
        width += displayWidth(units == 1 ? char32_t(string[i].unicode())
                                         : QChar::surrogateToUcs4(string[i], string[i + 1]));
        i += units;
    }
    return string;
}
