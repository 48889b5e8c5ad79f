// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/remarktable.h"

#include "core/mosaroerror.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/usermessages.h"
#include "core/wholefile.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace {

// Far more than any table of remarks; a larger file is not one.
constexpr qint64 MAX_TABLE_BYTES = 16 * 1024 * 1024;

MosaroError unreadable(const QString& path, const QString& reason)
{
    return MosaroError(unreadableFileMessage(QDir::toNativeSeparators(path)), reason, path);
}

// Empty when a byte does not decode.
std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    // The error state is known only once decode() has run, so the text is checked afterwards. A
    // decoder is invalid when its encoding name is not supported.
    QString decoded = decoder.decode(bytes);
    if (!decoder.isValid() || decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, where a stateful
    // decoder would wait for the rest of it.
    return decodeStrictly(QStringDecoder(encoding, QStringDecoder::Flag::Stateless), bytes);
}

std::optional<QString> decodeShiftJis(QByteArrayView bytes)
{
    // Through ICU, "Shift_JIS" is code page 932: Microsoft's extensions (①, ㈱, NEC and IBM
    // kanji) decode as Excel wrote them.
    return decodeStrictly(QStringDecoder("Shift_JIS", QStringDecoder::Flag::Stateless), bytes);
}

// The encoding is named even when the text is empty, so that the failure message can say which one
// was tried last.
struct Decoded {
    std::optional<QString> text;
    const char* encoding;
};

Decoded decode(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    // A byte order mark is final: when the rest does not decode as it says, no other encoding is
    // tried. The mark itself is sliced off, or it could end up in the first cell.
    if (view.startsWith("\xEF\xBB\xBF"))
        return {decodeStrictly(QStringConverter::Utf8, view.sliced(3)), "UTF-8"};
    if (view.startsWith("\xFF\xFE"))
        return {decodeStrictly(QStringConverter::Utf16LE, view.sliced(2)), "UTF-16LE"};
    if (view.startsWith("\xFE\xFF"))
        return {decodeStrictly(QStringConverter::Utf16BE, view.sliced(2)), "UTF-16BE"};
    // UTF-8 has to come before Shift_JIS because it is the stricter test: あ in Shift_JIS is 82 A0,
    // which is not valid UTF-8, while UTF-8 bytes often pass as Shift_JIS.
    if (std::optional<QString> utf8 = decodeStrictly(QStringConverter::Utf8, view))
        return {std::move(utf8), "UTF-8"};
    return {decodeShiftJis(view), "Shift_JIS"};
}

QString decodeText(const QString& path, const QByteArray& bytes)
{
    const Decoded decoded = decode(bytes);
    if (!decoded.text)
        throw unreadable(path,
                         QStringLiteral("remark table %1 is not text: it does not decode as %2")
                             .arg(path, QLatin1String(decoded.encoding)));
    // NUL is a valid character in UTF-8, so decoding alone does not stop binary data, nor UTF-16
    // text without a byte order mark.
    if (decoded.text->contains(QChar(0)))
        throw unreadable(path, QStringLiteral("remark table %1 is not text: it holds a NUL "
                                              "character (as %2)")
                                   .arg(path, QLatin1String(decoded.encoding)));
    return *decoded.text;
}

// The position of the quote that closes a quoted cell whose text begins at `from`, "" inside
// standing for a quote; the end of the text when no quote closes it.
qsizetype closingQuote(const QString& text, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text.at(at) != u'"')
            continue;
        // Steps over both quotes of a pair: in a""b" searched from 0, the quotes at 1 and 2 are
        // passed and 4 is returned.
        if (at + 1 < text.size() && text.at(at + 1) == u'"')
            ++at;
        else
            return at;
    }
    return text.size();
}

// Tabs when the first row holds tabs between its cells and no comma: what lies inside a quoted
// cell does not count.
QChar separatorOf(const QString& path, const QString& text)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tsv" || suffix == u"tab")
        return u'\t';
    bool tabs = false;
    bool commas = false;
    bool cellStart = true;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Only the first row is looked at. An empty first line ends the scan with neither
        // separator seen, which gives commas.
        if (c == u'\r' || c == u'\n')
            break;
        // A quote opens a quoted cell only at the start of a cell; elsewhere it is plain text, as
        // in RecordSplitter. A first row of "a,b", a tab and c is therefore separated by tabs.
        if (c == u'"' && cellStart) {
            // Left on the closing quote, which the loop's increment then passes; an unclosed quote
            // gives the end of the text and so ends the scan.
            at = closingQuote(text, at + 1);
            cellStart = false;
            continue;
        }
        tabs = tabs || c == u'\t';
        commas = commas || c == u',';
        cellStart = c == u'\t' || c == u',';
    }
    return tabs && !commas ? u'\t' : u',';
}

// Splits the text into records of cells as RFC 4180 quotes them, more leniently where it
// forbids: text after a closing quote joins its cell, an unclosed quote takes the rest.
class RecordSplitter {
public:
    // The text is held by reference and must outlive the splitter.
    RecordSplitter(const QString& text, QChar separator)
        : text_(text)
        , separator_(separator)
    {
    }

    // Works once per splitter: the records are moved out and the position stays at the end of the
    // text.
    std::vector<QStringList> records()
    {
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_);
            if (c == separator_) {
                endCell();
                ++at_;
            } else if (c == u'\r' || c == u'\n') {
                skipLineEnd();
                // A blank line becomes a record of one empty cell, which readRemarkTable() drops
                // through isBlank().
                endRecord();
            } else if (c == u'"' && cellStart_) {
                ++at_;
                readQuoted();
            } else {
                // Text after a closing quote arrives here as well, since cellStart_ is then false:
                // "ab"c gives abc, and a further quote in that cell is kept as a character.
                cell_.append(c);
                cellStart_ = false;
                ++at_;
            }
        }
        // Text that ends without a line end still ends its last record.
        if (!cellStart_ || !cells_.isEmpty())
            endRecord();
        return std::move(records_);
    }

private:
    void readQuoted()
    {
        // Set even if nothing is read, so that a text ending in an empty quoted cell still gets
        // its last record.
        cellStart_ = false;
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_);
            if (c == u'"') {
                if (at_ + 1 < text_.size() && text_.at(at_ + 1) == u'"') {
                    cell_.append(u'"');
                    at_ += 2;
                    continue;
                }
                ++at_;
                return;
            }
            if (c == u'\r' || c == u'\n') {
                skipLineEnd();
                cell_.append(u'\n');
                continue;
            }
            cell_.append(c);
            ++at_;
        }
    }

    void skipLineEnd()
    {
        // Expects to stand on a CR or LF. CR LF is passed as one line end, or each Windows line
        // would be followed by a blank record.
        if (text_.at(at_) == u'\r' && at_ + 1 < text_.size() && text_.at(at_ + 1) == u'\n')
            ++at_;
        ++at_;
    }

    void endCell()
    {
        cells_.append(std::exchange(cell_, QString()));
        cellStart_ = true;
    }

    void endRecord()
    {
        // The open cell is closed first, so each record has at least one cell, and a row "a," has
        // two, the second empty.
        endCell();
        records_.push_back(std::exchange(cells_, QStringList()));
    }

    const QString& text_;
    const QChar separator_;
    qsizetype at_ = 0;
    QString cell_;
    bool cellStart_ = true;
    QStringList cells_;
    std::vector<QStringList> records_;
};

// A row that neither names a photo nor gives a remark: a blank line, or a row of empty cells.
bool isBlank(const QStringList& cells)
{
    // value() gives an empty string for a cell the row does not have, so short rows need no length
    // check.
    return text::trim(cells.value(0)).isEmpty() && text::trim(cells.value(1)).isEmpty();
}

// Text compared as the file system compares names.
QString comparable(const QString& name, Qt::CaseSensitivity fileNameCase)
{
    return fileNameCase == Qt::CaseInsensitive ? name.toCaseFolded() : name;
}

QString cleanAbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The listed entries found by path and by file name.
class ListedEntries {
public:
    explicit ListedEntries(const QStringList& paths)
        : fileNameCase_(platform::fileNameCase())
    {
        for (int entry = 0; entry < paths.size(); ++entry) {
            // Entries are appended under their key, so a path listed twice, or one file name in
            // two folders, yields all its rows in list order.
            byPath_[comparable(cleanAbsolutePath(paths.at(entry)), fileNameCase_)].append(entry);
            byName_[comparable(paths::baseName(paths.at(entry)), fileNameCase_)].append(entry);
        }
    }

    QList<int> atPath(const QString& path) const
    {
        // A relative path is not resolved against the current directory; matchRemarks() then tries
        // its file name.
        if (!QDir::isAbsolutePath(path))
            return {};
        return byPath_.value(comparable(cleanAbsolutePath(path), fileNameCase_));
    }

    QList<int> named(const QString& path) const
    {
        const QString name = paths::baseName(path);
        // Without this, a cell that ends in a separator or is empty could match a listed path that
        // has no file name either.
        if (name.isEmpty())
            return {};
        return byName_.value(comparable(name, fileNameCase_));
    }

private:
    Qt::CaseSensitivity fileNameCase_;
    QHash<QString, QList<int>> byPath_;
    QHash<QString, QList<int>> byName_;
};

} // namespace

std::vector<RemarkRow> readRemarkTable(const QString& path)
{
    const QString text =
        decodeText(path, readWholeFile(path, MAX_TABLE_BYTES, QStringLiteral("remark table")));
    std::vector<RemarkRow> rows;
    // records() returns its vector by value, so the loop can go on using it after the temporary
    // splitter is gone.
    for (const QStringList& cells : RecordSplitter(text, separatorOf(path, text)).records()) {
        if (isBlank(cells))
            continue;
        rows.push_back({cells.at(0), cells.value(1)});
    }
    return rows;
}

RemarkMatch matchRemarks(const std::vector<RemarkRow>& rows, const QStringList& listedPaths)
{
    const ListedEntries listed(listedPaths);
    RemarkMatch match;
    // Each remark starts out as none, which differs from an empty string: that one clears the
    // entry's remark.
    match.remarks.resize(std::size_t(listedPaths.size()));
    std::vector<bool> matchedByPath(std::size_t(listedPaths.size()), false);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QString name = text::trim(rows[row].name);
        const QList<int> atPath = listed.atPath(name);
        const bool byPath = !atPath.isEmpty();
        const QList<int> entries = byPath ? atPath : listed.named(name);
        if (entries.isEmpty()) {
            // Row 0 is the first row that is not blank when the rows come from readRemarkTable(),
            // so blank lines above a header do no harm.
            if (row == 0)
                continue;
            ++match.unmatchedCount;
            if (match.unmatchedNames.size() < RemarkMatch::SHOWN_UNMATCHED_NAMES)
                match.unmatchedNames.append(name);
            continue;
        }
        for (const int entry : entries) {
            // With C:\p\a.jpg giving X and a later row a.jpg giving Y, the entry at C:\p\a.jpg
            // keeps X while an a.jpg in another folder takes Y. In the opposite order X simply
            // overwrites Y.
            if (!byPath && matchedByPath[std::size_t(entry)])
                continue;
            match.remarks[std::size_t(entry)] = rows[row].remark;
            // Once set, the mark stays, and a later row matching by path may still replace the
            // remark.
            matchedByPath[std::size_t(entry)] = matchedByPath[std::size_t(entry)] || byPath;
        }
    }
    return match;
}

std::vector<std::optional<QString>> remarksToTake(const ListEntries& entries,
                                                  std::vector<std::optional<QString>> read,
                                                  bool replaceTyped)
{
    // Makes the two lists equally long: missing remarks become none and surplus ones are dropped,
    // so entries.at() stays in range.
    read.resize(std::size_t(entries.size()));
    for (std::size_t row = 0; row < read.size(); ++row) {
        const QString& typed = entries.at(qsizetype(row)).remark;
        // A read remark equal to the present one is dropped even with replaceTyped, so the result
        // holds real changes only. For typed A and read B, B remains only with replaceTyped; an
        // empty read string counts as a text and can clear A.
        if (read[row] && (*read[row] == typed || (!typed.isEmpty() && !replaceTyped)))
            read[row].reset();
    }
    return read;
}

std::size_t typedRemarksReplaced(const ListEntries& entries,
                                 const std::vector<std::optional<QString>>& read)
{
    std::size_t replaced = 0;
    for (std::size_t row = 0; row < read.size() && row < std::size_t(entries.size()); ++row) {
        const QString& typed = entries.at(qsizetype(row)).remark;
        // Needs the remarks as read: after remarksToTake() without replaceTyped, those over typed
        // text are gone and the count would be 0. A typed remark that an empty string would clear
        // is counted.
        if (read[row] && !typed.isEmpty() && *read[row] != typed)
            ++replaced;
    }
    return replaced;
}
