// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/imagexobject.h"

#include "pdf/error.h"
#include "pdf/jpegframe.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace pdf {

namespace {

// Turns a picture file into the dictionary entries and stream data of a PDF image. The file is
// read whole, and its JPEG frame header decides the path: the bytes either go in as they stand, or
// Qt decodes them and their samples are packed again with Flate. Failures to read or decode throw
// an Error that carries the file as well as the reason.
QByteArray readAll(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(file), in.errorString())
                        .toStdString(),
                    file);
    QByteArray data = in.readAll();
    // A read that fails midway still returns the bytes it got, so only the error state shows that
    // the data is incomplete.
    if (in.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(file), in.errorString())
                        .toStdString(),
                    file);
    return data;
}

QByteArray sizeEntries(int width, int height)
{
    return "/Width " + QByteArray::number(width) + " /Height " + QByteArray::number(height);
}

// Four-component (CMYK) and 12-bit JPEGs fail this test and get decoded instead. A frame header
// may also state height 0 and leave the line count to a later marker, which would give the PDF no
// usable /Height.
bool readerDecodes(const JpegFrame& frame)
{
    return frame.precision == 8 && (frame.components == 1 || frame.components == 3) &&
           frame.width > 0 && frame.height > 0;
}

// The zlib stream that FlateDecode takes: qCompress's output less its four-byte length.
QByteArray flate(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

ImageXObject losslessCopy(const QByteArray& bytes, const QString& file)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    QImage picture = reader.read();
    if (picture.isNull())
        throw Error(QStringLiteral("Cannot decode %1: %2")
                        .arg(QDir::toNativeSeparators(file), reader.errorString())
                        .toStdString(),
                    file);
    if (picture.hasAlphaChannel()) {
        QImage paper(picture.size(), QImage::Format_RGB888);
        paper.fill(Qt::white);
        // The painter is a temporary, so painting has ended before the image is moved on the next
        // line.
        QPainter(&paper).drawImage(0, 0, picture);
        picture = std::move(paper);
    }
    // Judged after the transparency is gone, on the colours that will be stored. A grey picture
    // then takes one byte per pixel instead of three.
    const bool grey = picture.isGrayscale();
    picture.convertTo(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // QImage pads its rows to a multiple of four bytes, but PDF samples have no such padding. An
    // RGB row 5 pixels wide gives 15 bytes, though its scan line takes 16, so rows are copied one
    // by one.
    const qsizetype rowBytes = qsizetype(picture.width()) * (grey ? 1 : 3);
    QByteArray samples;
    samples.reserve(rowBytes * picture.height());
    for (int y = 0; y < picture.height(); ++y)
        samples.append(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes);
    return {"/Type /XObject /Subtype /Image " + sizeEntries(picture.width(), picture.height()) +
                (grey ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") +
                " /BitsPerComponent 8 /Filter /FlateDecode",
            flate(samples), false};
}

} // namespace

ImageXObject imageXObject(const QString& file)
{
    QByteArray bytes = readAll(file);
    const std::optional<JpegFrame> frame = readJpegFrame(bytes);
    if (!frame || !readerDecodes(*frame))
        return losslessCopy(bytes, file);
    return {"/Type /XObject /Subtype /Image " + sizeEntries(frame->width, frame->height) +
                (frame->components == 1 ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") +
                " /BitsPerComponent 8 /Filter /DCTDecode",
            std::move(bytes), true};
}

} // namespace pdf
