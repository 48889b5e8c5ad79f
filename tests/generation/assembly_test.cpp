// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedpackage.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "core/imagefailure.h"
#include "core/mosaroerror.h"
#include "core/text.h"
#include "docx/document.h"
#include "generation/generation.h"
#include "settings/generationsettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Status = GenerationOutcome::Status;

// Goes through UTF-16 so that Japanese file names such as 写真一覧.docx don't depend on a narrow
// encoding on the way to std::filesystem.
std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// A twip is 1/1440 inch and an inch is 25.4 mm. The result is rounded, not cut: 210 mm gives
// 11905.5 and so 11906, which the page width in the section must equal exactly.
long long twips(double mm)
{
    return std::llround(mm * 1440 / 25.4);
}

// Gives each test its own picture, output and temporary folders, with options that start from the
// built-in settings. A test changes `options` and `paths` and then calls generate(), as often as
// it likes; `dialogs` keeps the boxes of all its runs unless the test clears them.
class Assembly : public testing::Test {
protected:
    Assembly()
    {
        QDir(folder.path()).mkdir(QStringLiteral("out"));
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder.filePath(QStringLiteral("out"));
        // The page and turning options are fixed here because the sizes expected below are worked
        // out for upright A4 without turning. Tests that need something else override them.
        options.time = TimeSource::Now;
        options.quarterTurns = false;
        options.paper = paperNamed(QStringLiteral("A4"));
        options.orientation = PageOrientation::Portrait;
    }

    ~Assembly() override
    {
        // The destructor's body runs before the members are destroyed, so the folder still exists
        // when it is looked at. The check therefore covers every test of the fixture, including
        // those whose generation throws.
        EXPECT_TRUE(QDir(temp.path()).isEmpty()) << "a prepared copy was left behind";
    }

    // Saves a plain picture in the format that the name's suffix selects, and returns its full
    // path. The default shape is 4:3, which the expected picture sizes rely on.
    QString image(const QString& name, QSize size = {400, 300})
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Makes p0.png, p1.png and so on. A second call writes the same names again, which restores
    // files that a test has damaged or removed.
    QStringList images(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(image(QStringLiteral("p%1.png").arg(i)));
        return paths;
    }

    // Reads `options` and `paths` at the moment of the call, so a change between two calls affects
    // only the later one.
    GenerationOutcome generate() { return runGeneration({options, entriesOf(paths)}, dialogs); }

    // The image that the failing generation names.
    QString failedImage()
    {
        // Only an ImageFailure is caught: another exception leaves this function and fails the
        // test that called it.
        try {
            generate();
        } catch (const ImageFailure& failure) {
            return failure.file();
        }
        ADD_FAILURE() << "no image failed";
        return {};
    }

    // Reads the main part back from the saved file, so the checks see what was written to disk.
    PartXml savedBody(const QString& path) const
    {
        return SavedPackage(fsPath(path)).xml("word/document.xml");
    }

    QTemporaryDir folder;
    // Must stand before `tempVariable`, which takes its path. Members are destroyed in reverse
    // order, so the variable is released before the folder goes.
    QTemporaryDir temp;
    const ScopedEnvironment tempVariable{"TMPDIR", QFile::encodeName(temp.path())};
    // The built-in settings' page titles, captions, name and layout.
    GenerationOptions options = generationOptions(Settings());
    QStringList paths;
    ScriptedDialogs dialogs;
};

TEST_F(Assembly, layOutTheWorkedExample)
{
    // 49 characters long, hence over the caption limit of 45.
    const QString longName = QStringLiteral("a_rather_long_photo_name_from_the_site_no_123.png");
    paths = {image(longName), image(QStringLiteral("b.png"))};
    options.caption = QStringLiteral("%F");

    const GenerationOutcome outcome = generate();
    ASSERT_EQ(outcome.status, Status::Saved);
    EXPECT_EQ(outcome.path, options.outputFolder + QStringLiteral("/写真一覧.docx"));
    const PartXml body = savedBody(outcome.path);

    EXPECT_EQ(body.number("string(//w:sectPr/w:pgSz/@w:w)"), twips(210));
    EXPECT_EQ(body.number("string(//w:sectPr/w:pgSz/@w:h)"), twips(297));
    EXPECT_EQ(body.text("string(//w:sectPr/w:pgSz/@w:orient)"), "portrait");
    // The count runs over the whole document, so 2 also means that there is just one table.
    EXPECT_EQ(body.number("count(//w:tbl/w:tblGrid/w:gridCol)"), 2);
    // The grid spans the text width as the section stores it: 11906 - 2 x 1417 twips.
    EXPECT_EQ(body.number("sum(//w:tbl/w:tblGrid/w:gridCol/@w:w)"), 11906 - 2 * 1417);
    // The row height is stated in mm: 119 mm is 6746 twips.
    EXPECT_EQ(body.number("string(//w:tr/w:trPr/w:trHeight/@w:val)"), twips(119));
    EXPECT_EQ(body.text("string(//w:tbl/w:tblPr/w:tblLayout/@w:type)"), "fixed");
    EXPECT_EQ(body.text("string(//w:tbl/w:tblPr/w:jc/@w:val)"), "center");
    // Extents are in EMU, 36000 to the mm. The text width of 9072 twips is 160 mm, so a column has
    // 80 mm. A 4:3 picture fills 80 x 60, times 0.98 is 78.4 x 58.8, and whole mm are kept: 78 x
    // 58.
    EXPECT_EQ(body.number("string((//wp:extent)[1]/@cx)"), 78 * 36000);
    EXPECT_EQ(body.number("string((//wp:extent)[1]/@cy)"), 58 * 36000);

    // The caption limit of 45 cuts at 41: 36 characters and "[...]".
    EXPECT_EQ(body.text("string((//w:tc/w:p[2]/w:r/w:t)[1])"),
              longName.left(36).toStdString() + "[...]");
    // The caption's run begins with a line break, which sets the text off from the picture above
    // it.
    EXPECT_EQ(body.number("count((//w:tc/w:p[2]/w:r)[1]/w:br)"), 1);
    EXPECT_EQ(body.text("string(//w:body/w:p[1]/w:r/w:t)"), "写真一覧(1)");
    EXPECT_EQ(body.text("string(//w:body/w:p[1]/w:pPr/w:jc/@w:val)"), "center");
    // Word counts font sizes in half points, so 17 is 8.5 points.
    EXPECT_EQ(body.number("string(//w:body/w:p[1]/w:r/w:rPr/w:sz/@w:val)"), 17);
    // Only the presence of an East Asian font is checked, not which one it is.
    EXPECT_FALSE(body.text("string(//w:body/w:p[1]/w:r/w:rPr/w:rFonts/@w:eastAsia)").empty());
    EXPECT_EQ(dialogs.shown.last().message,
              QStringLiteral("デスクトップにファイル「写真一覧.docx」の保存に成功しました。"));
}

// A document over the size that older Word versions open gets a second box after the success
// box, with how many photos a document may hold to stay under it; one under it gets none.
TEST_F(Assembly, warnsAfterTheSuccessBoxWhenOlderWordCannotOpenTheDocument)
{
    paths = images(4);
    const GenerationOutcome small = generate();
    EXPECT_TRUE(small.sizeWarning.isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1);

    // A little over half the size that four photos make: two of them fit.
    const ScopedEnvironment limit("MOSARO_OLDER_WORD_LIMIT",
                                  QByteArray::number(QFileInfo(small.path).size() / 2 + 100));
    // A fresh folder keeps the name free. In the old one the second run would find 写真一覧.docx and
    // ask about it, which would add a box to those counted below.
    options.outputFolder = folder.filePath(QStringLiteral("large"));
    QDir().mkpath(options.outputFolder);
    // Without this the first run's success box would stay at index 0 and shift the two boxes
    // checked below.
    dialogs.shown.clear();
    const GenerationOutcome outcome = generate();
    ASSERT_EQ(outcome.status, Status::Saved);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].message.contains(QStringLiteral("保存に成功しました")));
    EXPECT_EQ(dialogs.shown[1].kind, ScriptedDialogs::Kind::Information);
    EXPECT_EQ(dialogs.shown[1].message, outcome.sizeWarning);
    EXPECT_TRUE(outcome.sizeWarning.contains(QStringLiteral("Word 2010 から Word 2019")))
        << outcome.sizeWarning.toStdString();
    EXPECT_TRUE(outcome.sizeWarning.contains(QStringLiteral("1 文書あたり 2 枚まで")))
        << outcome.sizeWarning.toStdString();
}

// The cell is upright, 80 mm wide, so the 400 x 300 picture is turned to 3:4. It then fills 80 x
// 106.67, times 0.98 is 78.4 x 104.5, kept as 78 x 104.
TEST_F(Assembly, turnsAPictureTowardItsCellWhenAutoRotationIsOn)
{
    paths = {image(QStringLiteral("wide.png"))};
    options.quarterTurns = true;
    const PartXml body = savedBody(generate().path);
    EXPECT_EQ(body.number("string(//wp:extent/@cx)"), 78 * 36000);
    EXPECT_EQ(body.number("string(//wp:extent/@cy)"), 104 * 36000);
}

TEST_F(Assembly, givesTheWholeCellToThePictureWithoutCaptions)
{
    paths = {image(QStringLiteral("tall.png"), {300, 400})};
    // No value means no caption paragraph at all, unlike the empty string in the next test, which
    // still gets one.
    options.caption.reset();
    const PartXml body = savedBody(generate().path);
    // contents_height is 119 without captions: 80 x 106.67 fits, times 0.98.
    EXPECT_EQ(body.number("string(//wp:extent/@cx)"), 78 * 36000);
    EXPECT_EQ(body.number("string(//wp:extent/@cy)"), 104 * 36000);
    EXPECT_EQ(body.number("count(//w:tc/w:p[2])"), 0);
}

TEST_F(Assembly, anEmptyCaptionPatternStillTakesCaptionSpace)
{
    // Narrow enough for the height to be the limit: at 113 mm high it is only 28.25 mm wide, well
    // within the column of 80.
    paths = {image(QStringLiteral("tall.png"), {100, 400})};
    options.caption = QString();
    const PartXml body = savedBody(generate().path);
    // contents_height is 113 with captions: height 113, times 0.98 = 110.74.
    EXPECT_EQ(body.number("string(//wp:extent/@cy)"), 110 * 36000);
    // The paragraph and its line break are there although the text is empty.
    EXPECT_EQ(body.number("count(//w:tc[1]/w:p[2]/w:r/w:br)"), 1);
    EXPECT_EQ(body.text("string(//w:tc[1]/w:p[2]/w:r/w:t)"), "");
}

// Rows and columns are text, as a user would type them, so that the cases also pass through
// parseWholeNumber. `emptyCells` counts the cells without a picture over all pages.
struct PageCase {
    int images;
    const char* rows;
    const char* columns;
    int pages;
    std::vector<int> rowsPerTable;
    int emptyCells;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageCase; it names the case in failure messages.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.images << " images, " << c.rows << " x " << c.columns;
}

// WithParamInterface rather than TestWithParam, because Assembly already derives from
// testing::Test and a second Test base would be ambiguous.
class PageStructure : public Assembly, public testing::WithParamInterface<PageCase> {};

TEST_P(PageStructure, givesEachPageItsBreakTitleAndTable)
{
    const PageCase& c = GetParam();
    paths = images(c.images);
    options.rows = text::parseWholeNumber(QString::fromUtf8(c.rows));
    options.columns = text::parseWholeNumber(QString::fromUtf8(c.columns));
    const PartXml body = savedBody(generate().path);

    EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl)"), c.pages);
    EXPECT_EQ(body.number("count(//w:br[@w:type='page'])"), c.pages - 1);
    std::vector<std::string> titles;
    for (int page = 1; page <= c.pages; ++page)
        titles.push_back("写真一覧(" + std::to_string(page) + ")");
    // The path takes only paragraphs directly in the body. Captions sit inside table cells and are
    // not matched, so the list holds the titles alone, in page order.
    EXPECT_EQ(body.texts("/w:document/w:body/w:p/w:r/w:t"), titles);
    for (std::size_t t = 0; t < c.rowsPerTable.size(); ++t)
        EXPECT_EQ(
            body.number("count(/w:document/w:body/w:tbl[" + std::to_string(t + 1) + "]/w:tr)"),
            c.rowsPerTable[t]);
    // A cell left over has no picture but still one paragraph, because a table cell in a Word
    // document must contain one.
    EXPECT_EQ(body.number("count(//w:tc[not(.//w:drawing)])"), c.emptyCells);
    EXPECT_EQ(body.number("count(//w:tc[not(.//w:drawing)]/w:p)"), c.emptyCells);
    // Body order: a page's break paragraph, then its title, then its table; nothing after.
    EXPECT_EQ(body.text("local-name(/w:document/w:body/*[last()])"), "sectPr");
    EXPECT_EQ(body.text("local-name(/w:document/w:body/*[last() - 1])"), "tbl");
}

// Tables get only the rows they need: five images at 2 x 2 fill one page, then one row with one
// empty cell. In the last case the full-width ３ reads as 3 and 1_0 as 10, so three images leave
// seven of ten cells empty.
INSTANTIATE_TEST_SUITE_P(Cases, PageStructure,
                         testing::Values(PageCase{1, "2", "2", 1, {1}, 1},
                                         PageCase{4, "2", "2", 1, {2}, 0},
                                         PageCase{5, "2", "2", 2, {2, 1}, 1},
                                         PageCase{7, "1", "3", 3, {1, 1, 1}, 2},
                                         PageCase{3, "３", "1_0", 1, {1}, 7}));

TEST_F(Assembly, reportsAMissingTemplateBeforeAnEmptyList)
{
    // Both faults are present here, since `paths` is still empty. The missing template must win,
    // and it comes back as an outcome with a box, whereas the empty list throws.
    options.templatePath = folder.filePath(QStringLiteral("nowhere/template.docx"));
    const GenerationOutcome missing = generate();
    EXPECT_EQ(missing.status, Status::TemplateNotFound);
    EXPECT_TRUE(missing.reason.contains(QStringLiteral("template.docx")))
        << missing.reason.toStdString();
    EXPECT_EQ(dialogs.shown.last().message,
              QStringLiteral("生成に必要なファイル「template.docx」が見つかりません。"));

    options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
    try {
        generate();
        FAIL() << "an empty list was accepted";
    } catch (const MosaroError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("画像ファイルリストが空です。"));
    }
    EXPECT_TRUE(QDir(options.outputFolder).isEmpty());
}

TEST_F(Assembly, rejectsRowsThatAreNoWholeNumberBeforeAnEmptyList)
{
    // The list is empty in each round too. The test only demands that some other message comes
    // first, not which one.
    for (const QString& rows : {NOSPEC, QStringLiteral("\x7F"), QStringLiteral("0")}) {
        options.rows = text::parseWholeNumber(rows);
        try {
            generate();
            ADD_FAILURE() << "accepted " << rows.toStdString();
        } catch (const MosaroError& e) {
            EXPECT_NE(e.message(), QStringLiteral("画像ファイルリストが空です。"))
                << "the empty list was reported first for " << rows.toStdString();
        }
    }
}

// Sizes are in mm. The template's page is given separately from the expected one, to show which of
// the two the result follows.
struct PaperCase {
    const char* paper;
    const char* orientation;
    double templateWidth;
    double templateHeight;
    double width;
    double height;
    const char* orient; // "" when the section states none
};

void PrintTo(const PaperCase& c, std::ostream* out)
{
    *out << c.paper << " " << c.orientation;
}

class PaperAndOrientation : public Assembly, public testing::WithParamInterface<PaperCase> {};

TEST_P(PaperAndOrientation, setThePageAsChosen)
{
    const PaperCase& c = GetParam();
    // A template of the case's page size, without an orientation of its own.
    QDir(folder.path()).mkdir(QStringLiteral("program"));
    {
        // Works on a copy, because the staged template is shared with the other tests. The block
        // ends the document's life before the generation opens the saved file.
        docx::Document document =
            docx::Document::open(fsPath(QStringLiteral(MOSARO_STAGE_DIR "/template.docx")));
        document.lastSection().setPageWidth(c.templateWidth);
        document.lastSection().setPageHeight(c.templateHeight);
        document.save(fsPath(folder.filePath(QStringLiteral("program/template.docx"))));
    }
    options.templatePath = folder.filePath(QStringLiteral("program/template.docx"));
    options.paper = paperOf(QString::fromUtf8(c.paper));
    options.orientation = orientationOf(QString::fromUtf8(c.orientation));
    paths = images(1);
    const PartXml body = savedBody(generate().path);
    EXPECT_EQ(body.number("string(//w:sectPr/w:pgSz/@w:w)"), twips(c.width));
    EXPECT_EQ(body.number("string(//w:sectPr/w:pgSz/@w:h)"), twips(c.height));
    // In XPath the string of a missing attribute is empty, so "" stands for a section without an
    // orientation.
    EXPECT_EQ(body.text("string(//w:sectPr/w:pgSz/@w:orient)"), c.orient);
}

// Without a paper the template's own sides are kept and swapped if the orientation asks for it:
// 297 x 210 becomes 210 x 297. B4 without an orientation stays upright although the template lies
// on its side.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaperAndOrientation,
    testing::Values(PaperCase{"A4", "横向き", 210, 297, 297, 210, "landscape"},
                    PaperCase{"(指定なし)", "縦向き", 297, 210, 210, 297, "portrait"},
                    PaperCase{"B4", "(指定なし)", 297, 210, 257, 364, ""},
                    PaperCase{"A5", "横向き", 210, 297, 210, 148, "landscape"},
                    PaperCase{"Letter", "(指定なし)", 216, 279, 216, 279, ""}));

TEST_F(Assembly, asksWhenTheNameIsTakenAndSavesUnderTheAnswer)
{
    paths = images(1);
    const QString first = generate().path;
    // One answer for each of the four runs below; the first run found the name free and asked
    // nothing. Yes takes the next free number, giving (1) and then (2), No overwrites the first
    // file, and Cancel saves nothing.
    dialogs.answers = {Dialogs::Answer::Yes, Dialogs::Answer::Yes, Dialogs::Answer::No,
                       Dialogs::Answer::Cancel};
    EXPECT_EQ(generate().path, options.outputFolder + QStringLiteral("/写真一覧(1).docx"));
    EXPECT_EQ(dialogs.shown.last().message,
              QStringLiteral("デスクトップにファイル「写真一覧(1).docx」の保存に成功しました。"));
    EXPECT_EQ(generate().path, options.outputFolder + QStringLiteral("/写真一覧(2).docx"));

    // Emptied first, so that a size above zero proves the file was written again.
    QFile::resize(first, 0);
    EXPECT_EQ(generate().path, first);
    EXPECT_GT(QFileInfo(first).size(), 0) << "overwritten";

    const GenerationOutcome cancelled = generate();
    EXPECT_EQ(cancelled.status, Status::Cancelled);
    // The original, (1) and (2): neither overwriting nor cancelling added a file.
    EXPECT_EQ(QDir(options.outputFolder).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(dialogs.shown.last().message,
              QStringLiteral("デスクトップに同名のファイル「写真一覧.docx」はすでに存在します。\n\n"
                             "別名で保存しますか？"));
}

TEST_F(Assembly, aFailedSaveNamesTheFullPathAndLeavesNothing)
{
    paths = images(1);
    options.outputFolder = folder.filePath(QStringLiteral("no such folder"));
    try {
        generate();
        FAIL() << "saved into a missing folder";
    } catch (const MosaroError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "ファイル「%1/写真一覧.docx」はロックされていたため、保存に失敗しました。")
                      .arg(options.outputFolder));
        // The box shows only the message; the system's reason travels beside it.
        EXPECT_TRUE(e.reason().contains(QStringLiteral("No such file or directory")))
            << e.reason().toStdString();
    }
    // The generation must not create the missing output folder itself.
    EXPECT_FALSE(QFileInfo::exists(options.outputFolder));
}

TEST_F(Assembly, replacesForbiddenCharactersInTheFileName)
{
    paths = images(1);
    // The colon is the forbidden character: a time such as 09:30 must appear as 09_30. The time is
    // the current one, so the check can only match digits by pattern.
    options.fileName = QStringLiteral("%Y-%m-%d %H:%M");
    const QString name = QFileInfo(generate().path).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d_\\d\\d\\.docx$"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
}

TEST_F(Assembly, namesTheImageThatFailedAndWritesNothing)
{
    paths = images(3);
    // Ten bytes keep the PNG signature of eight but no picture data, so the file still looks like
    // a PNG and fails when it is decoded.
    QFile::resize(paths[1], 10);
    EXPECT_EQ(failedImage(), paths[1]);

    // A file that has gone fails when its time is read, before it is named.
    paths = images(3);
    QFile::remove(paths[1]);
    options.time = TimeSource::Modified;
    // The failure therefore carries the name of the image before the missing one.
    EXPECT_EQ(failedImage(), paths[0]);
    EXPECT_TRUE(QDir(options.outputFolder).isEmpty());
}

TEST_F(Assembly, writesDocumentsThatPassTheSchemaCheck)
{
    const QString tool = QStringLiteral(DOCX_VALIDATE);
    if (!QFile::exists(tool) || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "docx-validate or xmllint is not available";
    paths = images(5);
    // The name holds characters that XML must escape, and the suffix adds a JPEG to the PNG
    // pictures. The caption below adds a control character that XML 1.0 cannot hold even when
    // escaped.
    paths.append(image(QStringLiteral("a & <b> \"c\" 'd'.jpg")));
    options.caption = QStringLiteral("%F \x01 写真 & <%N>");
    QProcess validate;
    // The checker's error output is merged in, so that the failure message below shows all it
    // said.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("/usr/bin/python3"), {tool, generate().path});
    // Fatal, because the exit code means nothing until the process has finished.
    ASSERT_TRUE(validate.waitForFinished(120000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
}

} // namespace
