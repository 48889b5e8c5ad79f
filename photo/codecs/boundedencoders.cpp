// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/codecs/boundedencoders.h"

#include <QColorSpace>
#include <QMap>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <optional>
#include <vector>

#include <jpeglib.h>
#include <png.h>

// Both libraries report errors by a handler that must not return; these handlers leave by
// longjmp to the setjmp of the one function that drives the library. No C++ object is made
// between that setjmp and the library calls that may jump, so the jump skips no destructor: all
// that a run needs is made beforehand, and freed after it.

namespace {

// The bytes are written little-endian, as the byte order of Qt's writers follows the machine's.
constexpr bool LITTLE_ENDIAN_MACHINE = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// What Qt writes as text chunks or comments: the picture's texts, by key.
QMap<QString, QString> pictureTexts(const QImage& picture)
{
    QMap<QString, QString> texts;
    for (const QString& key : picture.textKeys()) {
        // Asked for an empty key, QImage returns all its texts in one, which would repeat them.
        // The map also puts the texts in key order.
        if (!key.isEmpty())
            texts.insert(key, picture.text(key));
    }
    return texts;
}

// --- PNG ---

// How Qt's writer lays a picture format out as PNG rows.
struct PngLayout {
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool packSwap = false; // bits of a 1-bit row from the least significant one
    bool bgr = false;      // blue first in memory (Qt asks for it for palette and gray rows too)
    bool filler = false;   // a fourth byte that is no alpha
    bool swap16 = false;   // 16-bit samples little-endian in memory
};

// Gives no layout for a format it does not list, and encodePngWithin() then leaves the picture to
// Qt.
std::optional<PngLayout> pngLayout(const QImage& picture)
{
    PngLayout layout;
    const QImage::Format format = picture.format();
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        layout.bitDepth = 1;
        [[fallthrough]];
    case QImage::Format_Indexed8:
        // Where the picture counts as gray its row bytes are written as gray samples, and
        // encodePngWithin() builds no palette for it.
        layout.colourType = picture.isGrayscale() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
        break;
    case QImage::Format_Grayscale8:
        layout.colourType = PNG_COLOR_TYPE_GRAY;
        break;
    case QImage::Format_Grayscale16:
        layout.colourType = PNG_COLOR_TYPE_GRAY;
        layout.bitDepth = 16;
        // PNG stores the high byte first: a sample 0x1234 lies in memory as 34 12 and must be
        // written as 12 34.
        layout.swap16 = true;
        break;
    // These keep the defaults of eight bits and RGB; whether the fourth byte is alpha or filler is
    // settled below.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        break;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        layout.bitDepth = 16;
        layout.swap16 = true;
        break;
    default:
        return std::nullopt;
    }
    layout.packSwap = format == QImage::Format_MonoLSB;
    // A 32-bit pixel 0xAARRGGBB lies in little-endian memory as blue, green, red, alpha. The
    // formats excluded here have red first.
    layout.bgr = format != QImage::Format_RGB888 && format != QImage::Format_RGBX8888 &&
                 format != QImage::Format_RGBA8888 && format != QImage::Format_RGBX64 &&
                 format != QImage::Format_RGBA64;
    if (layout.colourType == PNG_COLOR_TYPE_RGB) {
        // RGB32, RGBX8888 and RGBX64 have a fourth sample without meaning, which libpng has to
        // skip. The two 888 formats have three bytes a pixel, and a filler there would put every
        // pixel after the first out of step.
        if (picture.hasAlphaChannel())
            layout.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        else
            layout.filler = format != QImage::Format_RGB888 && format != QImage::Format_BGR888;
    }
    return layout;
}

// Qt's text chunks: Latin-1 text as tEXt, anything else as iTXt, compressed from 40 characters.
class PngTexts {
public:
    explicit PngTexts(const QImage& picture)
    {
        const QMap<QString, QString> texts = pictureTexts(picture);
        // Kept whole until libpng has copied them: no reallocation may move them.
        storage_.reserve(std::size_t(texts.size()) * 3);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            png_text entry{};
            // A PNG keyword has at most 79 bytes of Latin-1. A longer key is cut here, and in an
            // iTXt chunk lang_key still carries it whole.
            entry.key = keep(QStringView(it.key()).left(79).toLatin1());
            // Counted in UTF-16 units, before conversion: 39 stay plain, 40 are compressed.
            const bool compressed = it.value().length() >= 40;
            if (needsInternational(it.value())) {
                entry.compression =
                    compressed ? PNG_ITXT_COMPRESSION_zTXt : PNG_ITXT_COMPRESSION_NONE;
                const QByteArray value = it.value().toUtf8();
                entry.text = keep(value);
                // The length is in bytes of UTF-8, not characters: 二 counts three.
                entry.itxt_length = std::size_t(value.size());
                entry.lang = const_cast<char*>("UTF-8");
                entry.lang_key = keep(it.key().toUtf8());
            } else {
                entry.compression =
                    compressed ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
                const QByteArray value = it.value().toLatin1();
                entry.text = keep(value);
                entry.text_length = std::size_t(value.size());
            }
            entries_.push_back(entry);
        }
    }

    png_textp entries() { return entries_.data(); }
    int count() const { return int(entries_.size()); }

private:
    static bool needsInternational(const QString& value)
    {
        // A non-zero row is a character above U+00FF. Control characters other than the line feed,
        // and U+007F to U+009F, also need iTXt: "é" stays tEXt, while a tab does not.
        return std::any_of(value.cbegin(), value.cend(), [](QChar c) {
            const uchar cell = c.cell();
            return c.row() != 0 || (cell < 0x20 && cell != '\n') || (cell > 0x7e && cell < 0xa0);
        });
    }

    // Returns a pointer to bytes owned by storage_, so it outlives the caller's temporary array.
    // QByteArray ends its data with a zero, which libpng needs for the keyword.
    char* keep(const QByteArray& bytes)
    {
        storage_.push_back(bytes);
        return storage_.back().data();
    }

    // entries_ points into these arrays, at most three for each text: the key, the value and, for
    // iTXt, the full key.
    std::vector<QByteArray> storage_;
    std::vector<png_text> entries_;
};

// Everything one PNG encoding takes, made before libpng runs.
struct PngRun {
    // Held by reference, as are its pixel rows by pointer, so the picture must outlive the run
    // unchanged.
    const QImage& picture;
    PngLayout layout;
    QByteArray iccName;
    QByteArray iccProfile;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // up to the last colour that is not opaque
    PngTexts texts;
    std::vector<png_bytep> rows;
    // Where the bytes go.
    char* out;
    qint64 bound;
    qint64 size = 0;
    bool overflowed = false;
};

void writePngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* run = static_cast<PngRun*>(png_get_io_ptr(png));
    // `size` never passes `bound`, so the difference is the room left. With a bound of 100 and 90
    // bytes written, 8 more fit, and a further 4 do not, as only 2 are left. A file of exactly
    // `bound` bytes is accepted.
    if (qint64(length) > run->bound - run->size) {
        run->overflowed = true;
        // Does not return: it reaches leavePng() and jumps back to runPng(), so the copy below is
        // not made. The flag set before it tells encodePngWithin() that the bound was the cause
        // and not another error.
        png_error(png, "past the bound");
    }
    std::memcpy(run->out + run->size, data, length);
    run->size += qint64(length);
}

// The bytes already lie in the caller's memory, so there is nothing to flush.
void flushNothing(png_structp) {}

[[noreturn]] void leavePng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Qt's calls, in Qt's order. True when libpng wrote the whole picture.
bool runPng(PngRun& run)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, leavePng, ignorePngWarning);
    if (!png)
        return false;
    // What libpng counts as a benign error becomes a warning, which ignorePngWarning() drops, and
    // the encoding goes on.
    png_set_benign_errors(png, 1);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A failing libpng call below returns here a second time, with a non-zero value. `png` and
    // `info` are set before this point and not changed after it, so they still hold their values
    // for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const QImage& picture = run.picture;
    const PngLayout& layout = run.layout;
    png_set_write_fn(png, &run, writePngBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()),
                 layout.bitDepth, layout.colourType, 0, 0, 0);
    if (!run.iccProfile.isEmpty())
        png_set_iCCP(png, info, run.iccName.constData(), PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(run.iccProfile.constData()),
                     png_uint_32(run.iccProfile.size()));
    if (layout.packSwap)
        png_set_packswap(png);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, run.palette.data(), int(run.palette.size()));
        // The list may be shorter than the palette: colours past its end count as opaque.
        if (!run.paletteAlpha.empty())
            png_set_tRNS(png, info, run.paletteAlpha.data(), int(run.paletteAlpha.size()), nullptr);
    }
    if (layout.bgr)
        png_set_bgr(png);
    const QPoint offset = picture.offset();
    if (offset.x() || offset.y())
        png_set_oFFs(png, info, offset.x(), offset.y(), PNG_OFFSET_PIXEL);
    if (picture.dotsPerMeterX() > 0 || picture.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(picture.dotsPerMeterX()),
                     png_uint_32(picture.dotsPerMeterY()), PNG_RESOLUTION_METER);
    if (run.texts.count() > 0)
        png_set_text(png, info, run.texts.entries(), run.texts.count());
    // Writes the header and the chunks set so far, ahead of the pixels. The calls that follow up
    // to png_write_image() only tell how the rows lie in memory.
    png_write_info(png, info);
    // QImage already packs eight pixels of a 1-bit row into a byte; with packing on, libpng would
    // expect one byte for each pixel.
    if (layout.bitDepth != 1)
        png_set_packing(png);
    if (layout.filler)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    if (layout.swap16)
        png_set_swap(png);
    png_write_image(png, run.rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- JPEG ---

struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf jump;
};

[[noreturn]] void leaveJpeg(j_common_ptr jpeg)
{
    // jpeg->err points to the jpeg_error_mgr part of runJpeg()'s JpegErrors, so the cast down
    // finds the jump buffer beside it.
    std::longjmp(static_cast<JpegErrors*>(jpeg->err)->jump, 1);
}

// libjpeg's own handler would print to the standard error stream.
void ignoreJpegMessage(j_common_ptr) {}

// The caller's bytes as libjpeg's output buffer, one byte longer than the bound: libjpeg asks
// for more room only once a byte past the bound is written.
struct JpegOutput : jpeg_destination_mgr {
    bool overflowed = false;
};

// encodeJpegWithin() sets the buffer's pointer and size before the run, so nothing is left to
// prepare.
void startNothing(j_compress_ptr) {}

// Called when the buffer is full, that is, when one byte more than the bound has been written. It
// leaves by the jump and returns no value, so libjpeg does not go on over the same buffer.
boolean refuseMore(j_compress_ptr jpeg)
{
    static_cast<JpegOutput*>(jpeg->dest)->overflowed = true;
    leaveJpeg(reinterpret_cast<j_common_ptr>(jpeg));
}

void endNothing(j_compress_ptr) {}

// Everything one JPEG encoding takes, made before libjpeg runs.
struct JpegRun {
    // Held by reference: the picture must outlive the run, as runJpeg() reads its rows directly.
    const QImage& picture;
    bool gray;
    std::vector<QByteArray> comments;
    QByteArray iccProfile;
    std::vector<JSAMPLE> row; // one row as three bytes a pixel, for 32-bit pictures
    JpegOutput output;
};

// Qt's JFIF density: in dots per inch or per centimetre, whichever rounds closer.
void setDensity(jpeg_compress_struct& jpeg, const QImage& picture)
{
    const int x = picture.dotsPerMeterX();
    const int y = picture.dotsPerMeterY();
    const qreal diffInch = qAbs(x * 2.54 / 100. - qRound(x * 2.54 / 100.)) +
                           qAbs(y * 2.54 / 100. - qRound(y * 2.54 / 100.));
    // The factor 2.54 turns the error per centimetre into one per inch, so that the two can be
    // compared.
    const qreal diffCm =
        (qAbs(x / 100. - qRound(x / 100.)) + qAbs(y / 100. - qRound(y / 100.))) * 2.54;
    // 11811 dots per metre are 299.9994 per inch but 118.11 per centimetre, so 300 per inch is
    // written. 4000 are 101.6 per inch and exactly 40 per centimetre, so 40 is written with unit
    // 2. A tie goes to centimetres.
    if (diffInch < diffCm) {
        jpeg.density_unit = 1;
        jpeg.X_density = UINT16(qRound(x * 2.54 / 100.));
        jpeg.Y_density = UINT16(qRound(y * 2.54 / 100.));
    } else {
        jpeg.density_unit = 2;
        jpeg.X_density = UINT16((x + 50) / 100);
        jpeg.Y_density = UINT16((y + 50) / 100);
    }
}

// The ICC profile in APP2 markers of at most 65533 bytes, each numbered, as Qt writes it.
void writeIccMarkers(j_compress_ptr jpeg, const QByteArray& profile)
{
    // The array has twelve bytes: eleven letters and the closing zero, which belongs to the
    // signature and is written with it.
    static constexpr char SIGNATURE[12] = "ICC_PROFILE";
    constexpr qsizetype PER_MARKER = 65533 - qsizetype(sizeof(SIGNATURE)) - 2;
    // Rounded up: PER_MARKER is 65533 - 12 - 2 = 65519, so a profile of 70000 bytes takes two
    // markers, with 65519 and 4481 bytes. An empty one takes none.
    const qsizetype markers = (profile.size() + PER_MARKER - 1) / PER_MARKER;
    for (qsizetype marker = 0, offset = 0; marker < markers; ++marker, offset += PER_MARKER) {
        const qsizetype length = std::min(profile.size() - offset, PER_MARKER);
        jpeg_write_m_header(jpeg, JPEG_APP0 + 2, unsigned(sizeof(SIGNATURE) + 2 + length));
        for (char c : SIGNATURE)
            jpeg_write_m_byte(jpeg, c);
        // Numbers start at 1, and each marker also tells how many there are, so that a reader can
        // put the parts together.
        jpeg_write_m_byte(jpeg, int(marker + 1));
        jpeg_write_m_byte(jpeg, int(markers));
        // Without the cast, bytes from 0x80 up could reach libjpeg as negative numbers where char
        // is signed.
        for (qsizetype i = 0; i < length; ++i)
            jpeg_write_m_byte(jpeg, uchar(profile[offset + i]));
    }
}

// Qt's calls, in Qt's order. True when libjpeg wrote the whole picture.
bool runJpeg(JpegRun& run)
{
    // Zeroed, so that the cleanup after a jump finds no memory manager to free if
    // jpeg_create_compress() fails before making one.
    jpeg_compress_struct jpeg{};
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors);
    errors.error_exit = leaveJpeg;
    errors.output_message = ignoreJpegMessage;
    // The handlers and this return point must be in place before jpeg_create_compress(), which can
    // itself report an error.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&jpeg);
        return false;
    }
    jpeg_create_compress(&jpeg);
    // Set after the creation, which clears the structure except for its error handler.
    jpeg.dest = &run.output;
    const QImage& picture = run.picture;
    jpeg.image_width = JDIMENSION(picture.width());
    jpeg.image_height = JDIMENSION(picture.height());
    jpeg.input_components = run.gray ? 1 : 3;
    jpeg.in_color_space = run.gray ? JCS_GRAYSCALE : JCS_RGB;
    // Chooses its settings by in_color_space, which therefore comes first. It also resets the
    // density, so setDensity() has to follow it.
    jpeg_set_defaults(&jpeg);
    setDensity(jpeg, picture);
    jpeg_set_quality(&jpeg, 75, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    // libjpeg takes extra markers only after the start of compression and before the first row.
    for (const QByteArray& comment : run.comments)
        jpeg_write_marker(&jpeg, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.constData()),
                          unsigned(comment.size()));
    if (!run.gray && !run.iccProfile.isEmpty())
        writeIccMarkers(&jpeg, run.iccProfile);
    // These two formats already lie in memory as libjpeg expects them, so their rows are passed
    // without a copy.
    const bool direct =
        picture.format() == QImage::Format_RGB888 || picture.format() == QImage::Format_Grayscale8;
    while (jpeg.next_scanline < jpeg.image_height) {
        const uchar* line = picture.constScanLine(int(jpeg.next_scanline));
        JSAMPROW row = run.row.data();
        if (direct) {
            row = const_cast<JSAMPROW>(line);
        } else {
            const auto* pixels = reinterpret_cast<const QRgb*>(line);
            // Alpha is dropped without blending, and the colours of a premultiplied picture are
            // written as stored.
            for (int x = 0; x < picture.width(); ++x) {
                row[3 * x] = JSAMPLE(qRed(pixels[x]));
                row[3 * x + 1] = JSAMPLE(qGreen(pixels[x]));
                row[3 * x + 2] = JSAMPLE(qBlue(pixels[x]));
            }
        }
        // Advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return true;
}

} // namespace

BoundedEncoding encodePngWithin(const QImage& picture, qint64 bound, QByteArray& bytes)
{
    const std::optional<PngLayout> layout = pngLayout(picture);
    if (!LITTLE_ENDIAN_MACHINE || !layout || picture.isNull())
        return BoundedEncoding::LeftToQt;
    // The run writes straight into this array, so it must not be resized again until runPng() has
    // returned.
    bytes.resize(bound);
    PngRun run{picture, *layout, {}, {}, {}, {}, PngTexts(picture), {}, bytes.data(), bound};
    const QColorSpace colourSpace = picture.colorSpace();
    if (colourSpace.isValid()) {
        run.iccName = colourSpace.description().toLatin1();
        // A PNG profile needs a name of at least one character.
        if (run.iccName.isEmpty())
            run.iccName = QByteArrayLiteral("Custom");
        run.iccProfile = colourSpace.iccProfile();
    }
    if (layout->colourType == PNG_COLOR_TYPE_PALETTE) {
        const int colours = std::min(256, picture.colorCount());
        for (int i = 0; i < colours; ++i) {
            const QRgb colour = picture.color(i);
            run.palette.push_back(png_color{png_byte(qRed(colour)), png_byte(qGreen(colour)),
                                            png_byte(qBlue(colour))});
            run.paletteAlpha.push_back(png_byte(qAlpha(colour)));
        }
        // Alphas 0, 255, 128, 255, 255 shrink to 0, 255, 128. A wholly opaque palette leaves none,
        // and then no tRNS chunk is written.
        while (!run.paletteAlpha.empty() && run.paletteAlpha.back() == 255)
            run.paletteAlpha.pop_back();
    }
    // The cast is only for libpng's signature: it reads these rows and does its swapping in a
    // buffer of its own. constScanLine() keeps the picture from being detached and copied.
    run.rows.reserve(std::size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        run.rows.push_back(const_cast<png_bytep>(picture.constScanLine(y)));

    const bool written = runPng(run);
    // Tested before `written`, since runPng() returns false both for passing the bound and for any
    // other failure; only the latter is left to Qt.
    if (run.overflowed) {
        bytes.resize(0);
        return BoundedEncoding::TooLarge;
    }
    // Cut down from the full bound to what was written, or to nothing after a failure.
    bytes.resize(written ? run.size : 0);
    return written ? BoundedEncoding::Fits : BoundedEncoding::LeftToQt;
}

BoundedEncoding encodeJpegWithin(const QImage& picture, qint64 bound, QByteArray& bytes)
{
    const QImage::Format format = picture.format();
    const bool gray = format == QImage::Format_Grayscale8;
    // Other formats, and a null picture, are turned away before `bytes` is touched.
    if (picture.isNull() ||
        (!gray && format != QImage::Format_RGB888 && format != QImage::Format_RGB32 &&
         format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return BoundedEncoding::LeftToQt;
    JpegRun run{picture, gray, {}, {}, {}, {}};
    const QMap<QString, QString> texts = pictureTexts(picture);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QByteArray comment = it.key().toUtf8();
        if (!comment.isEmpty())
            comment += ": ";
        comment += it.value().toUtf8();
        // Counted in bytes of UTF-8, key included; a marker takes at most 65533 bytes of data.
        comment.truncate(65530);
        run.comments.push_back(comment);
    }
    run.iccProfile = picture.colorSpace().iccProfile();
    run.row.resize(std::size_t(picture.width()) * 3);
    // Resized before its address is taken below, as resizing may move the data.
    bytes.resize(bound + 1);
    run.output.init_destination = startNothing;
    run.output.empty_output_buffer = refuseMore;
    run.output.term_destination = endNothing;
    run.output.next_output_byte = reinterpret_cast<JOCTET*>(bytes.data());
    run.output.free_in_buffer = std::size_t(bound + 1);

    const bool written = runJpeg(run);
    // The free room counts down from bound + 1: with a bound of 1000 and 401 bytes left free, 600
    // were written.
    const qint64 size = bound + 1 - qint64(run.output.free_in_buffer);
    if (run.output.overflowed || (written && size > bound)) {
        bytes.resize(0);
        return BoundedEncoding::TooLarge;
    }
    // After a failure other than passing the bound the array is left empty, and the picture goes
    // to Qt.
    bytes.resize(written ? size : 0);
    return written ? BoundedEncoding::Fits : BoundedEncoding::LeftToQt;
}
