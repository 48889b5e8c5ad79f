// SPDX-License-Identifier: GPL-3.0-or-later
// mosaro-cli's remarks and field values: from a table given with --remarks, and from the photos
// themselves with --remarks-from-photos, found in the document under each picture, and written
// back as a table with --export-fields.

#include "clifixture.h"
#include "photofixtures.h"
#include "qtprinters.h"
#include "savedpackage.h"

#include <QDir>

namespace {

// Runs the program on small JPEG photos with remarks from a table, from the photos' own
// descriptions or from both, and reads the outcome back. For a document that means the paragraph
// under each picture; for an export it is the bytes of the table written. Tables and photos are
// created in the home folder first, because the runs refer to them by path or bare name. Failed
// runs are judged by exit code, message and the absence of any output.
class CliRemarks : public CliTest {
protected:
    QString makePhoto(const QString& name, const char* description = nullptr) const
    {
        const QString path = homePath(name);
        std::vector<photofixtures::ExifEntry> exif;
        // A null description leaves the tag out altogether, so the photo is still written but has
        // no remark of its own.
        if (description)
            exif.push_back({"Exif.Image.ImageDescription", "Ascii", description});
        photofixtures::writeJpegWithExif(path, exif);
        return path;
    }

    // The remark printed in each picture's cell, in list order: the paragraph after the caption,
    // its line breaks as "\n"; empty where the cell has none.
    QStringList printedRemarks(const QString& document) const
    {
        const PartXml body =
            SavedPackage(std::filesystem::path(document.toStdU16String())).xml("word/document.xml");
        QStringList remarks;
        // Counts just the cells that hold a picture, so an empty place in the grid adds nothing to
        // the list.
        const int cells = int(body.number("count(//w:tc[.//w:drawing])"));
        for (int cell = 1; cell <= cells; ++cell) {
            // The parentheses make the number count through the whole document. Without them it
            // would count the cells within each row, and a second row would start at 1 again. The
            // third paragraph is the one after the picture and its caption.
            const std::string paragraph =
                "(//w:tc[.//w:drawing])[" + std::to_string(cell) + "]/w:p[3]";
            QString text;
            // The combined query gives texts and line breaks in document order. A break has no
            // text and arrives as an empty string, which is turned into "\n". A cell without a
            // third paragraph gives no nodes and so an empty remark, which differs from the "\n"
            // of an empty remark line.
            for (const std::string& node :
                 body.texts(paragraph + "/w:r/w:t | " + paragraph + "/w:r/w:br"))
                text += node.empty() ? QStringLiteral("\n") : QString::fromStdString(node);
            remarks.append(text);
        }
        return remarks;
    }
};

TEST_F(CliRemarks, printsTheRemarksOfATableAndTellsOfTheRowsThatMatchNoPhoto)
{
    QDir(home.path()).mkdir(QStringLiteral("site"));
    const QString a = makePhoto(QStringLiteral("site/a.jpg"));
    const QString b = makePhoto(QStringLiteral("site/b.jpg"));
    const QString c = makePhoto(QStringLiteral("c.jpg"));
    // The first row names its photo by full path and the second by file name alone; c.jpg has no
    // row. The second remark is quoted because it contains a comma and a line break, so it is one
    // row on two lines. Six rows match no photo, one more than the warning spells out.
    makeFile(QStringLiteral("table.csv"),
             QStringLiteral("ファイル名,備考\r\n"
                            "%1,北側外壁\r\n"
                            "b.jpg,\"ひび割れ, 幅 0.3 mm\r\n補修予定\"\r\n"
                            "x1.jpg,?\r\nx2.jpg,?\r\nx3.jpg,?\r\nx4.jpg,?\r\nx5.jpg,?\r\n"
                            "x6.jpg,?\r\n")
                 .arg(a)
                 .toUtf8());
    const CliResult result = run({QStringLiteral("--remarks"), QStringLiteral("table.csv"), a, b, c,
                                  QStringLiteral("--name"), QStringLiteral("table")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Rows without a photo are a warning and the run succeeds. Five names are listed and the sixth
    // is counted as "1 more".
    EXPECT_EQ(result.err,
              QStringLiteral("mosaro-cli: warning: 6 rows of \"table.csv\" name no listed photo: "
                             "\"x1.jpg\", \"x2.jpg\", \"x3.jpg\", \"x4.jpg\", \"x5.jpg\" "
                             "and 1 more.\n"))
        << result.err.toStdString();
    // Every cell keeps the two lines that the longest remark needs, and the empty line.
    EXPECT_EQ(
        printedRemarks(outPath(QStringLiteral("table.docx"))),
        QStringList({QStringLiteral("北側外壁\n\n"),
                     QStringLiteral("ひび割れ, 幅 0.3 mm\n補修予定\n"), QStringLiteral("\n\n")}));
}

TEST_F(CliRemarks, givesPhotosWithoutARemarkFromTheTableTheirOwnDescriptionWhenAsked)
{
    // The third description is expected to count as no remark, so its cell gets an empty line even
    // when the photos are asked. The second photo also has a row in the table, which shows which
    // source goes first.
    const QStringList photos = {makePhoto(QStringLiteral("a.jpg"), "駐車場の段差"),
                                makePhoto(QStringLiteral("b.jpg"), "from the photo"),
                                makePhoto(QStringLiteral("c.jpg"), "OLYMPUS DIGITAL CAMERA")};
    // There is no header line here, so the first line is already a photo and its remark, separated
    // by a tab.
    makeFile(QStringLiteral("table.tsv"), "b.jpg\tfrom the table\n");
    // As soon as either source is asked for, each cell has a remark line and an empty line after
    // it, so a photo without a remark reads "\n". With neither there is no remark paragraph. With
    // both, b.jpg takes the table's text, and a.jpg, which the table lacks, takes its own.
    const struct {
        const char* name;
        QStringList options;
        QStringList remarks; // empty texts: no remark paragraph at all
    } cases[] = {
        {"both",
         {QStringLiteral("--remarks"), QStringLiteral("table.tsv"),
          QStringLiteral("--remarks-from-photos")},
         {QStringLiteral("駐車場の段差\n"), QStringLiteral("from the table\n"),
          QStringLiteral("\n")}},
        {"the photos only",
         {QStringLiteral("--remarks-from-photos")},
         {QStringLiteral("駐車場の段差\n"), QStringLiteral("from the photo\n"),
          QStringLiteral("\n")}},
        {"the table only",
         {QStringLiteral("--remarks"), QStringLiteral("table.tsv")},
         {QStringLiteral("\n"), QStringLiteral("from the table\n"), QStringLiteral("\n")}},
        {"neither", {}, {QString(), QString(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a file name from the case, such as "the-photos-only", so that no run meets the
        // document of another.
        const QString name = QString::fromUtf8(c.name).replace(u' ', u'-');
        const CliResult result =
            run(c.options + QStringList{QStringLiteral("--name"), name} + photos);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The table's one row matches a listed photo, so there must be no warning either.
        EXPECT_EQ(result.err, QString());
        EXPECT_EQ(printedRemarks(outPath(name + QStringLiteral(".docx"))), c.remarks);
    }
}

// A table that names fields gives the photos their values, adds the fields the list lacks, and
// --export-fields writes them back, with those of the fields listed, in place of a document.
TEST_F(CliRemarks, readsTheFieldsOfATableAndExportsThemAgain)
{
    QDir(home.path()).mkdir(QStringLiteral("site"));
    const QString a = makePhoto(QStringLiteral("site/a.jpg"));
    const QString b = makePhoto(QStringLiteral("site/b.jpg"));
    // Inside quotes a doubled quote stands for one, and the remark runs over a line break. The
    // second photo is named by full path and has a value only in the last column.
    makeFile(QStringLiteral("fields.csv"),
             QStringLiteral("ファイル名,工種,備考,測点\r\n"
                            "a.jpg,基礎工,\"北側, \"\"X1\"\"\n2行目\",No.1\r\n"
                            "%1,,,No.2\r\n")
                 .arg(b)
                 .toUtf8());
    const QString exported = homePath(QStringLiteral("書き出し.csv"));

    const CliResult result = run({QStringLiteral("--remarks"), QStringLiteral("fields.csv"),
                                  QStringLiteral("--export-fields"), exported, a, b});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, exported + u'\n');
    EXPECT_EQ(result.err, QString());
    // The export takes the document's place, so the output folder stays empty.
    EXPECT_EQ(outFiles(), QStringList());
    // The comparison is byte for byte. The table begins with a UTF-8 byte order mark, its rows end
    // in CR LF, and the break inside the remark stays a plain LF. The remarks column comes before
    // 工種 although the table read had them the other way round, and both photos are written with
    // full paths.
    EXPECT_EQ(readAll(exported),
              "\xEF\xBB\xBF" + QStringLiteral("ファイル名,備考,工種,測点\r\n"
                                              "%1,\"北側, \"\"X1\"\"\n2行目\",基礎工,No.1\r\n"
                                              "%2,,,No.2\r\n")
                                   .arg(a, b)
                                   .toUtf8());
}

TEST_F(CliRemarks, failsWithAMessageForATableItCannotReadOrWrite)
{
    const QString a = makePhoto(QStringLiteral("a.jpg"));
    // The field x stands in columns 2 and 3. The message names column 3, because the file name
    // column is counted too and the second x is the one refused.
    makeFile(QStringLiteral("twice.csv"), "file,x,x\na.jpg,1,2\n");
    makeFile(QStringLiteral("good.csv"), "file,x\na.jpg,1\n");
    // The folder does not exist, and the export is expected to fail rather than create it.
    const QString nowhere = homePath(QStringLiteral("no folder/out.csv"));
    const struct {
        const char* name;
        QStringList options;
        QString message;
    } cases[] = {
        {"a header naming a field twice",
         {QStringLiteral("--remarks"), QStringLiteral("twice.csv")},
         QStringLiteral("ファイル「%1」の3列目の見出し「x」は項目名にできません。\n"
                        "「x」はすでにあります。")
             .arg(QStringLiteral("twice.csv"))},
        {"an export into a folder that is not there",
         {QStringLiteral("--remarks"), QStringLiteral("good.csv"),
          QStringLiteral("--export-fields"), nowhere},
         QStringLiteral("ファイル「%1」の保存に失敗しました。").arg(nowhere)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = run(c.options + QStringList{a});
        EXPECT_EQ(result.exitCode, 1);
        // Only the start is compared, so further text may follow the message.
        EXPECT_TRUE(result.err.startsWith(c.message)) << result.err.toStdString();
        // A failed run must print no path and leave no document, even where the table itself could
        // be read.
        EXPECT_EQ(result.out, QString());
        EXPECT_EQ(outFiles(), QStringList());
    }
}

} // namespace
