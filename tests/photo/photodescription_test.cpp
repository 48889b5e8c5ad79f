// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/photodescription.h"

#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// What a fixture stores; each value only when not empty, its bytes exactly as given. Every member
// has an initialiser, so that a case names only what it stores.
struct Stored {
    // Language alternatives of XMP dc:description as exiv2 reads them: "lang=x-default text".
    std::vector<std::string> xmp{};
    // An XMP packet written as it is, instead of the one exiv2 makes of `xmp`.
    std::string xmpPacket{};
    // Stored byte for byte as a string value by addIptc, which only the exiv2 path of writePhoto
    // calls. A HEIC or AVIF case that sets it gets a file without the caption.
    QByteArray iptcCaption{};
    // Takes effect only together with a caption, because addIptc returns before the declaration
    // when the caption is empty.
    bool iptcDeclaresUtf8 = false;
    // Written as plain bytes, so `bigEndian` does not swap them. The case chooses the byte order
    // itself through utf16().
    QByteArray xpComment{};
    // Goes in under the EXIF type ASCII whatever it holds, which is how the cases get UTF-8 and
    // Shift_JIS into a field meant for ASCII.
    QByteArray imageDescription{};
    // Includes the eight-byte character code in front, if the case wants one. Nothing adds it
    // later, so a case can also leave it out.
    QByteArray userComment{};
    // The byte order of the EXIF block.
    bool bigEndian = false;
};

// Encodes without a byte order mark, as QStringEncoder writes one only when asked. The case that
// tests the mark therefore puts FE FF in front by itself.
QByteArray utf16(const QString& text, QStringConverter::Encoding byteOrder)
{
    return QStringEncoder(byteOrder).encode(text);
}

// Looks the encoding up by name, since it is not one of QStringConverter's own; Qt must be built
// with a converter library such as ICU that knows it.
QByteArray shiftJis(const QString& text)
{
    return QStringEncoder("Shift_JIS").encode(text);
}

// JIS X 0208 as ISO-2022-JP writes it, with its escapes in and out.
QByteArray iso2022jp(const QString& text)
{
    return QStringEncoder("ISO-2022-JP").encode(text);
}

// JIS X 0208 as EXIF stores it: the two-byte codes alone.
QByteArray jisCodes(const QString& text)
{
    // Starts from the escaped form and cuts the escapes off. The four characters of 南面の柱 give 3
    // bytes of escape and 8 of codes, perhaps with 3 more of escape at the end; the 8 remain.
    QByteArray codes = iso2022jp(text);
    // The cut below is by length alone, so the text must begin with a JIS X 0208 character. Text
    // that begins with ASCII has no escape here and would lose its first three characters.
    EXPECT_TRUE(codes.startsWith("\x1b$B"));
    codes.remove(0, 3);
    // ICU leaves out the escape back to ASCII at the end.
    if (codes.endsWith("\x1b(B"))
        codes.chop(3);
    return codes;
}

// A packet whose dc:description holds `alternatives` (language, text) in this order, as a photo
// manager may write it; exiv2 would write them sorted.
std::string xmpPacket(const std::vector<std::pair<std::string, std::string>>& alternatives)
{
    // Texts and languages go into the markup unescaped, so callers must not pass characters that
    // mean something in XML, such as & or <, or a single quote in a language.
    std::string items;
    for (const auto& [language, text] : alternatives)
        items += "<rdf:li xml:lang='" + language + "'>" + text + "</rdf:li>";
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
           "<dc:description><rdf:Alt>" +
           items +
           "</rdf:Alt></dc:description>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>"
           "<?xpacket end='w'?>";
}

// The explicit length keeps the NULs that pad the code to eight bytes. Without it QByteArray would
// stop at the first NUL and the text would begin at the wrong offset.
const QByteArray ASCII_PREFIX("ASCII\0\0\0", 8);
const QByteArray UNICODE_PREFIX("UNICODE\0", 8);
const QByteArray JIS_PREFIX("JIS\0\0\0\0\0", 8);
// Eight NULs are EXIF's way to say that the character code is undefined, which differs from a
// comment that has no prefix at all.
const QByteArray UNDEFINED_PREFIX(8, '\0');

// Shared by both ways of writing a photo, so that a case stores the same EXIF values in a JPEG as
// in a HEIC. An `exif` that gets no value stays as it was, which heif() uses to leave out the
// whole block.
void addExif(Exiv2::ExifData& exif, const Stored& stored)
{
    auto add = [&exif, &stored](const char* key, Exiv2::TypeId type, const QByteArray& bytes) {
        if (bytes.isEmpty())
            return;
        // The type decides how exiv2 holds the bytes. With `undefined` a user comment stays raw
        // data, its prefix included, instead of being parsed as a comment with a charset.
        const auto value = Exiv2::Value::create(type);
        // All three types used below are made of single bytes, so the byte order passed here does
        // not rearrange them. It matters for the numbers of the block, when that is encoded.
        value->read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()),
                    stored.bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian);
        // exiv2 stores a copy, so `value` may be freed at the end of the lambda.
        exif.add(Exiv2::ExifKey(key), value.get());
    };
    add("Exif.Image.XPComment", Exiv2::unsignedByte, stored.xpComment);
    add("Exif.Image.ImageDescription", Exiv2::asciiString, stored.imageDescription);
    add("Exif.Photo.UserComment", Exiv2::undefined, stored.userComment);
}

void addIptc(Exiv2::IptcData& iptc, const Stored& stored)
{
    if (stored.iptcCaption.isEmpty())
        return;
    // The clone is a temporary that lives until the end of this statement, long enough for exiv2
    // to copy it.
    iptc.add(Exiv2::IptcKey("Iptc.Application2.Caption"),
             Exiv2::StringValue(stored.iptcCaption.toStdString()).clone().get());
    // ESC % G is the ISO 2022 sequence that announces UTF-8. Cases without it make the reader work
    // out the encoding from the caption's bytes.
    if (stored.iptcDeclaresUtf8)
        iptc.add(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"),
                 Exiv2::StringValue("\x1b%G").clone().get());
}

// Collects all alternatives in one value before adding it, so that the photo gets a single
// dc:description with several languages rather than several properties.
void addXmp(Exiv2::XmpData& xmp, const Stored& stored)
{
    if (stored.xmp.empty())
        return;
    Exiv2::LangAltValue alternatives;
    // Each read adds a language to those already there. They are kept by language and not in the
    // order given, so a case about order has to use `xmpPacket` instead.
    for (const std::string& alternative : stored.xmp)
        alternatives.read(alternative);
    xmp.add(Exiv2::XmpKey("Xmp.dc.description"), &alternatives);
}

// Carries the release function in the type, so a HeifPointer needs no deleter object at run time.
// T may be const, because some libheif release functions take pointers to const.
template <typename T, void (*Free)(T*)> struct HeifFree {
    void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)> using HeifPointer = std::unique_ptr<T, HeifFree<T, Free>>;

// Turns libheif's error codes into exceptions, which GoogleTest reports as a failure of the
// running case. `step` completes the sentence "libheif cannot ...".
void check(const heif_error& error, const char* step)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif cannot ") + step + ": " + error.message);
}

// A small HEIC or AVIF with the EXIF block and XMP packet that `stored` makes, as phones write
// them: metadata items of the primary picture.
QByteArray heif(heif_compression_format format, const Stored& stored)
{
    // Each object is made through a raw pointer and handed to its owner once check() has passed.
    // The raw pointer stays in use below, as the owner of the picture holds it as const.
    heif_image* rawImage = nullptr;
    check(heif_image_create(16, 12, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage),
          "create a picture");
    const HeifPointer<const heif_image, heif_image_release> image(rawImage);
    check(heif_image_add_plane(rawImage, heif_channel_interleaved, 16, 12, 8), "add a plane");
    // libheif sets the bytes per row, which may exceed the 16 * 3 = 48 that the pixels need. The
    // fill covers 12 whole rows with their padding.
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
    std::fill(plane, plane + 12 * stride, uint8_t(128));

    // Declared before the encoder and the handle, so it is destroyed after them.
    const HeifPointer<heif_context, heif_context_free> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    // Fails when the installed libheif has no encoder for the format, so the HEIC and AVIF cases
    // need both an HEVC and an AV1 encoder on the machine.
    check(heif_context_get_encoder_for_format(context.get(), format, &rawEncoder),
          "find an encoder");
    const HeifPointer<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    heif_image_handle* rawHandle = nullptr;
    // The handle names the encoded picture within the context; the metadata below is attached to
    // it, so encoding has to come first.
    check(heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, &rawHandle),
          "encode");
    const HeifPointer<const heif_image_handle, heif_image_handle_release> handle(rawHandle);

    Exiv2::ExifData exif;
    addExif(exif, stored);
    if (!exif.empty()) {
        // The byte order given here is the one the block declares in its header, and a reader
        // needs it to decode a Unicode user comment that has no byte order mark.
        Exiv2::Blob block;
        Exiv2::ExifParser::encode(block, stored.bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian,
                                  exif);
        check(heif_context_add_exif_metadata(context.get(), rawHandle, block.data(),
                                             int(block.size())),
              "add the EXIF block");
    }
    Exiv2::XmpData xmp;
    addXmp(xmp, stored);
    // A packet given by the case wins over `xmp`. exiv2 is asked for one only when there is no
    // such packet and there is something to encode; it returns 0 on success.
    std::string packet = stored.xmpPacket;
    if (packet.empty() && !xmp.empty() && Exiv2::XmpParser::encode(packet, xmp) != 0)
        throw std::runtime_error("exiv2 cannot make the XMP packet");
    if (!packet.empty())
        check(heif_context_add_XMP_metadata(context.get(), rawHandle, packet.data(),
                                            int(packet.size())),
              "add the XMP packet");

    // Collects the file in memory: libheif hands its output to the callback, together with the
    // pointer to `bytes` that heif_context_write receives as its last argument.
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // Has no captures, as it must convert to a C function pointer; that is why the target arrives
    // as an argument. The message is a literal, so it outlives the call.
    writer.write = [](heif_context*, const void* data, size_t size, void* target) {
        static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    check(heif_context_write(context.get(), &writer, &bytes), "write");
    return bytes;
}

// Adds `packet` to the JPEG at `path` as its XMP segment. exiv2 writes only packets that it made
// itself, their language alternatives sorted.
void addXmpSegment(const QString& path, const std::string& packet)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open " + path.toStdString());
    // The whole file is read first and then written again from the start. As it only grows,
    // nothing of the old content is left behind at the end.
    const QByteArray jpeg = file.readAll();
    // The 29 bytes are the 28 characters of the XMP identifier and the NUL that ends it.
    const QByteArray payload =
        QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + QByteArray::fromStdString(packet);
    // A JPEG segment counts its two length bytes but not its marker. A payload of 600 bytes gives
    // 602, written high byte first as 02 5A. The payload must not exceed 65533 bytes, which leaves
    // 65504 for the packet.
    const quint16 length = quint16(payload.size() + 2);
    const QByteArray segment =
        QByteArray("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + payload;
    file.seek(0);
    // The first two bytes are the marker that starts every JPEG. The segment goes right behind it,
    // ahead of all the others, and the rest follows unchanged.
    file.write(jpeg.left(2) + segment + jpeg.mid(2));
}

// Writes a small photo whose kind the extension of `path` says, with `stored` as its metadata.
void writePhoto(const QString& path, const Stored& stored)
{
    // Lower case lets "photo.HEIC" take the same way as "photo.heic".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"heic" || extension == u"avif") {
        QFile file(path);
        const QByteArray bytes =
            heif(extension == u"heic" ? heif_compression_HEVC : heif_compression_AV1, stored);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + path.toStdString());
        return;
    }
    // QImage chooses the format by the extension too, so the WebP and TIFF cases need Qt's plugins
    // for these formats.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Loads what the saved file already holds, so that the values below are added to it.
    image->readMetadata();
    addExif(image->exifData(), stored);
    addIptc(image->iptcData(), stored);
    addXmp(image->xmpData(), stored);
    // Has to come before writeMetadata(), which encodes the EXIF block in this order.
    if (stored.bigEndian)
        image->setByteOrder(Exiv2::bigEndian);
    image->writeMetadata();
    // Comes last because it edits the finished file, and works on a JPEG only: in a PNG or TIFF
    // the inserted bytes would break the structure.
    if (!stored.xmpPacket.empty())
        addXmpSegment(path, stored.xmpPacket);
}

// One row of the tables below: what the photo stores and what photoDescription() must return for
// it.
struct DescriptionCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // letters, digits and underscores.
    const char* name;
    Stored stored;
    // No value means that the photo must count as having no description, which is not the same as
    // an empty text.
    std::optional<QString> description;
    // The extension chooses the container in writePhoto(). Only the cases about formats set it.
    QString fileName = QStringLiteral("photo.jpg");
};

class ReadingPhotoDescriptions : public testing::TestWithParam<DescriptionCase> {
protected:
    // Each case gets a fixture of its own and so a directory of its own, which is why they can all
    // write "photo.jpg". It is removed with the fixture.
    QTemporaryDir dir_;
};

// The tables fix the order XMP, IPTC caption, XPComment, ImageDescription, UserComment. A source
// that is blank, camera boilerplate or undecodable gives way to the next: "SONY DSC" as image
// description and "User" as user comment yield "User".
TEST_P(ReadingPhotoDescriptions, takesTheFirstStoredTextThatHoldsADescription)
{
    const QString path = dir_.filePath(GetParam().fileName);
    writePhoto(path, GetParam().stored);

    EXPECT_EQ(photoDescription(path), GetParam().description);
}

// Mixes kanji, kana, full-width brackets, ASCII and ①, so a wrong guess at the encoding or byte
// order shows in the result.
const QString JAPANESE = QStringLiteral("北側外壁のひび割れ（幅0.2mm）①");
// Must stay below JAPANESE, since variables of a file are initialised from top to bottom.
const QByteArray JAPANESE_UTF8 = JAPANESE.toUtf8();
// Shift_JIS that is not valid UTF-8: 髙 and ① exist only in code page 932.
const QString OLD_JAPANESE = QStringLiteral("髙橋邸 ① 南面");
const std::optional<QString> NONE;

// Each source in each of its encodings.
INSTANTIATE_TEST_SUITE_P(
    Sources, ReadingPhotoDescriptions,
    testing::Values(
        DescriptionCase{
            "xmpDefaultLanguage", {.xmp = {"lang=x-default " + JAPANESE.toStdString()}}, JAPANESE},
        DescriptionCase{"xmpDefaultBeforeOtherLanguages",
                        {.xmp = {"lang=en-US Crack", "lang=x-default Default", "lang=ja ひび"}},
                        "Default"},
        DescriptionCase{"xmpFirstLanguageWithoutDefault",
                        {.xmpPacket = xmpPacket({{"ja", "ひび"}, {"de", "Riss"}})},
                        QStringLiteral("ひび")},
        DescriptionCase{"xmpFirstLanguageInThePacketsOrder",
                        {.xmpPacket = xmpPacket({{"de", "Riss"}, {"ja", "ひび"}})},
                        "Riss"},
        DescriptionCase{"xmpOtherLanguageWhenTheDefaultIsBlank",
                        {.xmp = {"lang=x-default  ", "lang=ja ひび"}},
                        QStringLiteral("ひび")},
        DescriptionCase{
            "iptcDeclaredUtf8", {.iptcCaption = JAPANESE_UTF8, .iptcDeclaresUtf8 = true}, JAPANESE},
        DescriptionCase{"iptcValidUtf8", {.iptcCaption = JAPANESE_UTF8}, JAPANESE},
        DescriptionCase{"iptcShiftJis", {.iptcCaption = shiftJis(OLD_JAPANESE)}, OLD_JAPANESE},
        DescriptionCase{"xpCommentWithItsNul",
                        {.xpComment = utf16(JAPANESE + QChar(0), QStringConverter::Utf16LE)},
                        JAPANESE},
        DescriptionCase{"imageDescriptionAscii",
                        {.imageDescription = "Pier 3, east side"},
                        "Pier 3, east side"},
        DescriptionCase{"imageDescriptionUtf8", {.imageDescription = JAPANESE_UTF8}, JAPANESE},
        DescriptionCase{
            "imageDescriptionShiftJis", {.imageDescription = shiftJis(OLD_JAPANESE)}, OLD_JAPANESE},
        DescriptionCase{
            "userCommentAscii", {.userComment = ASCII_PREFIX + "Pier 3\0\0\0"}, "Pier 3"},
        DescriptionCase{
            "userCommentUnicodeInALittleEndianBlock",
            {.userComment = UNICODE_PREFIX + utf16(JAPANESE, QStringConverter::Utf16LE)},
            JAPANESE},
        DescriptionCase{"userCommentUnicodeInABigEndianBlock",
                        {.userComment = UNICODE_PREFIX + utf16(JAPANESE, QStringConverter::Utf16BE),
                         .bigEndian = true},
                        JAPANESE},
        DescriptionCase{"userCommentUnicodeByItsByteOrderMark",
                        {.userComment = UNICODE_PREFIX + "\xFE\xFF" +
                                        utf16(JAPANESE, QStringConverter::Utf16BE)},
                        JAPANESE},
        DescriptionCase{"userCommentJisCodes",
                        {.userComment = JIS_PREFIX + jisCodes(QStringLiteral("南面の柱")) + "  "},
                        QStringLiteral("南面の柱")},
        DescriptionCase{"userCommentJisWithEscapes",
                        {.userComment = JIS_PREFIX + iso2022jp(QStringLiteral("南面の柱"))},
                        QStringLiteral("南面の柱")},
        DescriptionCase{"userCommentUndefinedUtf8",
                        {.userComment = UNDEFINED_PREFIX + JAPANESE_UTF8},
                        JAPANESE},
        DescriptionCase{"userCommentUndefinedNotUtf8",
                        {.userComment = UNDEFINED_PREFIX + shiftJis(OLD_JAPANESE)},
                        NONE},
        DescriptionCase{"userCommentWithoutPrefix",
                        {.userComment = "Written without a charset"},
                        "Written without a charset"}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

// What cameras write by themselves, and text of nothing.
INSTANTIATE_TEST_SUITE_P(
    NoDescription, ReadingPhotoDescriptions,
    testing::Values(
        DescriptionCase{"nothingStored", {}, NONE},
        DescriptionCase{
            "olympusPadded", {.imageDescription = "OLYMPUS DIGITAL CAMERA         "}, NONE},
        DescriptionCase{"sonyInOtherCaseAndSpacing", {.imageDescription = "  sony   Dsc "}, NONE},
        DescriptionCase{"digitalCamera", {.imageDescription = "DIGITAL CAMERA"}, NONE},
        DescriptionCase{"kodak", {.imageDescription = "KODAK Digital Still Camera"}, NONE},
        DescriptionCase{"samsung", {.imageDescription = "SAMSUNG"}, NONE},
        DescriptionCase{"digimarc", {.xmp = {"lang=x-default <Digimarc Protected>"}}, NONE},
        DescriptionCase{"boilerplateInAUserComment",
                        {.userComment = ASCII_PREFIX + "OLYMPUS DIGITAL CAMERA"},
                        NONE},
        DescriptionCase{"spaces", {.imageDescription = "        "}, NONE},
        DescriptionCase{"ideographicSpaces", {.iptcCaption = "\xE3\x80\x80\xE3\x80\x80"}, NONE},
        DescriptionCase{"nulsInUtf16", {.xpComment = QByteArray(8, '\0')}, NONE},
        DescriptionCase{
            "spacesAfterAnAsciiPrefix", {.userComment = ASCII_PREFIX + "    \0\0"}, NONE},
        DescriptionCase{"zerosOfACamera", {.userComment = QByteArray(64, '\0')}, NONE},
        DescriptionCase{"textAfterANul", {.imageDescription = QByteArray("\0Old text", 9)}, NONE}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

// Two sources at once: the earlier in the order wins, unless it holds no description.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ReadingPhotoDescriptions,
    testing::Values(
        DescriptionCase{
            "xmpBeforeIptc", {.xmp = {"lang=x-default XMP"}, .iptcCaption = "IPTC"}, "XMP"},
        DescriptionCase{
            "iptcBeforeXpComment",
            {.iptcCaption = "IPTC", .xpComment = utf16("XP", QStringConverter::Utf16LE)},
            "IPTC"},
        DescriptionCase{"xpCommentBeforeImageDescription",
                        {.xpComment = utf16("XP", QStringConverter::Utf16LE),
                         .imageDescription = "Description"},
                        "XP"},
        DescriptionCase{"imageDescriptionBeforeUserComment",
                        {.imageDescription = "Description", .userComment = ASCII_PREFIX + "User"},
                        "Description"},
        DescriptionCase{"everySourceAtOnce",
                        {.xmp = {"lang=x-default XMP"},
                         .iptcCaption = "IPTC",
                         .xpComment = utf16("XP", QStringConverter::Utf16LE),
                         .imageDescription = "Description",
                         .userComment = ASCII_PREFIX + "User"},
                        "XMP"},
        DescriptionCase{"boilerplateGivesWayToTheNext",
                        {.imageDescription = "SONY DSC", .userComment = ASCII_PREFIX + "User"},
                        "User"},
        DescriptionCase{"blankXmpGivesWayToIptc",
                        {.xmp = {"lang=x-default   "}, .iptcCaption = "IPTC"},
                        "IPTC"},
        DescriptionCase{
            "undecodableIptcGivesWayToXpComment",
            {.iptcCaption = "\x81\x7f", .xpComment = utf16("XP", QStringConverter::Utf16LE)},
            "XP"}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

// The text as the remark takes it.
INSTANTIATE_TEST_SUITE_P(
    Text, ReadingPhotoDescriptions,
    testing::Values(DescriptionCase{"lineBreaksKeptAsLineFeeds",
                                    {.xmp = {"lang=x-default first\r\nsecond\rthird\nfourth"}},
                                    "first\nsecond\nthird\nfourth"},
                    DescriptionCase{"outerWhitespaceTrimmedInnerKept",
                                    {.imageDescription = "\t  two  spaces  \r\n  "},
                                    "two  spaces"},
                    DescriptionCase{"boilerplateInsideLongerTextKept",
                                    {.imageDescription = "SONY DSC of the north gate"},
                                    "SONY DSC of the north gate"}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

// The phone formats and the other files that hold metadata.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadingPhotoDescriptions,
    testing::Values(
        DescriptionCase{"heicXmp",
                        {.xmp = {"lang=x-default HEIC XMP"}, .imageDescription = "EXIF"},
                        "HEIC XMP",
                        "photo.HEIC"},
        DescriptionCase{"heicExif",
                        {.xpComment = utf16(JAPANESE, QStringConverter::Utf16LE)},
                        JAPANESE,
                        "photo.heic"},
        DescriptionCase{"avifBigEndianExif",
                        {.userComment = UNICODE_PREFIX + utf16("AVIF", QStringConverter::Utf16BE),
                         .bigEndian = true},
                        "AVIF",
                        "photo.avif"},
        DescriptionCase{"webpXmp",
                        {.xmp = {"lang=x-default WebP XMP"}, .imageDescription = "EXIF"},
                        "WebP XMP",
                        "photo.webp"},
        DescriptionCase{"webpExif", {.imageDescription = "WebP EXIF"}, "WebP EXIF", "photo.webp"},
        DescriptionCase{"pngIptc", {.iptcCaption = "PNG IPTC"}, "PNG IPTC", "photo.png"},
        DescriptionCase{"tiffXmp", {.xmp = {"lang=x-default TIFF XMP"}}, "TIFF XMP", "photo.tif"}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

// Each path here fails in another way: nothing there, a directory, text under a photo's extension,
// and a JPEG that ends too early. All must yield no value, and none may let an exception out.
TEST(PhotoDescription, isNoneForFilesThatCannotBeReadOrHoldNoPhoto)
{
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder.jpg"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString text = dir.filePath(QStringLiteral("text.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Not a photo at all");
    // Closing flushes the text to disk before photoDescription() opens the file by its path.
    file.close();
    // A photo cut short in its metadata.
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    // Two values make the metadata longer than the cut. The TIFF header and two directories take 8
    // + 30 + 18 = 56 bytes and the texts 9 + 12, so the block has at least 77 bytes, before any
    // JPEG header.
    writePhoto(photo, {.imageDescription = "Described", .userComment = ASCII_PREFIX + "User"});
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    QFile photoFile(photo);
    ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(photoFile.read(60));
    cutFile.close();

    // All four share one assertion, so the path is printed to tell which one failed.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.jpg")), folder, text, cut})
        EXPECT_EQ(photoDescription(path), NONE) << path.toStdString();
}

} // namespace
