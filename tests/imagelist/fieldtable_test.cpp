// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/fieldtable.h"

#include "core/ledgerfields.h"
#include "core/mosaroerror.h"
#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of the printed type.
void PrintTo(const TableRow& row, std::ostream* out)
{
    *out << "{\"" << row.name.toStdString() << "\", {\""
         << row.values.join(QStringLiteral("\", \"")).toStdString() << "\"}}";
}

void PrintTo(const FieldTable& table, std::ostream* out)
{
    *out << "fields {" << table.fields.join(u',').toStdString() << "}"
         << (table.named ? " named" : "") << ", rows {";
    for (const TableRow& row : table.rows) {
        // Calls the printer above directly, so that one has to be declared first.
        PrintTo(row, out);
        *out << " ";
    }
    *out << "}";
}

namespace {

QByteArray shiftJis(const QString& text)
{
    QStringEncoder encoder("Shift_JIS");
    // encode() returns a proxy that converts only when it is turned into a byte array. The
    // assignment therefore has to come before hasError() is asked.
    QByteArray bytes = encoder.encode(text);
    // A character without a Shift_JIS form would be replaced in the bytes, and the case would then
    // test another text than the one it expects.
    EXPECT_FALSE(encoder.hasError()) << text.toStdString();
    return bytes;
}

// QStringEncoder writes no byte order mark unless told to, so the mark is put in front by hand: FF
// FE for little endian, FE FF for big endian.
QByteArray utf16WithBom(const QString& text, QStringConverter::Encoding byteOrder)
{
    QStringEncoder encoder(byteOrder);
    const QByteArray bom = byteOrder == QStringConverter::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
    // The explicit QByteArray forces the conversion of the proxy, so that two byte arrays are
    // joined.
    return bom + QByteArray(encoder.encode(text));
}

// Serves the plain tests directly and is the base of the parameterized fixtures. Each test has its
// own folder, so fixed file names do not clash.
class TableFile : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString withBytes(const QString& name, const QByteArray& bytes) const
    {
        // Opened without the Text flag, so line ends reach the disk exactly as the case spells
        // them, on Windows too. The file is closed on return, before the caller reads it.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Compares the count written with the size, so a short write shows up here and not as a
        // puzzling difference in the table.
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

private:
    QTemporaryDir dir_;
};

// A table without a named header: a name and a remark to a row.
FieldTable remarkTable(const std::vector<std::pair<QString, QString>>& rows)
{
    // The one field is the remark and named is false, the result expected when the first row is
    // not recognized as a header. Such a first row stays in the rows: 写真,工種 comes back as a row
    // with the remark 工種.
    FieldTable table{{FIELD_REMARK}, false, {}};
    for (const auto& [name, remark] : rows)
        table.rows.push_back({name, {remark}});
    return table;
}

// One file and the exact table it must be read as.
struct ReadCase {
    const char* name;
    // The extension is part of the input: "one, two" stays one cell in remarks.TSV because tabs
    // separate there. In remarks.txt the first line decides, and a comma outside quotes wins over
    // a tab, so "a.jpg,one\ttab" gives the remark "one\ttab".
    QString fileName;
    QByteArray bytes;
    // With a named header, each row holds one value per kept field. For "file,a,b", the row
    // "short.jpg,x" becomes {"x", ""} and "long.jpg,1,2,3,4" becomes {"1", "2"}. Rows with only
    // blank cells vanish, but ",,y" stays as a row without a name.
    FieldTable table;
};

// Uses WithParamInterface because TestWithParam derives from testing::Test, which TableFile
// already does; the fixture would otherwise have two Test bases.
class ReadingTables : public TableFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingTables, givesTheFieldsAndEveryRowThatIsNotBlank)
{
    EXPECT_EQ(readFieldTable(withBytes(GetParam().fileName, GetParam().bytes)), GetParam().table);
}

// Shared by five cases that differ only in encoding. The first cell, ファイル名, is what makes the
// first line a named header, so 備考 becomes the field and not a remark.
const QString JAPANESE_TABLE = QStringLiteral("ファイル名,備考\r\n"
                                              "現場①.jpg,髙橋さん立会い～確認済\r\n"
                                              "IMG_0002.JPG,ひび割れ\r\n");
const FieldTable JAPANESE_ROWS = {
    {FIELD_REMARK},
    true,
    {{QStringLiteral("現場①.jpg"), {QStringLiteral("髙橋さん立会い～確認済")}},
     {QStringLiteral("IMG_0002.JPG"), {QStringLiteral("ひび割れ")}}}};

// Quotes count only at the start of a cell: 5" crack keeps its quote, while "one" two becomes "one
// two". An unclosed quote takes the rest of the file, line ends included. Line breaks inside
// quotes, \r\n or a lone \r, are read as \n. Without a named header only the first two cells
// matter: ",,third column only" counts as blank and is dropped, while "b.jpg" stays with an empty
// remark. Under a named header, columns with an empty or computed name go together with their
// values, so "a.jpg,x,lost,1,2,3,No.5" keeps only x and No.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTables,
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
        ReadCase{"tsvByExtension", "remarks.TSV", "a.jpg\tone, two\nb.jpg\tthree\n",
                 remarkTable({{"a.jpg", "one, two"}, {"b.jpg", "three"}})},
        ReadCase{"tabByExtension", "remarks.tab", "a.jpg\tone\n", remarkTable({{"a.jpg", "one"}})},
        // Excel's 「Unicode テキスト」: UTF-16 with tabs, named .txt.
        ReadCase{"tabsInTheFirstLineWithoutComma", "remarks.txt",
                 utf16WithBom(QStringLiteral("a.jpg\tone\r\nb.jpg\tthree, four\r\n"),
                              QStringConverter::Utf16LE),
                 remarkTable({{"a.jpg", "one"}, {"b.jpg", "three, four"}})},
        ReadCase{"commasWhenTheFirstLineHasBoth", "remarks.txt", "a.jpg,one\ttab\n",
                 remarkTable({{"a.jpg", "one\ttab"}})},
        ReadCase{"tabsInQuotedCellsAreNoSeparators", "remarks.csv", "\"a\tb.jpg\",\"x\ty\"\"\t\"\n",
                 remarkTable({{"a\tb.jpg", "x\ty\"\t"}})},
        ReadCase{"commasInQuotedCellsAreNoSeparators", "remarks.txt",
                 "\"a,b.jpg\"\t\"x,\r\ny\"\nc.jpg\tz\n",
                 remarkTable({{"a,b.jpg", "x,\ny"}, {"c.jpg", "z"}})},
        ReadCase{"quotedCommasQuotesAndLineBreaks", "remarks.csv",
                 "a.jpg,\"north wall, \"\"B\"\" side\"\r\n"
                 "b.jpg,\"first line\r\nsecond line\rthird\nfourth\"\r\n"
                 "\"c, d.jpg\",plain\r\n",
                 remarkTable({{"a.jpg", "north wall, \"B\" side"},
                              {"b.jpg", "first line\nsecond line\nthird\nfourth"},
                              {"c, d.jpg", "plain"}})},
        ReadCase{"quoteInsideAnUnquotedCellIsText", "remarks.csv", "a.jpg,5\" crack\n",
                 remarkTable({{"a.jpg", "5\" crack"}})},
        ReadCase{"textAfterTheClosingQuoteJoinsTheCell", "remarks.csv", "a.jpg,\"one\" two,x\n",
                 remarkTable({{"a.jpg", "one two"}})},
        ReadCase{"loneQuoteAtTheEndTakesTheRest", "remarks.csv", "a.jpg,\"open\nb.jpg,x\n",
                 remarkTable({{"a.jpg", "open\nb.jpg,x\n"}})},
        ReadCase{"loneQuoteAsTheLastByte", "remarks.csv", "a.jpg,x\nb.jpg,\"",
                 remarkTable({{"a.jpg", "x"}, {"b.jpg", ""}})},
        ReadCase{"emptyFile", "remarks.csv", "", remarkTable({})},
        ReadCase{"onlyBom", "remarks.csv", "\xEF\xBB\xBF", remarkTable({})},
        ReadCase{"blankLinesAndEmptyRowsLeftOut", "remarks.csv",
                 "\r\n\r\na.jpg,x\r\n,\r\n  , \t\r\n\n,,third column only\nb.jpg\r\n\r\n",
                 remarkTable({{"a.jpg", "x"}, {"b.jpg", ""}})},
        ReadCase{"lastRowWithoutLineEnd", "remarks.csv", "a.jpg,x\rb.jpg,y",
                 remarkTable({{"a.jpg", "x"}, {"b.jpg", "y"}})},
        ReadCase{"cellsAfterTheSecondLeftOut", "remarks.csv", "a.jpg,x,y,z\n",
                 remarkTable({{"a.jpg", "x"}})},
        ReadCase{"remarkOfARowWithoutNameKept", "remarks.csv", ",lost?\n",
                 remarkTable({{"", "lost?"}})},
        // Whitespace and characters that a document cannot hold are the page's to deal with.
        ReadCase{"cellsKeptAsWritten", "remarks.csv", "  a.jpg ,  spaced \x01\x0b end  \n",
                 remarkTable({{"  a.jpg ", "  spaced \x01\x0b end  "}})},
        ReadCase{
            "headerNamesTheFieldsOfItsColumns",
            "fields.csv",
            QStringLiteral("ファイル名,工種,備考,撮影者\r\na.jpg,配筋,\"north\nwall\",田中\r\n")
                .toUtf8(),
            {{"工種", FIELD_REMARK, "撮影者"}, true, {{"a.jpg", {"配筋", "north\nwall", "田中"}}}}},
        ReadCase{"latinHeaderWordsInAnyLetterCase",
                 "fields.tsv",
                 " PATH \tStation\n/p/a.jpg\tNo.1\n",
                 {{"Station"}, true, {{"/p/a.jpg", {"No.1"}}}}},
        ReadCase{"fileAsHeaderAfterBlankRows",
                 "fields.csv",
                 "\r\n,,\r\nFile,x\r\na.jpg,1\r\n",
                 {{"x"}, true, {{"a.jpg", {"1"}}}}},
        ReadCase{"pathInJapanese",
                 "fields.csv",
                 QStringLiteral("パス,測点\n/p/a.jpg,No.2\n").toUtf8(),
                 {{"測点"}, true, {{"/p/a.jpg", {"No.2"}}}}},
        ReadCase{"namesTrimmedEmptyAndComputedColumnsLeftOut",
                 "fields.csv",
                 QStringLiteral("ファイル名, 工種 ,,番号,日時,タイトル,測点\n"
                                "a.jpg,x,lost,1,2,3,No.5\n")
                     .toUtf8(),
                 {{"工種", "測点"}, true, {{"a.jpg", {"x", "No.5"}}}}},
        ReadCase{"shortRowsFilledWithEmptyValuesLongOnesCut",
                 "fields.csv",
                 "file,a,b\nshort.jpg,x\nlong.jpg,1,2,3,4\n,,\n,, \n,,y\n",
                 {{"a", "b"},
                  true,
                  {{"short.jpg", {"x", ""}}, {"long.jpg", {"1", "2"}}, {"", {"", "y"}}}}},
        ReadCase{"headerAlone",
                 "fields.csv",
                 QStringLiteral("ファイル名,工種\r\n").toUtf8(),
                 {{"工種"}, true, {}}},
        ReadCase{"headerOfNoField",
                 "fields.csv",
                 QStringLiteral("ファイル名\r\na.jpg\r\n").toUtf8(),
                 {{}, true, {{"a.jpg", {}}}}},
        ReadCase{"otherFirstRowIsNoNamedHeader", "fields.csv",
                 QStringLiteral("写真,工種\r\na.jpg,x\r\n").toUtf8(),
                 remarkTable({{"写真", "工種"}, {"a.jpg", "x"}})}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Bytes that must be refused, and a piece of the reason to expect.
struct FailureCase {
    const char* name;
    // Inputs with zero bytes are built with an explicit length, since a conversion from a plain
    // literal would stop at the first NUL. The length must be changed along with the literal.
    QByteArray bytes;
    // Matched as a part of the reason, so the rest of its wording may change without breaking the
    // case.
    const char* reason;
};

class UnreadableTables : public TableFile, public testing::WithParamInterface<FailureCase> {};

TEST_P(UnreadableTables, failWithTheListFilesMessageNamingTheFile)
{
    // A Japanese file name, so the message is also checked with a name outside ASCII.
    const QString table = withBytes(QStringLiteral("備考.csv"), GetParam().bytes);
    try {
        readFieldTable(table);
        // Reached only if the read did not throw. FAIL returns from the test, so the checks in the
        // handler cannot be skipped unnoticed.
        FAIL() << "read";
    } catch (const MosaroError& e) {
        // The message shows the path with native separators, while file() must return it exactly
        // as it was passed in.
        EXPECT_EQ(e.message(), QStringLiteral("ファイル「%1」の読み込みに失敗しました。")
                                   .arg(QDir::toNativeSeparators(table)));
        EXPECT_TRUE(e.reason().contains(QLatin1String(GetParam().reason)))
            << e.reason().toStdString();
        EXPECT_EQ(e.file(), table);
    }
}

// The expected reason depends on how far detection came. After a UTF-8 mark a bad byte is reported
// as UTF-8, but without a mark the text is also tried as Shift_JIS, and the reason names that. The
// half character is the unit DC00, a low surrogate with no high one before it. The last case is
// one byte over the limit, the counterpart of the test that reads exactly 16 MiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableTables,
    testing::Values(
        // A workbook chosen instead of its CSV: a zip package.
        FailureCase{"workbook", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types]",
                    "not text"},
        FailureCase{"utf16WithoutBom", QByteArray("a\0.\0j\0p\0g\0", 10), "NUL"},
        FailureCase{"utf16WithHalfACharacter",
                    QByteArray("\xFF\xFE"
                               "a\0\x00\xDC,\0",
                               8),
                    "UTF-16LE"},
        FailureCase{"neitherUtf8NorShiftJis", "a.jpg,\x81\x7f\xa0\n", "Shift_JIS"},
        FailureCase{"badUtf8AfterItsBom",
                    "\xEF\xBB\xBF"
                    "a.jpg,\xff\n",
                    "UTF-8"},
        FailureCase{"largerThan16MiB", QByteArray(16 * 1024 * 1024 + 1, 'a'), "more than"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(TableFile, failsForAMissingFileAndAFolderNamingThem)
{
    for (const QString& name : {QStringLiteral("missing.csv"), QStringLiteral("folder.csv")}) {
        // Only the second name is created, as a folder, so the loop covers a path that does not
        // exist and one that exists but is no file.
        if (name == u"folder.csv") {
            ASSERT_TRUE(QDir().mkdir(path(name)));
        }
        try {
            readFieldTable(path(name));
            // ADD_FAILURE does not return, unlike FAIL, so the second name is still tried when the
            // first one fails the test.
            ADD_FAILURE() << "read " << name.toStdString();
        } catch (const MosaroError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path(name))));
            EXPECT_TRUE(e.reason().contains(path(name)));
        }
    }
}

TEST_F(TableFile, takesExactlySixteenMiB)
{
    const QByteArray start = "a.jpg,";
    // The first cell and its comma take 6 bytes, so 16777216 - 6 = 16777210 letters fill the file
    // to the limit exactly.
    const QString table = withBytes(QStringLiteral("large.csv"),
                                    start + QByteArray(16 * 1024 * 1024 - start.size(), 'x'));

    const std::vector<TableRow> rows = readFieldTable(table).rows;
    // Has to stop the test when it fails, because the next line reads rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values.constFirst().size(), 16 * 1024 * 1024 - start.size());
}

struct HeaderCase {
    const char* name;
    QString header;
    // Counted from 1 with the file name column included: in "file,a," followed by the huge name,
    // that name is in column 3.
    int column;
    // The name as the message shows it: trimmed, and cut to 30 characters with an ellipsis when it
    // is very long.
    QString shownName;
    QString problem;
};

class BadHeaders : public TableFile, public testing::WithParamInterface<HeaderCase> {};

TEST_P(BadHeaders, failWithAMessageNamingTheFileTheColumnAndTheProblem)
{
    // A data row follows the header, so the file would be an ordinary table if its header were
    // accepted.
    const QString table =
        withBytes(QStringLiteral("項目.csv"), (GetParam().header + "\r\na.jpg,x\r\n").toUtf8());
    try {
        readFieldTable(table);
        FAIL() << "read";
    } catch (const MosaroError& e) {
        // The last two texts go in through one arg() call, which replaces both markers in a single
        // pass. A percent sign and digit in the shown name would otherwise be taken for a marker
        // by the next call.
        EXPECT_EQ(e.message(),
                  QStringLiteral("ファイル「%1」の%2列目の見出し「%3」は項目名にできません。\n%4")
                      .arg(QDir::toNativeSeparators(table))
                      .arg(GetParam().column)
                      .arg(GetParam().shownName, GetParam().problem));
        EXPECT_TRUE(e.reason().contains(table)) << e.reason().toStdString();
        EXPECT_EQ(e.file(), table);
    }
}

// Far longer than a message could sensibly show, to check that the name is cut before it is put
// in.
const QString HUGE_NAME(100000, u'長');

// Names are compared after trimming, so " 工種" in column 4 collides with 工種 in column 2. The 21
// characters are one more than the 20 allowed. The comma and the line break have to stand in
// quotes, or they would split the cell or the row instead of becoming part of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeaders,
    testing::Values(
        HeaderCase{"namedTwice", QStringLiteral("ファイル名,工種,測点, 工種"), 4,
                   QStringLiteral("工種"), QStringLiteral("「工種」はすでにあります。")},
        HeaderCase{"longerThanANameMayBe", QStringLiteral("file,") + QString(21, u'あ'), 2,
                   QString(21, u'あ'), QStringLiteral("項目名は20文字までです。")},
        HeaderCase{"hugeNameShownCut", QStringLiteral("file,a,") + HUGE_NAME, 3,
                   HUGE_NAME.left(30) + QStringLiteral("…"),
                   QStringLiteral("項目名は20文字までです。")},
        HeaderCase{"lineBreakInAQuotedName", QStringLiteral("file,\"工\n種\""), 2,
                   QStringLiteral("工\n種"), QStringLiteral("項目名に「,」や改行は使えません。")},
        HeaderCase{"commaInAQuotedName", QStringLiteral("file,\"a,b\""), 2, QStringLiteral("a,b"),
                   QStringLiteral("項目名に「,」や改行は使えません。")}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST_F(TableFile, failsForAHeaderOfMoreFieldsThanALedgerCanHold)
{
    QStringList header{QStringLiteral("ファイル名")};
    // Appends one field more than allowed. The file name column does not count towards the limit.
    for (int field = 1; field <= FieldTable::MAX_FIELDS + 1; ++field)
        header.append(QStringLiteral("f%1").arg(field));
    // Written before removeLast(), so this file keeps the surplus field, while the shortened
    // header below has exactly MAX_FIELDS and must be read.
    const QString table = withBytes(QStringLiteral("wide.csv"), header.join(u',').toUtf8());

    header.removeLast();
    EXPECT_EQ(readFieldTable(withBytes(QStringLiteral("full.csv"), header.join(u',').toUtf8()))
                  .fields.size(),
              FieldTable::MAX_FIELDS);
    try {
        readFieldTable(table);
        FAIL() << "read";
    } catch (const MosaroError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("ファイル「%1」の見出しは項目が多すぎます（%2個まで）。")
                      .arg(QDir::toNativeSeparators(table))
                      .arg(FieldTable::MAX_FIELDS));
    }
}

// Rows go through remarkTable, so these tables have no named header and their first row may be
// taken for one.
struct MatchCase {
    const char* name;
    std::vector<std::pair<QString, QString>> rows;
    QStringList listed;
    // One element for each listed photo, in list order. No value means that no row named the
    // photo, which differs from an empty remark: the row {"IMG_1.jpg", ""} gives "".
    std::vector<std::optional<QString>> remarks;
    // Counts each row that found no photo, apart from a first row taken for a header. With an
    // empty list, a.jpg is taken for the header and only b.jpg is counted, giving 1.
    int unmatchedCount;
    // Holds at most the first five names, trimmed. Of the 7 unmatched rows in the long case,
    // n6.jpg and n7.jpg are counted but not named, and the row without a name appears as an empty
    // string.
    QStringList unmatchedNames;
};

class MatchingRemarks : public testing::TestWithParam<MatchCase> {};

// The values of one field of a match, as remarks.
std::vector<std::optional<QString>> remarksOf(const FieldMatch& match)
{
    std::vector<std::optional<QString>> remarks;
    // Keeps "no row" apart from "empty value". value(0) also yields an empty string for a list
    // without elements instead of failing.
    for (const std::optional<QStringList>& values : match.values)
        remarks.push_back(values ? std::optional<QString>(values->value(0)) : std::nullopt);
    return remarks;
}

TEST_P(MatchingRemarks, givesEachListedPhotoTheRemarkOfItsRow)
{
    const FieldMatch match = matchFieldTable(remarkTable(GetParam().rows), GetParam().listed);

    EXPECT_EQ(remarksOf(match), GetParam().remarks);
    EXPECT_EQ(match.unmatchedCount, GetParam().unmatchedCount);
    EXPECT_EQ(match.unmatchedNames, GetParam().unmatchedNames);
}

// Makes the listed paths absolute on each platform, with a drive letter on Windows.
const QString ROOT = QDir::rootPath();
const QString SITE_A = ROOT + QStringLiteral("site/a/");
const QString SITE_B = ROOT + QStringLiteral("site/b/");
const std::optional<QString> NONE;

// In the case of path against file name, three rows name IMG_1.jpg. The photo in site/b takes "by
// path" because a full path wins over a name, and the one in site/a takes "by name, after" because
// the later of two equal kinds wins. The overridden row is not counted as unmatched. A path that
// fits no listed photo falls back to its file name, with backslashes also accepted as separators.
// A first row that names no listed photo is skipped as a header, but a later row "Photo" counts as
// unmatched.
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
    // One row differs in case by file name and the other by full path, so both ways of matching
    // are covered.
    const FieldMatch match = matchFieldTable(
        remarkTable({{"img_1.JPG", "by name"}, {(SITE_B + "IMG_2.JPG").toLower(), "by path"}}),
        {SITE_A + "IMG_1.jpg", SITE_B + "IMG_2.JPG"});

#ifdef Q_OS_WIN
    EXPECT_EQ(remarksOf(match), (std::vector<std::optional<QString>>{"by name", "by path"}));
    EXPECT_EQ(match.unmatchedCount, 0);
#else
    EXPECT_EQ(remarksOf(match), (std::vector<std::optional<QString>>{NONE, NONE}));
    // Neither row matches here, yet only 1 is counted: the first names no listed photo and is
    // taken for a header.
    EXPECT_EQ(match.unmatchedCount, 1);
#endif
}

TEST(MatchingFields, countsTheFirstRowUnderANamedHeaderLikeAnyOther)
{
    // named is true, so the header has already been taken off and gone.jpg is data. Without a
    // named header this row would be skipped and the count would be 0.
    const FieldTable table{
        {"工種", "測点"}, true, {{"gone.jpg", {"x", "y"}}, {"a.jpg", {"z", ""}}}};

    const FieldMatch match = matchFieldTable(table, {SITE_A + "a.jpg"});

    EXPECT_EQ(match.values, (std::vector<std::optional<QStringList>>{QStringList{"z", ""}}));
    EXPECT_EQ(match.unmatchedCount, 1);
    EXPECT_EQ(match.unmatchedNames, QStringList{"gone.jpg"});
}

// An Excel table of a site's ledger: seven fields, 備考 among them, two the list lacks.
TEST_F(TableFile, readsAnExcelTableOfSevenFieldsAndMatchesItToTheList)
{
    // Goes from the encoded bytes to the match in one test: a quoted cell with a line break,
    // characters from the Windows extension of Shift_JIS, and one row whose photo is not listed.
    const QString table = withBytes(
        QStringLiteral("現場写真.csv"),
        shiftJis(QStringLiteral(
            "ファイル名,工事名,工種,種別,撮影箇所,測点,撮影者,備考\r\n"
            "現場①.jpg,㈱髙橋建設 新築工事,基礎工,配筋,\"北側\r\n通り芯X1\",No.1+5.0,田中,"
            "\"ひび割れ、幅0.2mm\"\r\n"
            "削除済み.jpg,同上,同上,同上,南側,No.2,田中,なし\r\n")));
    // These files are not created; the match works on the path strings. They lie in another folder
    // level than the table, and the row gives only a file name.
    const QStringList listed = {path(QStringLiteral("写真/現場①.jpg")),
                                path(QStringLiteral("写真/現場②.jpg"))};

    const FieldTable read = readFieldTable(table);
    const FieldMatch match = matchFieldTable(read, listed);

    const QStringList seven = {"工事名", "工種",   "種別",      "撮影箇所",
                               "測点",   "撮影者", FIELD_REMARK};
    EXPECT_EQ(read.fields, seven);
    // The result follows the order of the table. 番号, which only the list has, plays no part in it.
    EXPECT_EQ(fieldsToAdd(read, {"番号", "工事名", "工種", "種別", "撮影箇所", FIELD_REMARK}),
              (QStringList{"測点", "撮影者"}));
    // The line break in 撮影箇所 arrives as \n although the file has \r\n. The second photo has no row
    // and so has no values at all.
    EXPECT_EQ(match.values,
              (std::vector<std::optional<QStringList>>{
                  QStringList{"㈱髙橋建設 新築工事", "基礎工", "配筋", "北側\n通り芯X1", "No.1+5.0",
                              "田中", "ひび割れ、幅0.2mm"},
                  std::nullopt}));
    EXPECT_EQ(match.unmatchedCount, 1);
    EXPECT_EQ(match.unmatchedNames, QStringList{QStringLiteral("削除済み.jpg")});
}

// The path is the same each time, so a case describes an entry by its remark and fields alone.
ListEntry entry(const QString& remark, const QMap<QString, QString>& fields)
{
    return {SITE_A + "a.jpg", remark, 0, fields};
}

struct TakeCase {
    const char* name;
    ListEntry held;
    // Values in the order of the fields in the test below: the remark first, then 工種.
    QStringList read;
    bool replaceTyped;
    std::vector<EntryValue> taken;
    // Counts entries, not values, and does not depend on replaceTyped. In "typedOnesKept" both the
    // remark and 工種 differ from the table, nothing is taken, and the count is still 1.
    std::size_t replaced;
};

class TakingValues : public testing::TestWithParam<TakeCase> {};

// One entry and a table of 備考 and 工種; a second entry that no row names takes nothing.
TEST_P(TakingValues, fillsEmptyValuesAndReplacesTypedOnesOnlyWhenAsked)
{
    const QStringList fields = {FIELD_REMARK, "工種"};
    const ListEntries entries = {GetParam().held, entry("kept", {{"工種", "kept"}})};
    // Runs parallel to entries. The second element has no value, so the entry holding "kept" must
    // appear neither in the taken values nor in the count.
    const std::vector<std::optional<QStringList>> read = {GetParam().read, std::nullopt};

    EXPECT_EQ(valuesToTake(entries, fields, read, GetParam().replaceTyped), GetParam().taken);
    EXPECT_EQ(typedValuesReplaced(entries, fields, read), GetParam().replaced);
}

// An empty cell is a value too: with replacing on, it clears the typed remark, which counts as one
// replaced entry. A value equal to the held one is left out of the result, as 工種 with "same"
// shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakingValues,
    testing::Values(
        TakeCase{"emptyOnesFilled",
                 entry("", {}),
                 {"r", "x"},
                 false,
                 {{0, FIELD_REMARK, "r"}, {0, "工種", "x"}},
                 0},
        TakeCase{"typedOnesKept", entry("typed", {{"工種", "typed"}}), {"r", "x"}, false, {}, 1},
        TakeCase{"typedOnesReplaced",
                 entry("typed", {{"工種", ""}}),
                 {"r", "x"},
                 true,
                 {{0, FIELD_REMARK, "r"}, {0, "工種", "x"}},
                 1},
        TakeCase{"emptyCellClearsATypedValueWhenAsked",
                 entry("typed", {{"工種", "same"}}),
                 {"", "same"},
                 true,
                 {{0, FIELD_REMARK, ""}},
                 1},
        TakeCase{"sameValuesNeitherTakenNorReplaced",
                 entry("r", {{"工種", "x"}}),
                 {"r", "x"},
                 true,
                 {},
                 0}),
    [](const testing::TestParamInfo<TakeCase>& info) { return info.param.name; });

TEST(WritingFieldTables, givesExcelUtf8WithItsMarkCrLfAndQuotesOnlyWhereNeeded)
{
    // A text that a spreadsheet would take for a formula is written after an apostrophe.
    const ListEntries entries = {{"/site/a.jpg", "north, \"B\"\nside", 0, {{"工種", "配筋"}}},
                                 {"/site/b.jpg", "", 0, {}},
                                 {"/site/c.jpg", "=HYPERLINK(\"http://x\")", 0, {{"工種", "-3"}}}};

    // Rows end in \r\n, but the line break inside the quoted remark stays \n. The value -3 also
    // gets the apostrophe, since the leading minus is enough. The HYPERLINK text gets the
    // apostrophe and quotes, with its inner quotes doubled.
    EXPECT_EQ(fieldTableBytes(entries, {"工種", FIELD_REMARK}),
              "\xEF\xBB\xBF" +
                  QStringLiteral("ファイル名,工種,備考\r\n"
                                 "/site/a.jpg,配筋,\"north, \"\"B\"\"\nside\"\r\n"
                                 "/site/b.jpg,,\r\n"
                                 "/site/c.jpg,'-3,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n")
                      .toUtf8());
}

TEST_F(TableFile, readsBackTheValuesItWroteWhateverTheyHold)
{
    // No entry has a value for the last three fields. 空 checks that an empty column survives, and
    // "=" and "+x" that header names starting like a formula are read back unchanged.
    const QStringList fields = {"工種", "測点", FIELD_REMARK, "空", "=", "+x"};
    // Holds separators, quotes, line breaks, outer spaces, a character outside the Basic
    // Multilingual Plane and formula starts. "'=1" and "''+2" already begin with an apostrophe, so
    // reading back must not strip one that belongs to the value.
    const QStringList awkward = {
        "a, b", "\"quoted\"", "line\nbreak", "  spaced  ", "髙橋①～㈱", "\ttab", "=1+2",     "\"",
        ",",    "\n",         "x\"\ny,z\"",  "𠮷野家",     "'=1",       "''+2",  "@SUM(A1)", "-"};
    ListEntries entries;
    // Each text is used as a remark, as 工種 and as 測点. The modulo wraps at the end: row 15 has the
    // remark "-" and takes texts 0 and 1 for its fields. The file names contain a comma and
    // quotes, so the name column needs quoting as well.
    for (qsizetype row = 0; row < awkward.size(); ++row)
        entries.append({path(QStringLiteral("写真/%1, \"%2\".jpg").arg(row).arg(row)),
                        awkward.at(row),
                        0,
                        {{"工種", awkward.at((row + 1) % awkward.size())},
                         {"測点", awkward.at((row + 2) % awkward.size())}}});
    const QString table = path(QStringLiteral("書き出し.csv"));

    writeFieldTable(table, entries, fields);
    const FieldTable read = readFieldTable(table);
    const FieldMatch match = matchFieldTable(read, pathsOf(entries));

    EXPECT_TRUE(read.named);
    EXPECT_EQ(read.fields, fields);
    EXPECT_EQ(match.unmatchedCount, 0);
    ListEntries cleared = entries;
    // Keeps only the paths, so whatever is in the entries afterwards can only have come from the
    // file.
    for (ListEntry& each : cleared)
        each = {each.path, {}, 0, {}};
    ListEntries back = cleared;
    // valuesToTake reports only what differs from the cleared entries, so the empty columns
    // contribute nothing and the entries can equal the originals again.
    for (const EntryValue& value : valuesToTake(cleared, read.fields, match.values, true))
        setFieldValue(back[value.row], value.field, value.value);
    EXPECT_EQ(back, entries);
}

TEST_F(TableFile, writingWhereNoFileCanBeLeavesNothingAndNamesThePlace)
{
    // The parent folder does not exist, so the file cannot be created.
    const QString table = path(QStringLiteral("no folder/table.csv"));
    try {
        writeFieldTable(table, {}, {FIELD_REMARK});
        FAIL() << "written";
    } catch (const MosaroError& e) {
        EXPECT_TRUE(e.reason().contains(table)) << e.reason().toStdString();
    }
    // The writer must not create the missing folder, not even on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no folder"))));
}

} // namespace
