// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "photosheet.h"
#include "savedpackage.h"

#include "docx/document.h"

#include <QTemporaryDir>

#include <zlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

namespace {

using testing::ElementsAre;

// The template that the tests open; they save under other names and leave it as it is.
const std::filesystem::path templatePath = MOSARO_TEMPLATE;

// Five pictures on a 2 x 2 sheet (two pages), one of each format plus a PNG named .jpg.
class PhotoSheet : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test's body from running, so no test works without its
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The last picture has PNG bytes under a .jpg name: its type can be told from the content
        // alone.
        const std::pair<const char*, const char*> images[] = {{"IMG_0001.JPG", "JPEG"},
                                                              {"写真.png", "PNG"},
                                                              {"anim.gif", "GIF"},
                                                              {"scan.bmp", "BMP"},
                                                              {"really-a-png.jpg", "PNG"}};
        for (const auto& [name, format] : images) {
            // The order here is the order on the sheet, and later checks compare by index.
            pictures.push_back(path(name));
            writeImage(pictures.back(), format);
        }
    }

    std::filesystem::path path(const char* name) const
    {
        return toPath(folder.filePath(QString::fromUtf8(name)));
    }

    // Opens the template anew on each call, so that sheets saved by one test share no state.
    // Returns the path, so that the call can stand inside a SavedPackage or readFile.
    std::filesystem::path saveSheet(const char* name) const
    {
        docx::Document document = docx::Document::open(templatePath);
        buildPhotoSheet(document, pictures);
        document.save(path(name));
        return path(name);
    }

    QTemporaryDir folder;
    std::vector<std::filesystem::path> pictures;
};

// A page holds 2 x 2 = 4 pictures, so five give a full table of two rows and a second one with a
// single row. Between them stand the paragraph with the page break and the next page's title.
TEST_F(PhotoSheet, keepsTheBodyInTheOrderItWasBuilt)
{
    const PartXml body = SavedPackage(saveSheet("sheet.docx")).xml("word/document.xml");
    std::vector<std::string> blocks;
    // XPath counts from 1, so the loop runs from 1 up to and including the count.
    for (int i = 1; i <= body.number("count(/w:document/w:body/*)"); ++i) {
        blocks.push_back(body.text("local-name(/w:document/w:body/*[" + std::to_string(i) + "])"));
    }
    EXPECT_THAT(blocks, ElementsAre("p", "tbl", "p", "p", "tbl", "sectPr"));
    EXPECT_EQ(body.text("/w:document/w:body/w:p[1]"), "写真一覧(1)");
    EXPECT_EQ(body.number("count(/w:document/w:body/w:p[2]/w:r/w:br[@w:type='page'])"), 1);
    EXPECT_EQ(body.number("count(/w:document/w:body/w:p[2]/w:r)"), 1);
    // One point high, so that the line it leaves on the next page takes no room.
    EXPECT_EQ(body.number("string(/w:document/w:body/w:p[2]/w:pPr/w:rPr/w:sz/@w:val)"), 2);
    EXPECT_EQ(body.text("/w:document/w:body/w:p[3]"), "写真一覧(2)");
    // "//w:tbl[1]" means the first table among its siblings. Both tables are children of the body,
    // so the index tells them apart.
    EXPECT_EQ(body.number("count(//w:tbl[1]/w:tr)"), 2);
    EXPECT_EQ(body.number("count(//w:tbl[2]/w:tr)"), 1);
}

TEST_F(PhotoSheet, writesFixedCentredTablesOfEqualColumnsAcrossTheTextWidth)
{
    const PartXml body = SavedPackage(saveSheet("sheet.docx")).xml("word/document.xml");
    // 210 mm less two margins of 25 mm is 11906 - 2 x 1417 = 9072 twips.
    for (const char* table : {"//w:tbl[1]", "//w:tbl[2]"}) {
        const std::string t = table;
        EXPECT_EQ(body.text(t + "/w:tblPr/w:tblW/@w:w"), "9072");
        EXPECT_EQ(body.text(t + "/w:tblPr/w:tblW/@w:type"), "dxa");
        EXPECT_EQ(body.text(t + "/w:tblPr/w:jc/@w:val"), "center");
        EXPECT_EQ(body.text(t + "/w:tblPr/w:tblLayout/@w:type"), "fixed");
        // 9072 twips shared by two columns: 9072 / 2 = 4536.
        EXPECT_THAT(body.texts(t + "/w:tblGrid/w:gridCol/@w:w"), ElementsAre("4536", "4536"));
    }
    // Counts the exceptions: each row, also the one with a single picture, must have both cells.
    EXPECT_EQ(body.number("count(//w:tr[count(w:tc) != 2])"), 0);
    EXPECT_EQ(body.number("count(//w:tc[w:tcPr/w:tcW/@w:w != '4536'])"), 0);
    // Two rows of the first table and one of the second; 119 mm x 1440 / 25.4 = 6746.5, stored as
    // 6746.
    EXPECT_THAT(body.texts("//w:tr/w:trPr/w:trHeight/@w:val"), ElementsAre("6746", "6746", "6746"));
    EXPECT_EQ(body.number("count(//w:trHeight/@w:hRule)"), 0);
    EXPECT_EQ(body.number("count(//w:tc[.//w:drawing][w:tcPr/w:vAlign/@w:val = 'center'])"), 5);
    // The cell after the last picture holds one empty paragraph and nothing else.
    EXPECT_EQ(body.number("count(//w:tbl[2]/w:tr/w:tc[2]/w:p)"), 1);
    EXPECT_EQ(body.number("count(//w:tbl[2]/w:tr/w:tc[2]/w:p/*)"), 0);
}

TEST_F(PhotoSheet, givesRunsTheirFontsSizeAlignmentAndLineBreaks)
{
    const PartXml body = SavedPackage(saveSheet("sheet.docx")).xml("word/document.xml");
    const std::string title = "/w:document/w:body/w:p[1]";
    EXPECT_EQ(body.text(title + "/w:pPr/w:jc/@w:val"), "center");
    EXPECT_EQ(body.text(title + "/w:r/w:rPr/w:rFonts/@w:ascii"), "MS Mincho");
    EXPECT_EQ(body.text(title + "/w:r/w:rPr/w:rFonts/@w:hAnsi"), "MS Mincho");
    EXPECT_EQ(body.text(title + "/w:r/w:rPr/w:rFonts/@w:eastAsia"), "MS Mincho");
    // 3 mm x 72 / 25.4 = 8.504 points, which is 17 half points.
    EXPECT_EQ(body.text(title + "/w:r/w:rPr/w:sz/@w:val"), "17"); // 3 mm
    const std::string caption = "//w:tbl[1]/w:tr[1]/w:tc[1]/w:p[2]";
    EXPECT_EQ(body.text(caption + "/w:pPr/w:jc/@w:val"), "center");
    EXPECT_EQ(body.number("count(" + caption + "/w:r)"), 1);
    std::vector<std::string> content;
    // Collects the names of the run's children in order, because texts() of one kind of element
    // would not show where the break stands.
    for (int i = 1; i <= body.number("count(" + caption + "/w:r/*)"); ++i) {
        content.push_back(
            body.text("local-name(" + caption + "/w:r/*[" + std::to_string(i) + "])"));
    }
    // The break follows the text in the same run, after the properties, which have to come first.
    EXPECT_THAT(content, ElementsAre("rPr", "t", "br"));
    EXPECT_EQ(body.text(caption + "/w:r/w:t"), "IMG_1000");
}

// Follows each picture as a reader does: the drawing's r:embed names a relationship, its target
// names a part of the package, and the extension of that part gives the content type.
TEST_F(PhotoSheet, embedsEachPictureAsWordDoesAtExactlyItsSize)
{
    const SavedPackage package(saveSheet("sheet.docx"));
    const PartXml body = package.xml("word/document.xml");
    const PartXml relationships = package.xml("word/_rels/document.xml.rels");
    const PartXml contentTypes = package.xml("[Content_Types].xml");
    const std::string drawing = "//w:r/w:drawing/wp:inline";
    // Fatal, since the comparisons below mean little with another number of drawings.
    ASSERT_EQ(body.number("count(" + drawing + ")"), 5);
    // Lengths are in EMU, 36000 to the millimetre: 2808000 is 78 mm.
    EXPECT_THAT(body.texts(drawing + "/wp:extent/@cx"),
                ElementsAre("2808000", "2808000", "2808000", "2808000", "2808000"));
    // 2088000 is 58 mm and 3744000 is 104 mm; the height changes from picture to picture while the
    // width stays.
    EXPECT_THAT(body.texts(drawing + "/wp:extent/@cy"),
                ElementsAre("2088000", "3744000", "2088000", "3744000", "2088000"));
    // The size is written twice in a drawing, on the outside and in the picture's own transform,
    // and the two have to agree.
    EXPECT_EQ(body.texts(drawing + "//a:xfrm/a:ext/@cx"), body.texts(drawing + "/wp:extent/@cx"));
    EXPECT_EQ(body.texts(drawing + "//a:xfrm/a:ext/@cy"), body.texts(drawing + "/wp:extent/@cy"));
    EXPECT_EQ(body.number("count(" + drawing +
                          "/a:graphic/a:graphicData[@uri='http://schemas.openxmlformats.org/"
                          "drawingml/2006/picture']/pic:pic[pic:nvPicPr/pic:cNvPr][pic:blipFill/"
                          "a:stretch/a:fillRect][pic:spPr/a:prstGeom/@prst='rect'])"),
              5);

    // The set drops duplicates, so five ids left mean that none was given twice.
    const std::vector<std::string> ids = body.texts(drawing + "/wp:docPr/@id");
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 5u);

    // In the order of `pictures`. The last is image/png although that file is named .jpg.
    const char* expectedTypes[] = {"image/jpeg", "image/png", "image/gif", "image/bmp",
                                   "image/png"};
    const std::vector<std::string> embeds = body.texts(drawing + "//a:blip/@r:embed");
    // Fatal, because the loop uses the index for `pictures` and `expectedTypes` too, which have
    // five elements.
    ASSERT_EQ(embeds.size(), 5u);
    for (std::size_t i = 0; i < embeds.size(); ++i) {
        const std::string relationship =
            "/rel:Relationships/rel:Relationship[@Id='" + embeds[i] + "']";
        EXPECT_EQ(relationships.text(relationship + "/@Type"),
                  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
        const std::string target = relationships.text(relationship + "/@Target");
        ASSERT_TRUE(target.starts_with("media/image")) << target;
        // Part names stay printable ASCII without spaces, whatever the picture is called; 写真.png
        // is the case that would break this.
        EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](char c) {
            return c > 0x20 && c < 0x7F;
        })) << target;
        // Targets are relative to the folder of document.xml, hence the "word/" in front.
        const docx::ZipEntry& media = package.entry("word/" + target);
        EXPECT_EQ(media.compression, docx::Compression::Store) << target;
        // The picture goes in byte for byte, neither decoded nor compressed again.
        EXPECT_EQ(media.data, readFile(pictures[i])) << target;
        // The content type hangs on the part's extension, so the extension has to follow the
        // picture's real format and not its file name.
        const std::string extension = target.substr(target.rfind('.') + 1);
        EXPECT_EQ(
            contentTypes.text("/ct:Types/ct:Default[@Extension='" + extension + "']/@ContentType"),
            expectedTypes[i])
            << target;
    }
    for (const docx::ZipEntry& entry : package.entries()) {
        if (!entry.name.starts_with("word/media/")) {
            EXPECT_EQ(entry.compression, docx::Compression::Deflate) << entry.name;
        }
    }
}

TEST_F(PhotoSheet, passesTheSchemaAndPackageValidator)
{
    const std::optional<Validation> validation = validate(saveSheet("sheet.docx"));
    // Empty when the tools are not installed. That says nothing about the document, so the test is
    // skipped and not failed.
    if (!validation) {
        GTEST_SKIP() << "docx-validate, /usr/bin/python3 or xmllint is not installed";
    }
    EXPECT_EQ(validation->exitCode, 0) << validation->output;
}

// The number comes from Word's own fields, so that it is right however a reader breaks the pages;
// the footer replaces the template's footers and is valid where the section refers to it.
TEST_F(PhotoSheet, numbersEveryPageInAFooterOfPageAndNumpagesFields)
{
    docx::Document document = docx::Document::open(templatePath);
    buildPhotoSheet(document, pictures);
    // The font and its height in millimetres; 3 mm comes out as the 17 half points checked below.
    document.addPageNumberFooter({"MS Mincho", 3});
    document.save(path("numbered.docx"));
    const SavedPackage package(path("numbered.docx"));

    const PartXml relationships = package.xml("word/_rels/document.xml.rels");
    const std::string footerType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
    EXPECT_EQ(relationships.text("/rel:Relationships/rel:Relationship[@Type='" + footerType +
                                 "']/@Target"),
              "footer1.xml");
    // The same id must stand in the section's reference, or the footer part would belong to no
    // page.
    const std::string id =
        relationships.text("/rel:Relationships/rel:Relationship[@Type='" + footerType + "']/@Id");
    const PartXml body = package.xml("word/document.xml");
    const std::string section = "/w:document/w:body/w:sectPr";
    // One reference only: any that the template had must be gone.
    EXPECT_EQ(body.number("count(" + section + "/w:footerReference)"), 1);
    // The schema wants the footer references ahead of the other section properties, so a reference
    // appended at the end would be invalid.
    EXPECT_EQ(body.text("local-name(" + section + "/*[1])"), "footerReference");
    EXPECT_EQ(body.text(section + "/w:footerReference/@w:type"), "default");
    EXPECT_EQ(body.text(section + "/w:footerReference/@r:id"), id);
    EXPECT_EQ(package.xml("[Content_Types].xml")
                  .text("/ct:Types/ct:Override[@PartName='/word/footer1.xml']/@ContentType"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");

    const PartXml footer = package.xml("word/footer1.xml");
    EXPECT_EQ(footer.number("count(/w:ftr/w:p)"), 1);
    EXPECT_EQ(footer.text("/w:ftr/w:p/w:pPr/w:jc/@w:val"), "center");
    EXPECT_THAT(footer.texts("/w:ftr/w:p/w:r/w:instrText"), ElementsAre(" PAGE ", " NUMPAGES "));
    // Each field is a run of three marks: the instruction stands between "begin" and "separate",
    // the shown value between "separate" and "end".
    EXPECT_THAT(footer.texts("/w:ftr/w:p/w:r/w:fldChar/@w:fldCharType"),
                ElementsAre("begin", "separate", "end", "begin", "separate", "end"));
    // What a reader shows before it updates the fields: "1 / 1".
    EXPECT_THAT(footer.texts("/w:ftr/w:p/w:r/w:t"), ElementsAre("1", " / ", "1"));
    for (const std::string& font : footer.texts("/w:ftr/w:p/w:r/w:rPr/w:rFonts/@w:eastAsia"))
        EXPECT_EQ(font, "MS Mincho");
    // Counts the runs without the right size, field marks included, so that one forgotten run is
    // enough to fail.
    EXPECT_EQ(footer.number("count(/w:ftr/w:p/w:r[not(w:rPr/w:sz/@w:val='17')])"), 0);

    // Comes last, so that the checks above have run even where the validator is missing.
    const std::optional<Validation> validation = validate(path("numbered.docx"));
    if (!validation)
        GTEST_SKIP() << "docx-validate, /usr/bin/python3 or xmllint is not installed";
    EXPECT_EQ(validation->exitCode, 0) << validation->output;
}

TEST_F(PhotoSheet, givesTheSameBytesForTheSameInput)
{
    // Each call opens the template and builds the sheet afresh. A random id or the current time in
    // the package could make the two differ.
    EXPECT_EQ(readFile(saveSheet("first.docx")), readFile(saveSheet("second.docx")));
}

// The bytes that the archive stores for its entry `name`, read from the local headers in order.
std::string storedBytes(const std::string& archive, std::string_view name)
{
    // Reads a little-endian number, highest byte first: the bytes 50 4B 03 04 give 0x04034B50.
    // at() throws when a field reaches past the end.
    const auto field = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(archive.at(at + std::size_t(i)));
        return value;
    };
    // A local header has 30 fixed bytes, then the name and the extra field, then the data. The
    // walk ends at the first other signature, which is where the central directory begins.
    for (std::size_t at = 0; at + 30 <= archive.size() && field(at, 4) == 0x04034b50;) {
        const std::size_t nameLength = field(at + 26, 2);
        const std::size_t data = at + 30 + nameLength + field(at + 28, 2);
        // The compressed size from the local header. The walk relies on it being filled in there;
        // with a size given only after the data it could not find the next entry.
        const std::size_t size = field(at + 18, 4);
        if (archive.substr(at + 30, nameLength) == name)
            return archive.substr(data, size);
        at = data + size;
    }
    // No entry of that name; an entry without data gives the same result.
    return {};
}

// `data` deflated at once, as ZIP stores it.
std::string deflatedAtOnce(const std::string& data)
{
    z_stream stream{};
    // Negative window bits mean raw deflate without zlib's header and checksum, the form that ZIP
    // holds. The level, memory level and strategy matter as well: other values can give other
    // bytes, and the caller compares byte for byte.
    EXPECT_EQ(
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    // deflateBound gives room for the worst case, so a single call with Z_FINISH is enough.
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    // zlib's input pointer is not const, but deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the bound down to the bytes that were really written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Written into its folder as it is made, the document holds the same parts with the same bytes;
// the pictures go in as they are added, the main part last, and the content types are listed
// first.
TEST_F(PhotoSheet, writtenAsItIsMadeHoldsTheSamePartsWithTheSameBytes)
{
    // The reference: the same sheet kept in memory and written by one save.
    const SavedPackage whole(saveSheet("whole.docx"));
    docx::Document document = docx::Document::open(templatePath);
    // Has to come before the pictures are added, since they are to be written as they arrive.
    document.startWriting(toPath(folder.path()));
    buildPhotoSheet(document, pictures);
    document.save(path("streamed.docx"));

    const SavedPackage streamed(path("streamed.docx"));
    // Keyed by name, because the order of the entries differs between the two ways of writing.
    const auto byName = [](const SavedPackage& package) {
        std::map<std::string, std::pair<std::string, docx::Compression>> parts;
        for (const docx::ZipEntry& entry : package.entries())
            parts[entry.name] = {entry.data, entry.compression};
        return parts;
    };
    EXPECT_TRUE(byName(streamed) == byName(whole));
    // A part written twice under one name would vanish in the map; the number of entries shows it.
    EXPECT_EQ(streamed.entries().size(), whole.entries().size());
    EXPECT_EQ(streamed.entries().front().name, "[Content_Types].xml");
    EXPECT_EQ(streamed.entries().back().name, "word/document.xml");
    std::vector<std::string> media;
    for (const docx::ZipEntry& entry : streamed.entries()) {
        if (entry.name.starts_with("word/media/"))
            media.push_back(entry.name);
    }
    // Numbered in the order of adding. The fifth has .png because its content is PNG, in spite of
    // its .jpg name.
    EXPECT_THAT(media, ElementsAre("word/media/image1.jpeg", "word/media/image2.png",
                                   "word/media/image3.gif", "word/media/image4.bmp",
                                   "word/media/image5.png"));
    // The main part and its relationships, written out page by page, are stored as deflating
    // each at once stores it.
    const std::string archive = readFile(path("streamed.docx"));
    // Equal content is not enough here: text deflated in pieces may inflate to the same part and
    // still be stored as other bytes.
    for (const std::string name : {"word/document.xml", "word/_rels/document.xml.rels"}) {
        const auto part = byName(streamed).at(name);
        EXPECT_EQ(storedBytes(archive, name), deflatedAtOnce(part.first)) << name;
    }
    // Not a skip when the tools are missing, because the second save is still to be checked.
    if (const std::optional<Validation> validation = validate(path("streamed.docx"))) {
        EXPECT_EQ(validation->exitCode, 0) << validation->output;
    }

    // A save may be asked again when the step after it failed.
    document.save(path("again.docx"));
    // The first save must leave the document complete enough to be written again, with the same
    // bytes under the new name.
    EXPECT_EQ(readFile(path("again.docx")), readFile(path("streamed.docx")));
}

// The one file in `folder`, and its size.
std::pair<std::filesystem::path, std::uintmax_t> onlyFileIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    if (files.size() != 1)
        return {};
    return {files.front(), std::filesystem::file_size(files.front())};
}

// Looks into the output folder while the document is still being made, then lets the document go
// without a save.
TEST_F(PhotoSheet, writtenAsItIsMadeTakesEachPictureAtOnceAndLeavesNothingWhenNotSaved)
{
    const std::filesystem::path output = path("output");
    std::filesystem::create_directory(output);
    {
        docx::Document document = docx::Document::open(templatePath);
        // The refused folder must not spoil the document: the same object starts again in a proper
        // folder right after.
        EXPECT_THROW(document.startWriting(path("missing")), docx::Error);
        document.startWriting(output);
        // The file is there before any picture; what it already holds is the base for the sum
        // below.
        const auto [file, before] = onlyFileIn(output);
        ASSERT_FALSE(file.empty());
        document.body().addParagraph().addRun().addPicture(pictures[0], 10, 10);
        // The growth is 30 bytes of local header, the entry's name and the picture's bytes,
        // uncompressed. The size is read from the disk, so bytes still held in a buffer would fail
        // the check.
        EXPECT_EQ(onlyFileIn(output).second, before + 30 +
                                                 std::string("word/media/image1.jpeg").size() +
                                                 std::filesystem::file_size(pictures[0]));
    }
    // The inner block has destroyed the unsaved document, which must have taken its unfinished
    // file with it.
    EXPECT_TRUE(std::filesystem::is_empty(output));
}

TEST_F(PhotoSheet, keepsDrawingIdsUniqueWhenPicturesAreAddedToASavedDocument)
{
    // A reopened sheet already has five drawings, so numbering that began anew would give an id
    // twice.
    docx::Document document = docx::Document::open(saveSheet("sheet.docx"));
    document.body().addParagraph().addRun().addPicture(pictures[0], 10, 10);
    document.save(path("more.docx"));
    const SavedPackage package(path("more.docx"));
    const std::vector<std::string> ids = package.xml("word/document.xml").texts("//wp:docPr/@id");
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 6u);
    // The first picture is in the package already, yet adding it again makes a relationship of its
    // own: 5 + 1 = 6.
    EXPECT_EQ(package.xml("word/_rels/document.xml.rels")
                  .number("count(//rel:Relationship[contains(@Type, '/image')])"),
              6);
}

// In turn: a file with a picture's name but no picture in it, a missing file, a negative width,
// and a table without columns.
TEST_F(PhotoSheet, rejectsWhatCannotBeAPicture)
{
    docx::Document document = docx::Document::open(templatePath);
    docx::Run run = document.body().firstParagraph().addRun();
    writeFile(path("notes.jpg"), "just text");
    EXPECT_THROW(run.addPicture(path("notes.jpg"), 10, 10), docx::Error);
    EXPECT_THROW(run.addPicture(path("gone.jpg"), 10, 10), docx::Error);
    EXPECT_THROW(run.addPicture(pictures[0], -1, 10), docx::Error);
    EXPECT_THROW(document.body().addTable(0), docx::Error);
}

TEST(Text, isEscapedAndLosesOnlyTheCharactersXmlCannotHold)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Has each character that XML gives a meaning, quotes included; all must come back unchanged.
    const std::string markup = "a & b < c > d \" e ' f";
    // Control characters, U+FFFE and a malformed UTF-8 byte go; tab and Japanese stay.
    const std::string unsafe = "\x01x\x08y\x0B\x0C\x1F\xEF\xBF\xBEz\xC3\t写";
    {
        docx::Document document = docx::Document::open(templatePath);
        // The newline becomes a break element and splits the run's text, hence the two w:t
        // elements expected below.
        docx::Run run = document.body().firstParagraph().addRun(markup + "\n" + unsafe);
        // The font name goes into an attribute, which needs the same escaping and loses the same
        // characters.
        run.setFontName("Font & <Co>\x02");
        document.save(toPath(folder.filePath("text.docx")));
    }
    const PartXml body =
        SavedPackage(toPath(folder.filePath("text.docx"))).xml("word/document.xml");
    EXPECT_THAT(body.texts("//w:r/w:t"), ElementsAre(markup, "xyz\t写"));
    EXPECT_EQ(body.text("//w:rFonts/@w:ascii"), "Font & <Co>");
}

// A length is rounded to whole twips, 1440 to 25.4 mm, so reading back may be off by half a twip,
// about 0.009 mm. The tolerance of 0.01 just covers that.
TEST(Section, storesLengthsInWholeTwipsAndReadsThemBackInMillimetres)
{
    docx::Document document = docx::Document::open(templatePath);
    docx::Section section = document.lastSection();
    section.setPageWidth(297);
    section.setPageHeight(210);
    section.setOrientation(docx::Orientation::Landscape);
    section.setTopMargin(10);
    section.setBottomMargin(12.5);
    section.setLeftMargin(20);
    section.setRightMargin(0);
    EXPECT_NEAR(section.pageWidth(), 297, 0.01);  // 16838 twips
    EXPECT_NEAR(section.pageHeight(), 210, 0.01); // 11906 twips
    EXPECT_EQ(section.orientation(), docx::Orientation::Landscape);
    EXPECT_NEAR(section.topMargin(), 10, 0.01);
    EXPECT_NEAR(section.bottomMargin(), 12.5, 0.01);
    // 297 - 20 - 0 = 277. Two rounded lengths go into it, the width and the left margin, so the
    // tolerance is doubled.
    EXPECT_NEAR(section.textWidth(), 277, 0.02);
    // Setting Unset has to take back the earlier landscape.
    section.setOrientation(docx::Orientation::Unset);
    EXPECT_EQ(section.orientation(), docx::Orientation::Unset);
    EXPECT_THROW(section.setPageWidth(-1), docx::Error);
}

// The section properties are a child of the body too, so clearing must spare them: the page width
// is still readable afterwards. The same Body object goes on working once it is empty.
TEST(Body, clearsEverythingButTheFinalSectionProperties)
{
    docx::Document document = docx::Document::open(templatePath);
    docx::Body body = document.body();
    body.addTable(3).addRow();
    body.addParagraph().addRun("text");
    body.clear();
    EXPECT_THROW(body.firstParagraph(), docx::Error);
    EXPECT_NEAR(document.lastSection().pageWidth(), 210, 0.01);
    body.addParagraph().addRun("after");
    EXPECT_NO_THROW(body.firstParagraph());
}

struct StyleCase {
    const char* description;
    // Raw XML, placed at the start of the document's only paragraph; empty for a paragraph that
    // names no style.
    const char* paragraphProperties;
    const char* expectedName;
    // Empty when the style itself sets none, even if the style it is based on does.
    std::optional<std::string> fontName;
    // In millimetres.
    std::optional<double> fontSize;
};

void PrintTo(const StyleCase& c, std::ostream* out)
{
    *out << c.description;
}

class ParagraphStyle : public testing::TestWithParam<StyleCase> {};

TEST_P(ParagraphStyle, isTheNamedStyleOrTheDefaultWithWhatItSetsItself)
{
    const StyleCase& c = GetParam();
    // The default style's id differs from its name, so mixing up the two is noticed. "Caption" is
    // based on it but sets an East Asian font alone, which does not count as its font name. A
    // character style shares the name "Big" with a paragraph style.
    const std::string styles =
        R"(<w:style w:type="paragraph" w:default="1" w:styleId="Standard"><w:name w:val="Normal"/>)"
        R"(<w:rPr><w:rFonts w:ascii="Base"/><w:sz w:val="24"/></w:rPr></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="Caption"><w:name w:val="caption"/><w:basedOn w:val="Standard"/>)"
        R"(<w:rPr><w:rFonts w:eastAsia="OnlyEastAsia"/></w:rPr></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="Big"><w:name w:val="Big"/><w:rPr><w:sz w:val="21pt"/></w:rPr></w:style>)"
        R"(<w:style w:type="character" w:styleId="Big2"><w:name w:val="Big"/></w:style>)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path file = toPath(folder.filePath("styles.docx"));
    writePackage(file,
                 minimalDocument(std::string("<w:p>") + c.paragraphProperties + "</w:p><w:sectPr/>",
                                 styles));
    docx::Document document = docx::Document::open(file);
    const docx::Style style = document.body().firstParagraph().style();
    EXPECT_EQ(style.name(), c.expectedName);
    EXPECT_EQ(style.fontName(), c.fontName);
    // Fatal, so that the size is read below only when both sides have one.
    ASSERT_EQ(style.fontSize().has_value(), c.fontSize.has_value());
    if (c.fontSize) {
        EXPECT_NEAR(*style.fontSize(), *c.fontSize, 1e-9);
    }
    // Looked up by the name "Normal", not by the id "Standard"; an unknown name throws, whereas an
    // unknown id in a paragraph falls back to the default.
    EXPECT_EQ(document.styleByName("Normal").fontName(), "Base");
    EXPECT_THROW(document.styleByName("Heading 1"), docx::Error);
}

// w:sz="24" is 24 half points, so 12 points or 12 x 25.4 / 72 = 4.23 mm. A value with a unit is
// taken as written: "21pt" is 21 points, 7.41 mm, and not 21 half points.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParagraphStyle,
    testing::Values(StyleCase{"noStyle", "", "Normal", "Base", 12 * 25.4 / 72},
                    StyleCase{"unknownStyle", R"(<w:pPr><w:pStyle w:val="Gone"/></w:pPr>)",
                              "Normal", "Base", 12 * 25.4 / 72},
                    StyleCase{"inheritsNothing", R"(<w:pPr><w:pStyle w:val="Caption"/></w:pPr>)",
                              "caption", std::nullopt, std::nullopt},
                    StyleCase{"universalMeasure", R"(<w:pPr><w:pStyle w:val="Big"/></w:pPr>)",
                              "Big", std::nullopt, 21 * 25.4 / 72}),
    [](const testing::TestParamInfo<StyleCase>& info) { return info.param.description; });

} // namespace
