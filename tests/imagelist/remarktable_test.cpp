// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/remarktable.h"

#include "core/mosaroerror.h"
#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the two steps that bring remarks from a table file to listed photos: reading the file
// into rows of name and remark, then matching those rows to paths. Each step has its own table of
// cases, where reading uses real files in a temporary folder and matching works on rows built in
// memory. The last test joins both steps. This printer lets a failed comparison show the rows as
// text instead of raw bytes.
void PrintTo(const RemarkRow& row, std::ostream* out)
{
    *out << "{\"" << row.name.toStdString() << "\", \"" << row.remark.toStdString() << "\"}";
}

namespace {

QByteArray shiftJis(const QString& text)
{
    QStringEncoder encoder("Shift_JIS");
    QByteArray bytes = encoder.encode(text);
    // A character that the encoding lacks would be replaced, and the case would then test other
    // bytes than its text suggests, so that is reported here.
    EXPECT_FALSE(encoder.hasError()) << text.toStdString();
    return bytes;
}

QByteArray utf16WithBom(const QString& text, QStringConverter::Encoding byteOrder)
{
    QStringEncoder encoder(byteOrder);
    // The encoder writes no byte order mark by default, so the mark is put in front by hand: FF FE
    // for little endian, FE FF for big endian.
    const QByteArray bom = byteOrder == QStringConverter::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
    return bom + QByteArray(encoder.encode(text));
}

class RemarkTableFile : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString withBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The size is compared because the tests around the 16 MiB limit depend on the last byte
        // being there.
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

private:
    QTemporaryDir dir_;
};

struct ReadCase {
    const char* name;
    QString fileName;
    QByteArray bytes;
    std::vector<RemarkRow> rows;
};

class ReadingRemarkTables : public RemarkTableFile, public testing::WithParamInterface<ReadCase> {};

// Blank is judged by the first two cells alone: ",,third column only" gives no row, nor does a row
// with just spaces and a tab in them. A row with either cell filled stays, so "b.jpg" has an empty
// remark and ",lost?" an empty name.
TEST_P(ReadingRemarkTables, givesTheFirstTwoCellsOfEveryRowThatIsNotBlank)
{
    EXPECT_EQ(readRemarkTable(withBytes(GetParam().fileName, GetParam().bytes)), GetParam().rows);
}

const QString JAPANESE_TABLE = QStringLiteral("ファイル名,備考\r\n"
                                              "現場①.jpg,髙橋さん立会い～確認済\r\n"
                                              "IMG_0002.JPG,ひび割れ\r\n");
// The heading is expected as an ordinary row, because the reader does not tell headings from data;
// that is left to the matching.
const std::vector<RemarkRow> JAPANESE_ROWS = {
    {QStringLiteral("ファイル名"), QStringLiteral("備考")},
    {QStringLiteral("現場①.jpg"), QStringLiteral("髙橋さん立会い～確認済")},
    {QStringLiteral("IMG_0002.JPG"), QStringLiteral("ひび割れ")},
};

// The extensions .tsv and .tab, in either letter case, mean tabs. The .txt cases are decided by
// the first line, where only separators outside quotes count: "a,b.jpg" in quotes followed by a
// tab means tabs, while a.jpg,one with a later tab means commas. In a quoted cell a doubled quote
// gives one quote, and CRLF, CR and LF each become LF. A quote opens a quoted cell only at the
// cell's start, and one that is not closed takes the rest of the file, line ends included.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingRemarkTables,
    testing::Values(
        ReadCase{"utf8WithBom", "remarks.csv", "\xEF\xBB\xBF" + JAPANESE_TABLE.toUtf8(),
                 JAPANESE_ROWS},
        ReadCase{"utf8WithoutBom", "remarks.csv", JAPANESE_TABLE.toUtf8(), JAPANESE_ROWS},
        ReadCase{"utf16LittleEndian", "remarks.csv",
                 utf16WithBom(JAPANESE_TABLE, QStringConverter::Utf16LE), JAPANESE_ROWS},
        ReadCase{"utf16BigEndian", "remarks.csv",
                 utf16WithBom(JAPANESE_TABLE, QStringConverter::Utf16BE), JAPANESE_ROWS},
        // Excel's 「CSV (コンマ区切り)」 on Japanese Windows, its own characters ①, ～ and 髙
        // included.
        ReadCase{"shiftJisOfExcel", "remarks.csv", shiftJis(JAPANESE_TABLE), JAPANESE_ROWS},
        ReadCase{"tsvByExtension",
                 "remarks.TSV",
                 "a.jpg\tone, two\nb.jpg\tthree\n",
                 {{"a.jpg", "one, two"}, {"b.jpg", "three"}}},
        ReadCase{"tabByExtension", "remarks.tab", "a.jpg\tone\n", {{"a.jpg", "one"}}},
        // Excel's 「Unicode テキスト」: UTF-16 with tabs, named .txt.
        ReadCase{"tabsInTheFirstLineWithoutComma",
                 "remarks.txt",
                 utf16WithBom(QStringLiteral("a.jpg\tone\r\nb.jpg\tthree, four\r\n"),
                              QStringConverter::Utf16LE),
                 {{"a.jpg", "one"}, {"b.jpg", "three, four"}}},
        ReadCase{"commasWhenTheFirstLineHasBoth",
                 "remarks.txt",
                 "a.jpg,one\ttab\n",
                 {{"a.jpg", "one\ttab"}}},
        ReadCase{"tabsInQuotedCellsAreNoSeparators",
                 "remarks.csv",
                 "\"a\tb.jpg\",\"x\ty\"\"\t\"\n",
                 {{"a\tb.jpg", "x\ty\"\t"}}},
        ReadCase{"commasInQuotedCellsAreNoSeparators",
                 "remarks.txt",
                 "\"a,b.jpg\"\t\"x,\r\ny\"\nc.jpg\tz\n",
                 {{"a,b.jpg", "x,\ny"}, {"c.jpg", "z"}}},
        ReadCase{"quotedCommasQuotesAndLineBreaks",
                 "remarks.csv",
                 "a.jpg,\"north wall, \"\"B\"\" side\"\r\n"
                 "b.jpg,\"first line\r\nsecond line\rthird\nfourth\"\r\n"
                 "\"c, d.jpg\",plain\r\n",
                 {{"a.jpg", "north wall, \"B\" side"},
                  {"b.jpg", "first line\nsecond line\nthird\nfourth"},
                  {"c, d.jpg", "plain"}}},
        ReadCase{"quoteInsideAnUnquotedCellIsText",
                 "remarks.csv",
                 "a.jpg,5\" crack\n",
                 {{"a.jpg", "5\" crack"}}},
        ReadCase{"textAfterTheClosingQuoteJoinsTheCell",
                 "remarks.csv",
                 "a.jpg,\"one\" two,x\n",
                 {{"a.jpg", "one two"}}},
        ReadCase{"loneQuoteAtTheEndTakesTheRest",
                 "remarks.csv",
                 "a.jpg,\"open\nb.jpg,x\n",
                 {{"a.jpg", "open\nb.jpg,x\n"}}},
        ReadCase{"loneQuoteAsTheLastByte",
                 "remarks.csv",
                 "a.jpg,x\nb.jpg,\"",
                 {{"a.jpg", "x"}, {"b.jpg", ""}}},
        ReadCase{"emptyFile", "remarks.csv", "", {}},
        ReadCase{"onlyBom", "remarks.csv", "\xEF\xBB\xBF", {}},
        ReadCase{"blankLinesAndEmptyRowsLeftOut",
                 "remarks.csv",
                 "\r\n\r\na.jpg,x\r\n,\r\n  , \t\r\n\n,,third column only\nb.jpg\r\n\r\n",
                 {{"a.jpg", "x"}, {"b.jpg", ""}}},
        ReadCase{"lastRowWithoutLineEnd",
                 "remarks.csv",
                 "a.jpg,x\rb.jpg,y",
                 {{"a.jpg", "x"}, {"b.jpg", "y"}}},
        ReadCase{"cellsAfterTheSecondLeftOut", "remarks.csv", "a.jpg,x,y,z\n", {{"a.jpg", "x"}}},
        ReadCase{"remarkOfARowWithoutNameKept", "remarks.csv", ",lost?\n", {{"", "lost?"}}},
        // Whitespace and characters that a document cannot hold are the page's to deal with.
        ReadCase{"cellsKeptAsWritten",
                 "remarks.csv",
                 "  a.jpg ,  spaced \x01\x0b end  \n",
                 {{"  a.jpg ", "  spaced \x01\x0b end  "}}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

struct FailureCase {
    const char* name;
    QByteArray bytes;
    // A fragment that the reason must contain, enough to tell which check refused the file.
    const char* reason;
};

class UnreadableRemarkTables : public RemarkTableFile,
                               public testing::WithParamInterface<FailureCase> {};

TEST_P(UnreadableRemarkTables, failWithTheListFilesMessageNamingTheFile)
{
    const QString table = withBytes(QStringLiteral("備考.csv"), GetParam().bytes);
    try {
        readRemarkTable(table);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "read";
    } catch (const MosaroError& e) {
        // The message shows the path with the platform's separators, while file() must return it
        // exactly as it was passed in.
        EXPECT_EQ(e.message(), QStringLiteral("ファイル「%1」の読み込みに失敗しました。")
                                   .arg(QDir::toNativeSeparators(table)));
        EXPECT_TRUE(e.reason().contains(QLatin1String(GetParam().reason)))
            << e.reason().toStdString();
        EXPECT_EQ(e.file(), table);
    }
}

// Lengths are given where the bytes contain zeros, which would otherwise end the literal early.
// UTF-16 without its mark is valid UTF-8 with zeros in between, so it has to be refused for the
// NUL. A UTF-8 mark settles the encoding: bad bytes after it are reported as UTF-8 and not tried
// as Shift_JIS. That literal is split because a hex escape would swallow the "a" that follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableRemarkTables,
    testing::Values(
        // A workbook chosen instead of its CSV: a zip package.
        FailureCase{"workbook", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types]",
                    "not text"},
        FailureCase{"utf16WithoutBom", QByteArray("a\0.\0j\0p\0g\0", 10), "NUL"},
        FailureCase{"neitherUtf8NorShiftJis", "a.jpg,\x81\x7f\xa0\n", "Shift_JIS"},
        FailureCase{"badUtf8AfterItsBom",
                    "\xEF\xBB\xBF"
                    "a.jpg,\xff\n",
                    "UTF-8"},
        FailureCase{"largerThan16MiB", QByteArray(16 * 1024 * 1024 + 1, 'a'), "more than"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(RemarkTableFile, failsForAMissingFileAndAFolderNamingThem)
{
    for (const QString& name : {QStringLiteral("missing.csv"), QStringLiteral("folder.csv")}) {
        // Only this name is created, as a folder, so one pass meets a path that does not exist and
        // the other a path that exists but is no file.
        if (name == u"folder.csv") {
            ASSERT_TRUE(QDir().mkdir(path(name)));
        }
        try {
            readRemarkTable(path(name));
            // Unlike FAIL, this does not leave the test, so the second name is still tried.
            ADD_FAILURE() << "read " << name.toStdString();
        } catch (const MosaroError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path(name))));
            EXPECT_TRUE(e.reason().contains(path(name)));
        }
    }
}

TEST_F(RemarkTableFile, takesExactlySixteenMiB)
{
    // These 6 bytes count towards the limit: 16777210 more make exactly 16777216, one byte less
    // than the size refused above. The bytes are ASCII, so the remark has as many characters as
    // bytes.
    const QByteArray start = "a.jpg,";
    const QString table = withBytes(QStringLiteral("large.csv"),
                                    start + QByteArray(16 * 1024 * 1024 - start.size(), 'x'));

    const std::vector<RemarkRow> rows = readRemarkTable(table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].remark.size(), 16 * 1024 * 1024 - start.size());
}

struct MatchCase {
    const char* name;
    std::vector<RemarkRow> rows;
    QStringList listed;
    // One entry for each listed path, in the same order. No value means that no row matched, which
    // differs from an empty string, the remark of a row whose second cell is empty.
    std::vector<std::optional<QString>> remarks;
    // Counts every unmatched row, while the names below stop at the first five.
    int unmatchedCount;
    QStringList unmatchedNames;
};

class MatchingRemarks : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchingRemarks, givesEachListedPhotoTheRemarkOfItsRow)
{
    const RemarkMatch match = matchRemarks(GetParam().rows, GetParam().listed);

    EXPECT_EQ(match.remarks, GetParam().remarks);
    EXPECT_EQ(match.unmatchedCount, GetParam().unmatchedCount);
    EXPECT_EQ(match.unmatchedNames, GetParam().unmatchedNames);
}

// Taken from the platform so that the paths are absolute on Windows too, where the root has a
// drive letter. The photos are not created, so matching has to work on the text of the paths.
const QString ROOT = QDir::rootPath();
const QString SITE_A = ROOT + QStringLiteral("site/a/");
const QString SITE_B = ROOT + QStringLiteral("site/b/");
const std::optional<QString> NONE;

// A row whose cleaned path equals a listed one serves that path alone, and beats rows with a bare
// file name wherever they stand. A path that is not listed falls back to its file name. Among rows
// of the same kind the last wins. A first row that matches nothing is taken for a heading and is
// not counted: with an empty list, a.jpg is passed over and only b.jpg counts. With eight rows and
// one match, seven are counted, and the row without a name takes one of the five places.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchingRemarks,
    testing::Values(
        MatchCase{"byFileName",
                  {{"IMG_1.jpg", "one"}, {"IMG_2.jpg", "two"}},
                  {SITE_A + "IMG_2.jpg", SITE_A + "IMG_3.jpg", SITE_A + "IMG_1.jpg"},
                  {"two", NONE, "one"},
                  0,
                  {}},
        MatchCase{"headerRow",
                  {{"ファイル名", "備考"}, {"IMG_1.jpg", "one"}},
                  {SITE_A + "IMG_1.jpg"},
                  {"one"},
                  0,
                  {}},
        MatchCase{"firstRowNamingNoListedPhotoIsAHeader",
                  {{"Photo", "Remark"}, {"IMG_1.jpg", "one"}, {"Photo", "again"}},
                  {SITE_A + "IMG_1.jpg"},
                  {"one"},
                  1,
                  {"Photo"}},
        MatchCase{"firstRowNamingAListedPhotoIsARow",
                  {{"IMG_1.jpg", "one"}, {"IMG_2.jpg", "two"}},
                  {SITE_A + "IMG_1.jpg"},
                  {"one"},
                  1,
                  {"IMG_2.jpg"}},
        MatchCase{"nameOfSeveralEntriesGivesEachTheRemark",
                  {{"IMG_1.jpg", "both"}},
                  {SITE_A + "IMG_1.jpg", SITE_B + "IMG_1.jpg", SITE_A + "IMG_1.jpg"},
                  {"both", "both", "both"},
                  0,
                  {}},
        MatchCase{"fullPathBeatsFileNameWhateverTheOrder",
                  {{"IMG_1.jpg", "by name, before"},
                   {SITE_B + "IMG_1.jpg", "by path"},
                   {"IMG_1.jpg", "by name, after"}},
                  {SITE_A + "IMG_1.jpg", SITE_B + "IMG_1.jpg"},
                  {"by name, after", "by path"},
                  0,
                  {}},
        MatchCase{"pathComparedCleaned",
                  {{ROOT + "site/b/../a//./IMG_1.jpg", "cleaned"}},
                  {SITE_A + "IMG_1.jpg", SITE_B + "IMG_1.jpg"},
                  {"cleaned", NONE},
                  0,
                  {}},
        MatchCase{"pathOfNoEntryMatchesByFileName",
                  {{ROOT + "old/place/IMG_1.jpg", "moved"}},
                  {SITE_A + "IMG_1.jpg"},
                  {"moved"},
                  0,
                  {}},
        MatchCase{"windowsPathMatchesByFileName",
                  {{"C:\\写真\\現場.JPG", "from Windows"}},
                  {SITE_A + QStringLiteral("現場.JPG")},
                  {QStringLiteral("from Windows")},
                  0,
                  {}},
        MatchCase{"whitespaceAroundTheNameIgnored",
                  {{" \tIMG_1.jpg\u3000", "trimmed"}},
                  {SITE_A + "IMG_1.jpg"},
                  {"trimmed"},
                  0,
                  {}},
        MatchCase{"lastRowOfTheSameKindWins",
                  {{"IMG_1.jpg", "first"}, {"IMG_1.jpg", "second"}},
                  {SITE_A + "IMG_1.jpg"},
                  {"second"},
                  0,
                  {}},
        MatchCase{"emptyRemarkIsARemark", {{"IMG_1.jpg", ""}}, {SITE_A + "IMG_1.jpg"}, {""}, 0, {}},
        MatchCase{"unmatchedRowsCountedWithTheFirstFiveNames",
                  {{"IMG_1.jpg", "one"},
                   {"n1.jpg", ""},
                   {" n2.jpg ", ""},
                   {"", "no name"},
                   {"n4.jpg", ""},
                   {"n5.jpg", ""},
                   {"n6.jpg", ""},
                   {"n7.jpg", ""}},
                  {SITE_A + "IMG_1.jpg"},
                  {"one"},
                  7,
                  {"n1.jpg", "n2.jpg", "", "n4.jpg", "n5.jpg"}},
        MatchCase{"emptyList", {{"a.jpg", "x"}, {"b.jpg", "y"}}, {}, {}, 1, {"b.jpg"}},
        MatchCase{"noRows", {}, {SITE_A + "IMG_1.jpg"}, {NONE}, 0, {}}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(MatchingRemarks, comparesLetterCaseAsTheFileSystemDoes)
{
    // The first row differs in case by file name, the second by full path, so both ways of
    // matching are covered.
    const RemarkMatch match =
        matchRemarks({{"img_1.JPG", "by name"}, {(SITE_B + "IMG_2.JPG").toLower(), "by path"}},
                     {SITE_A + "IMG_1.jpg", SITE_B + "IMG_2.JPG"});

#ifdef Q_OS_WIN
    // Windows ignores letter case, so both rows find their photo.
    EXPECT_EQ(match.remarks, (std::vector<std::optional<QString>>{"by name", "by path"}));
    EXPECT_EQ(match.unmatchedCount, 0);
#else
    EXPECT_EQ(match.remarks, (std::vector<std::optional<QString>>{NONE, NONE}));
    // Neither row matches here, yet the count is 1: the first row is taken for a heading, and only
    // the second is counted.
    EXPECT_EQ(match.unmatchedCount, 1);
#endif
}

TEST_F(RemarkTableFile, readsAnExcelTableAndMatchesItToTheList)
{
    // The third column must be dropped, and the line break inside the quoted remark must not end
    // the row.
    const QString table =
        withBytes(QStringLiteral("現場写真.csv"),
                  shiftJis(QStringLiteral("ファイル名,備考,撮影者\r\n"
                                          "現場①.jpg,\"北側の壁\r\nひび割れ、幅0.2mm\",田中\r\n"
                                          "削除済み.jpg,なし,田中\r\n")));
    // The second photo has no row in the table, and the table's last row has no photo here, so
    // both kinds of mismatch occur.
    const QStringList listed = {path(QStringLiteral("写真/現場①.jpg")),
                                path(QStringLiteral("写真/現場②.jpg"))};

    const RemarkMatch match = matchRemarks(readRemarkTable(table), listed);

    // The CRLF inside the quoted cell arrives as a single LF.
    EXPECT_EQ(match.remarks, (std::vector<std::optional<QString>>{
                                 QStringLiteral("北側の壁\nひび割れ、幅0.2mm"), NONE}));
    // Only the row of the photo that is not listed counts; the heading matches nothing either but
    // is left out as the first row.
    EXPECT_EQ(match.unmatchedCount, 1);
    EXPECT_EQ(match.unmatchedNames, QStringList{QStringLiteral("削除済み.jpg")});
}

} // namespace
