// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/writer.h"

#include "pdf/error.h"
#include "pdf/imagexobject.h"
#include "pdf/objecttable.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QSaveFile>

namespace pdf {

namespace {

// Fine enough that no position Qt rounds to its device units moves by a visible amount.
constexpr int RESOLUTION = 1200;

// Fixed notation with four decimals keeps exponents out of the number, as PDF syntax has none. A
// page 210 mm wide is 595.27559 points and gives "595.2756".
QByteArray pointText(double points)
{
    return QByteArray::number(points, 'f', 4);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Writes everything or reports the device's error.
void put(QSaveFile& out, QByteArrayView data, qint64& offset)
{
    if (out.write(data.data(), data.size()) != data.size())
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(native(out.fileName()), out.errorString())
                        .toStdString(),
                    out.fileName());
    // Moved on only after a complete write, so it stays the position in the new file of whatever
    // is written next; save() hands it to the cross-reference table.
    offset += data.size();
}

// save() pairs each object accepted here with the next entry of drawn_, so accepting one object
// too many or too few would shift every picture after it.
bool isImage(const FileObject& object)
{
    return object.head().contains("/Subtype /Image");
}

bool isToUnicode(const FileObject& object)
{
    // The CMap's opening words can be read only where the stream is plain. One with a filter is
    // refused, since streamData() decodes nothing and withStream() writes no /Filter.
    return object.text.contains("/CIDInit /ProcSet findresource") &&
           !object.head().contains("/Filter");
}

// The object with its stream replaced by `data`.
QByteArray withStream(const FileObject& object, const QByteArray& data)
{
    // The new dictionary holds /Length alone, counted over `data` without the line end put before
    // "endstream".
    return QByteArray::number(object.number) + " 0 obj\n<< /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// The data of the object's stream, as Qt writes it: after "stream" and its line end, up to the
// line end before "endstream".
QByteArrayView streamData(const FileObject& object)
{
    // "stream\n" has seven characters, so a missing keyword (-1) gives 6 and fails the test below.
    // The last "endstream" is taken, so that the same word within the data does not cut it short.
    const qsizetype begin = object.text.indexOf("stream\n") + 7;
    const qsizetype end = object.text.lastIndexOf("endstream");
    if (begin < 7 || end < begin)
        throw Error("unexpected PDF layout: a stream without its keywords");
    // One line end is dropped: "abc\n" gives "abc". For an empty stream the character before `end`
    // is the line end of "stream" itself, so `end > begin` keeps it from being chopped off
    // nothing.
    return object.text.sliced(begin, end - begin)
        .chopped(end > begin && object.text.at(end - 1) == '\n' ? 1 : 0);
}

bool isPage(const FileObject& object)
{
    // The lookahead refuses "/Type /Pages", the nodes of the page tree, and `\s*` also takes
    // "/Type/Page".
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?!s))"));
    return QString::fromLatin1(object.head()).contains(page);
}

} // namespace

Writer::Writer(QSizeF pageSize, const QString& title)
    : qtOutput_(QDir(QDir::tempPath()).filePath(QStringLiteral("mosaro-pdf-XXXXXX")))
    , writer_(&qtOutput_)
    , spool_(QDir(QDir::tempPath()).filePath(QStringLiteral("mosaro-pdf-XXXXXX")))
{
    // QPageSize takes the upright size and the orientation turns it: 420 × 297 mm becomes 297 ×
    // 420 with Landscape. A square page counts as portrait.
    const bool landscape = pageSize.width() > pageSize.height();
    const QSizeF portrait = landscape ? pageSize.transposed() : pageSize;
    const QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, {}, QPageSize::ExactMatch),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    if (!qtOutput_.open())
        throw Error(QStringLiteral("Cannot create a temporary file in %1: %2")
                        .arg(native(QDir::tempPath()), qtOutput_.errorString())
                        .toStdString(),
                    QDir::tempPath());
    writer_.setResolution(RESOLUTION);
    if (!writer_.setPageLayout(layout))
        throw Error("Qt's PDF writer takes no page of this size");
    writer_.setTitle(title);
    writer_.setCreator(QStringLiteral("Mosaro"));
    if (!spool_.open())
        throw Error(QStringLiteral("Cannot create a spool file in %1: %2")
                        .arg(native(QDir::tempPath()), spool_.errorString())
                        .toStdString(),
                    QDir::tempPath());
    // This also begins the first page, so newPage() is needed only from the second on. The
    // resolution and layout are set before it because the first page already uses them.
    if (!painter_.begin(&writer_))
        throw Error("Qt's PDF writer cannot be drawn on");

    // Qt places the page's top at its height rounded to whole points; the exact page is that
    // much lower, and everything drawn moves down with it.
    const QSizeF exact = pageSize * (72 / 25.4);
    const QRectF rounded = layout.fullRectPoints();
    exactMediaBox_ =
        "/MediaBox [0 0 " + pointText(exact.width()) + ' ' + pointText(exact.height()) + ']';
    // For a page 297 mm high the exact height is 841.8898 points and the rounded one 842, so the
    // drawing moves down by 0.1102 / 72 * 1200, about 1.8 device units.
    painter_.translate(0, (rounded.height() - exact.height()) / 72.0 * RESOLUTION);
}

Writer::~Writer()
{
    // Still active only when the document is dropped without a finished save().
    if (painter_.isActive())
        painter_.end();
}

int Writer::resolution() const
{
    return RESOLUTION;
}

void Writer::newPage()
{
    // The transform carries the constructor's shift along with anything the caller added; setting
    // it again lets the new page start from the same origin.
    const QTransform kept = painter_.transform();
    if (!writer_.newPage())
        throw Error("Qt's PDF writer cannot begin a page");
    painter_.setTransform(kept);
}

void Writer::drawText(const QRectF& box, int flags, const QString& text)
{
    QFont font = painter_.font();
    // The flag is added to the font's own strategy, which keeps its other flags. The changed font
    // stays set on the painter after the call.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    painter_.setFont(font);
    // Recorded with the very font that draws it, as glyphs are looked up by font; save() needs the
    // record to correct the CMaps.
    drawnCharacters_.add(font, text);
    painter_.drawText(box, flags, text);
}

void Writer::drawPicture(const QRectF& target, const QString& file)
{
    // Each call reads and spools the file anew. For a picture drawn several times, one
    // keepPicture() with several drawKept() calls stores its data once.
    drawKept(keepPicture(file), target);
}

std::size_t Writer::keepPicture(const QString& file)
{
    ImageXObject picture = imageXObject(file);
    // The position is taken before the write, so it is where this picture's data begins: after a
    // first picture of 1000 bytes the second gets offset 1000.
    SpooledPicture spooled{std::move(picture.entries), spool_.pos(), picture.data.size()};
    if (spool_.write(picture.data) != picture.data.size())
        throw Error(QStringLiteral("Cannot write to the spool file %1: %2")
                        .arg(native(spool_.fileName()), spool_.errorString())
                        .toStdString(),
                    spool_.fileName());
    // Recorded only once its data is written in full. Records are only ever appended, so a
    // returned number stays valid.
    pictures_.push_back(std::move(spooled));
    if (picture.keptAsJpeg)
        ++keptAsJpeg_;
    return pictures_.size() - 1;
}

void Writer::drawKept(std::size_t number, const QRectF& target)
{
    if (number >= pictures_.size())
        throw Error("no kept picture of that number");
    // A stand-in of its own for each picture, as Qt writes an image only once.
    QImage standIn(1, 1, QImage::Format_RGB32);
    standIn.fill(Qt::white);
    painter_.drawImage(target, standIn);
    // One entry per drawing, not per picture: drawing 1, 0, 1 leaves {1, 0, 1}, and save() copies
    // picture 1 twice. The order must stay that in which Qt writes the images.
    drawn_.push_back(number);
}

void Writer::save(const QString& path)
{
    // Ending the painter makes Qt write the rest of the document, so it has to come before the
    // flush and the reading below.
    if (painter_.isActive() && !painter_.end())
        throw Error("Qt's PDF writer could not finish the document");
    if (!spool_.flush())
        throw Error(QStringLiteral("Cannot write to the spool file %1: %2")
                        .arg(native(spool_.fileName()), spool_.errorString())
                        .toStdString(),
                    spool_.fileName());
    if (!qtOutput_.flush())
        throw Error(QStringLiteral("Cannot write the temporary file %1: %2")
                        .arg(native(qtOutput_.fileName()), qtOutput_.errorString())
                        .toStdString(),
                    qtOutput_.fileName());
    // Read where it lies, mapped, rather than copied into memory; the mapping goes with the file.
    const qint64 qtSize = qtOutput_.size();
    const uchar* mapped = qtOutput_.map(0, qtSize);
    QByteArray qtBytes;
    if (mapped) {
        // No copy is made: the bytes are valid only while the file stays mapped.
        qtBytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qtSize);
    } else {
        qtOutput_.seek(0);
        qtBytes = qtOutput_.readAll();
    }
    const ObjectTable table = readObjectTable(qtBytes);

    // QSaveFile collects the data in a temporary file and puts it at `path` only on commit(), so
    // an exception on the way leaves `path` as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create %1: %2")
                        .arg(native(path), out.errorString())
                        .toStdString(),
                    path);
    ObjectTableWriter xref(table.size);
    qint64 offset = 0;
    put(out, table.header, offset);
    std::size_t next = 0;
    for (const FileObject& object : table.objects) {
        // Objects keep their numbers, so references between them hold, but replaced contents
        // change the lengths and each object needs its new offset.
        xref.place(object.number, offset);
        if (isImage(object)) {
            if (next == drawn_.size())
                throw Error("Qt's PDF writer wrote more images than were drawn");
            const SpooledPicture& picture = pictures_[drawn_[next++]];
            if (!spool_.seek(picture.offset))
                throw Error("Cannot read back the spool file");
            // Pictures are read back one at a time, so only the current one is in memory.
            const QByteArray data = spool_.read(picture.size);
            if (data.size() != picture.size)
                throw Error("Cannot read back the spool file");
            put(out,
                QByteArray::number(object.number) + " 0 obj\n<< " + picture.entries + " /Length " +
                    QByteArray::number(data.size()) + " >>\nstream\n",
                offset);
            put(out, data, offset);
            put(out, "\nendstream\nendobj\n", offset);
        } else if (isToUnicode(object)) {
            put(out, withStream(object, correctedToUnicode(streamData(object), drawnCharacters_)),
                offset);
        } else if (isPage(object)) {
            static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[[^\]]*\])"));
            // Latin-1 maps each byte to one character and back, so bytes outside the media box
            // come through unchanged.
            put(out,
                QString::fromLatin1(object.text)
                    .replace(mediaBox, QString::fromLatin1(exactMediaBox_))
                    .toLatin1(),
                offset);
        } else {
            put(out, object.text, offset);
        }
    }
    // A count that differs means that images and drawings were not matched one to one.
    if (next != drawn_.size())
        throw Error("Qt's PDF writer wrote fewer images than were drawn");
    // ending() gets the offset before put() advances it, that is, the length of everything written
    // so far.
    put(out, xref.ending(table.trailer, offset), offset);
    if (!out.commit())
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(native(path), out.errorString())
                        .toStdString(),
                    path);
}

} // namespace pdf
