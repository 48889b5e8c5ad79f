// SPDX-License-Identifier: GPL-3.0-or-later
// Image files of any content under every accepted extension, through the prepared copy, the
// preview thumbnail and the time taken: Qt's decoders, libheif and exiv2 behind our wrappers, the
// turns, the halving, the encoders and the EXIF time. The input's layout is in imageinput.h.
#include "fuzzsupport.h"
#include "imageinput.h"

#include "photo/codecs/heifimage.h"
#include "photo/imagepreparation.h"
#include "photo/imagetime.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <stdexcept>

namespace {

// Pictures of more pixels than this are left out. Decoding, turning and encoding them is correct
// but takes seconds each in the instrumented build, so the fuzzer would spend its time on a few
// of them and stop at its time limit; the tests and a plain build cover large pictures.
constexpr qint64 PIXEL_BUDGET = 4'000'000;

bool declaresTooManyPixels(const std::uint8_t* data, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    // A BMP stored top down declares a negative height.
    QSize declared = QImageReader(&buffer).size();
    if (!declared.isValid())
        declared = heifSize(buffer.data());
    return qAbs(qint64(declared.width())) * qAbs(qint64(declared.height())) > PIXEL_BUDGET;
}

// Not every reader tells the size it will decode (a GIF's logical screen can be far larger than
// the frame it reports), so Qt's allocation limit keeps to the budget too. Image preparation sets
// that limit at its first decode: one small picture is prepared before it is lowered.
void lowerDecodeLimit(const ScratchFolder& scratch)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    previewThumbnail(scratch.write(QStringLiteral("pixel.png"),
                                   reinterpret_cast<const std::uint8_t*>(png.constData()),
                                   std::size_t(png.size())));
    QImageReader::setAllocationLimit(int(PIXEL_BUDGET * 4 / (1024 * 1024)) + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    static const QString temporaryFolder = scratch.makeTemporaryFolder();
    [[maybe_unused]] static const bool limited = (lowerDecodeLimit(scratch), true);
    using namespace imageinput;
    if (size < HEADER_SIZE || declaresTooManyPixels(data + HEADER_SIZE, size - HEADER_SIZE))
        return 0;
    const QString& extension = EXTENSIONS[data[0] % EXTENSIONS.size()];
    const bool quarterTurns = data[1] & AUTO_ROTATION;
    const bool portraitBox = data[1] & PORTRAIT_BOX;
    const int clockwiseTurns = (data[1] >> USER_TURNS_SHIFT) & 3;
    const QString source =
        scratch.write(QStringLiteral("source") + extension, data + HEADER_SIZE, size - HEADER_SIZE);

    try {
        PreparedImage copy = process_image(source, portraitBox ? 80 : 120, portraitBox ? 120 : 80,
                                           quarterTurns, clockwiseTurns);
        const QFileInfo file(copy.path());
        require(file.isFile(), "the prepared copy exists");
        require(file.size() <= PREPARED_IMAGE_MAX_BYTES, "the prepared copy is within its size");
        require(copy.path().endsWith(copyExtension(extension)),
                "the prepared copy ends with the extension of its format");
        require(!copy.pixelSize().isEmpty(), "the prepared copy has pixels");
        copy.remove();
    } catch (const std::runtime_error&) {
        // The generation reports the failure; nothing may be left behind.
    }
    require(folderEntries(temporaryFolder).isEmpty(), "no prepared copy is left behind");

    try {
        require(previewThumbnail(source, clockwiseTurns).size() == QSize(50, 50),
                "the thumbnail is 50 x 50");
    } catch (const std::runtime_error&) {
        // The preview keeps its old thumbnail.
    }

    try {
        require(imageTime(TimeSource::Taken, source).isValid(), "the time taken is a valid time");
    } catch (const std::runtime_error&) {
        // The file's own times cannot be read: the generation reports it.
    }
    return 0;
}
