// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"
#include "libreoffice.h"
#include "pdfreport.h"
#include "scripteddialogs.h"

#include "generation/generation.h"
#include "page/pagefont.h"
#include "page/pagelayout.h"
#include "platform/platform.h"
#include "settings/generationsettings.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// One document written both ways: its layout and what its pages must show.
struct PdfCase {
    // Shown in failure messages, and its first word also starts the image file names, as in
    // "5-01.jpg". That word must differ between cases, or they would write to the same image
    // files.
    const char* name;
    int pictures;
    // The layout values are text because they are handed to the command line as they stand; the
    // expected plan is built from the same strings.
    const char* rows;
    const char* columns;
    const char* paper;
    const char* orientation;
};

// Largest difference, in millimetres, allowed between a page size in the PDF and in the plan.
constexpr double EXACT_MM = 0.01;
// Looser limit, in millimetres, for each edge of a placed picture.
constexpr double BOX_MM = 1.0;

// A page holds rows times columns pictures. With 2 x 2 the counts give a page partly filled, one
// exactly full, one picture spilling onto a second page, and three full pages. With 1 x 3, seven
// pictures need three pages, the last holding one.
const PdfCase CASES[] = {
    {"1 picture", 1, "2", "2", "A4", "portrait"},
    {"4 pictures", 4, "2", "2", "A4", "portrait"},
    {"5 pictures", 5, "2", "2", "A4", "portrait"},
    {"12 pictures", 12, "2", "2", "A4", "portrait"},
    {"7 pictures 1x3 landscape", 7, "1", "3", "A3", "landscape"},
};

// Pages of each document as LibreOffice lays it out, converted in one run; empty when
// LibreOffice is not installed.
std::map<QString, int> libreOfficePages(const QStringList& documents, const QString& folder)
{
    const std::optional<LibreOffice> office = LibreOffice::find();
    if (!office)
        return {};
    const LibreOffice::Conversion conversion =
        office->convertToPdf(documents, folder + QStringLiteral("/lo"));
    // An EXPECT, because a failing ASSERT returns without a value and cannot be used in a function
    // that returns a map.
    EXPECT_EQ(conversion.failure, QString());
    std::map<QString, int> pages;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // The PDFs are matched to the documents by position. One that cannot be read gets no
        // entry, which the caller notices when it looks the document up.
        if (const std::optional<PdfReport> report = readPdf(conversion.pdfs[i]))
            pages[documents[i]] = report->pages;
    }
    return pages;
}

// Adds the expected side of the comparison: the plan is computed inside the test with the
// generation's own functions, while the program under test makes its files through run().
class PdfOutput : public CliTest {
protected:
    // The plan that the generation makes for the case, laid out as the PDF lays it out.
    std::vector<LaidOutPage> plannedPages(const PdfCase& c, const QStringList& images,
                                          const std::vector<QSize>& sizes)
    {
        // These settings have to say the same as the options given to the program in the test that
        // uses them. A row count or caption that differed would move the expected boxes and fail
        // the comparison for no fault of the PDF.
        Settings settings;
        settings.reset_settings();
        settings.value(SettingId::Gyousuu) = QString::fromUtf8(c.rows);
        settings.value(SettingId::Retsusuu) = QString::fromUtf8(c.columns);
        settings.value(SettingId::PageSize) = QString::fromUtf8(c.paper);
        // The case holds the command line's word, but the settings hold the Japanese text, so it
        // is translated here without going through the parser.
        settings.value(SettingId::Muki) = QString::fromUtf8(c.orientation) == u"landscape"
                                    ? QStringLiteral("横向き")
                                    : QStringLiteral("縦向き");
        settings.value(SettingId::ImageTitle) = QStringLiteral("%F");
        GenerationOptions options = generationOptions(settings);
        // The counterpart of --no-rotate, so that the upright pictures stay upright in the plan as
        // well.
        options.quarterTurns = false;
        options.templatePath = platform::templatePath(QStringLiteral(MOSARO_STAGE_DIR));
        ScriptedDialogs dialogs;
        const std::optional<GenerationPlan> plan =
            planGeneration(options, entriesOf(images), dialogs);
        // Reported without ASSERT because the function returns a value. The empty list returned
        // just below then fails the caller's page count.
        EXPECT_TRUE(plan);
        std::vector<LaidOutPage> pages;
        if (!plan)
            return pages;
        const double lineHeight = lineHeightMm(pageTextFont(plan->pages.frame.font));
        // The callback is given an image's index and answers with its pixel size. The sizes must
        // therefore be in the same order as the images and cover the whole list, not one page;
        // at() throws if an index lies outside it.
        for (std::size_t page = 0; page < plan->pages.pages.size(); ++page)
            pages.push_back(layOutPage(plan->pages, page, lineHeight, [&](qsizetype image) {
                return std::optional(sizes.at(std::size_t(image)));
            }));
        return pages;
    }
};

// Each case is one run that writes both files, whose PDF is compared with the plan page by page.
// The Word documents are collected along the way and converted together at the end, where their
// page counts must equal those of the PDFs.
TEST_F(PdfOutput, hasTheDocumentsPagesWithEveryBoxWhereThePlanPutsItAndSearchableText)
{
    QStringList documents;
    for (const PdfCase& c : CASES) {
        SCOPED_TRACE(c.name);
        QStringList images;
        std::vector<QSize> sizes;
        for (int i = 0; i < c.pictures; ++i) {
            // The second picture and each third one after it are upright and the others wide, so
            // boxes of both shapes are compared.
            const QSize size = i % 3 == 1 ? QSize(60, 90) : QSize(120, 80);
            // The number is padded to two digits, as in "12-03.jpg". The hue moves on by 30
            // degrees per picture, so the twelve of the largest case run from 0 to 330 and no two
            // look the same.
            images.append(makeImage(QStringLiteral("%1-%2.jpg")
                                        .arg(QString::fromUtf8(c.name).section(u' ', 0, 0))
                                        .arg(i + 1, 2, 10, QChar(u'0')),
                                    size, QColor::fromHsv(i * 30 % 360, 200, 200)));
            sizes.push_back(size);
        }
        // One document is added per case, so the names run from case0 upwards and no case meets a
        // name clash.
        const QString name = QStringLiteral("case%1").arg(documents.size());
        const CliResult result =
            run(QStringList{QStringLiteral("--format"), QStringLiteral("both"),
                            QStringLiteral("--rows"), QString::fromUtf8(c.rows),
                            QStringLiteral("--columns"), QString::fromUtf8(c.columns),
                            QStringLiteral("--paper"), QString::fromUtf8(c.paper),
                            QStringLiteral("--orientation"), QString::fromUtf8(c.orientation),
                            QStringLiteral("--caption"), QStringLiteral("%F"),
                            QStringLiteral("--no-rotate"), QStringLiteral("--name"), name} +
                images);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QString docx = outPath(name + QStringLiteral(".docx"));
        const QString pdf = outPath(name + QStringLiteral(".pdf"));
        // The whole output is compared: the document's path first, then the PDF's, each on its own
        // line and nothing else.
        EXPECT_EQ(result.out, docx + u'\n' + pdf + u'\n');
        documents.append(docx);

        const std::optional<PdfReport> report = readPdf(pdf);
        // A skip returns from the test, so the remaining cases and the LibreOffice comparison are
        // left out as well.
        if (!report)
            GTEST_SKIP() << "poppler-utils is not installed";
        const std::vector<LaidOutPage> planned = plannedPages(c, images, sizes);
        // Has to hold before the loops below, which use the plan's page numbers to index the
        // report.
        ASSERT_EQ(report->pages, int(planned.size()));
        for (std::size_t page = 0; page < planned.size(); ++page) {
            EXPECT_NEAR(report->pageSizes.at(page).width(), planned[page].size.width(), EXACT_MM);
            EXPECT_NEAR(report->pageSizes.at(page).height(), planned[page].size.height(), EXACT_MM);
        }
        // Counts on across pages, because the report lists the placements of the whole PDF in one
        // row. The pictures must therefore be drawn in the plan's order.
        std::size_t drawn = 0;
        for (std::size_t page = 0; page < planned.size(); ++page) {
            // value() gives an empty string for a page without an entry, so missing text fails the
            // checks below instead of reading outside the list.
            const QString text = report->pageTexts.value(qsizetype(page));
            ASSERT_TRUE(planned[page].title);
            EXPECT_TRUE(text.contains(planned[page].title->text)) << text.toStdString();
            // Captions are looked for in the text extracted from the page, so they must be real
            // text there and not just look like it.
            for (const LaidOutText& caption : planned[page].captions)
                EXPECT_TRUE(text.contains(caption.text)) << caption.text.toStdString();
            for (const LaidOutPicture& picture : planned[page].pictures) {
                // Stops before reading past the end if the PDF shows fewer pictures than planned.
                ASSERT_LT(drawn, report->placements.size());
                const PdfReport::Placement& placed = report->placements[drawn++];
                // The report counts pages from 1, the plan from 0.
                EXPECT_EQ(placed.page, int(page) + 1);
                EXPECT_NEAR(placed.box.left(), picture.box.left(), BOX_MM);
                EXPECT_NEAR(placed.box.top(), picture.box.top(), BOX_MM);
                EXPECT_NEAR(placed.box.right(), picture.box.right(), BOX_MM);
                EXPECT_NEAR(placed.box.bottom(), picture.box.bottom(), BOX_MM);
            }
        }
        // Catches the opposite case, a picture drawn that the plan does not have.
        EXPECT_EQ(drawn, report->placements.size());
        EXPECT_EQ(report->images.size(), std::size_t(c.pictures));
        // The sources are JPEG files, and the PDF must hold them in that encoding too.
        for (const PdfReport::Image& image : report->images)
            EXPECT_EQ(image.encoding, QStringLiteral("jpeg"));
        // Without this, a PDF that lists no fonts would pass the loop below with nothing checked.
        ASSERT_FALSE(report->fonts.empty());
        for (const PdfReport::Font& font : report->fonts)
            EXPECT_TRUE(font.embedded) << font.name.toStdString();
    }

    // Qt's GUI layer makes the runtime folder there when the session names none; it is no
    // file of ours.
    const QStringList left =
        tempFiles().filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();

    // A reader of the Word document breaks it into as many pages.
    const std::map<QString, int> pages = libreOfficePages(documents, homePath(QStringLiteral("")));
    // An empty map is taken to mean that there is no LibreOffice. The comparison with the plan is
    // done by now, so the skip gives up just the page counts.
    if (pages.empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    for (const QString& docx : documents) {
        // A run gives both files the same folder and base name, so case2.docx leads to case2.pdf.
        QString pdf = docx;
        pdf.replace(QStringLiteral(".docx"), QStringLiteral(".pdf"));
        const std::optional<PdfReport> report = readPdf(pdf);
        ASSERT_TRUE(report);
        // Names the document that could not be converted or read, where at() on the next line
        // would only throw.
        ASSERT_TRUE(pages.count(docx)) << docx.toStdString();
        EXPECT_EQ(report->pages, pages.at(docx)) << docx.toStdString();
    }
}

// The PDF draws the number as text; the document's footer holds fields that a reader fills in,
// so LibreOffice's rendering of the document must show the same numbers on the same pages.
TEST_F(PdfOutput, numbersEveryPageOfTheDocumentAndThePdfAlike)
{
    // Three pictures at one row of two columns fill one page and half of another. Two pages are
    // the least that show the number changing while the total stays.
    QStringList images;
    for (int i = 0; i < 3; ++i)
        images.append(makeImage(QStringLiteral("n%1.jpg").arg(i + 1)));
    const CliResult result =
        run(QStringList{QStringLiteral("--format"), QStringLiteral("both"),
                        QStringLiteral("--rows"), QStringLiteral("1"), QStringLiteral("--columns"),
                        QStringLiteral("2"), QStringLiteral("--page-numbers"),
                        QStringLiteral("--name"), QStringLiteral("numbered")} +
            images);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString docx = outPath(QStringLiteral("numbered.docx"));
    const std::optional<PdfReport> ours = readPdf(outPath(QStringLiteral("numbered.pdf")));
    if (!ours)
        GTEST_SKIP() << "poppler-utils is not installed";
    const QStringList expected = {QStringLiteral("1 / 2"), QStringLiteral("2 / 2")};
    ASSERT_EQ(ours->pages, 2);
    for (int page = 0; page < 2; ++page)
        EXPECT_TRUE(ours->pageTexts.value(page).contains(expected[page]))
            << ours->pageTexts.value(page).toStdString();

    const std::optional<LibreOffice> office = LibreOffice::find();
    // Comes after the checks of our own PDF, so those still count on a machine without
    // LibreOffice.
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed";
    const LibreOffice::Conversion conversion =
        office->convertToPdf({docx}, homePath(QStringLiteral("lo")));
    // Must be known before the first PDF is taken from the result on the next line.
    ASSERT_EQ(conversion.failure, QString());
    const std::optional<PdfReport> theirs = readPdf(conversion.pdfs.at(0));
    ASSERT_TRUE(theirs);
    ASSERT_EQ(theirs->pages, 2);
    for (int page = 0; page < 2; ++page)
        EXPECT_TRUE(theirs->pageTexts.value(page).contains(expected[page]))
            << theirs->pageTexts.value(page).toStdString();
}

// Each case starts with one file of the default name holding the text "old", then asks for a PDF
// alone. The file names show whether a new name was chosen, and the old file's content shows
// whether it was replaced.
TEST_F(PdfOutput, takesTheClashRulesOfTheDocumentsName)
{
    const QString image = makeImage(QStringLiteral("one.jpg"));
    const struct {
        const char* onClash;
        int exitCode;
        QStringList written; // besides the old 写真一覧.pdf
    } cases[] = {
        {"rename", 0, {QStringLiteral("写真一覧(1).pdf")}},
        {"overwrite", 0, {}},
        {"cancel", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onClash);
        // Removes what the case before left. Otherwise the (1) name from "rename" would still be
        // there and upset the list expected for "overwrite".
        for (const QString& file : outFiles())
            QFile::remove(outPath(file));
        QFile old(outPath(QStringLiteral("写真一覧.pdf")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        // Closing puts the text on disk and releases the file before the program has to deal with
        // it.
        old.close();
        const CliResult result =
            run({QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--on-clash"),
                 QString::fromUtf8(c.onClash), image});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        QStringList expected = c.written;
        // The plain name is there after each of the three cases: kept beside the new file,
        // overwritten, or left alone.
        expected.append(QStringLiteral("写真一覧.pdf"));
        // The lists are compared in order. Sorted, the (1) name comes before the plain one,
        // because "(" sorts before ".".
        expected.sort();
        EXPECT_EQ(outFiles(), expected);
        const bool replaced = QString::fromUtf8(c.onClash) == u"overwrite";
        // The names are the same for "overwrite" and "cancel", so the first bytes have to tell a
        // new PDF from the old text.
        EXPECT_EQ(readAll(outPath(QStringLiteral("写真一覧.pdf"))).startsWith("%PDF"), replaced);
    }
}

// With both, the document is saved first and stays, its path printed, when its PDF is then
// cancelled at a name clash or cannot be saved.
TEST_F(PdfOutput, keepsTheDocumentSavedBeforeItsPdfWasCancelledOrFailed)
{
    const QString image = makeImage(QStringLiteral("one.jpg"));
    const QString pdf = outPath(QStringLiteral("写真一覧.pdf"));
    // The exit codes keep the two apart: 3 when the clash was cancelled, 1 when saving failed.
    const struct {
        const char* name;
        const char* onClash;
        bool folderInTheWay; // a folder has the PDF's name, and cannot be replaced
        int exitCode;
    } cases[] = {
        {"the clash cancelled", "cancel", false, 3},
        {"the old file not replaceable", "overwrite", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : outFiles())
            QFile::remove(outPath(file));
        if (c.folderInTheWay) {
            // Overwriting is allowed in this case, so it is the folder itself that makes saving
            // the PDF fail.
            ASSERT_TRUE(QDir().mkpath(pdf));
        } else {
            // The file object ends with this block, which closes the file and writes its text out
            // before the program runs.
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const CliResult result =
            run({QStringLiteral("--format"), QStringLiteral("both"), QStringLiteral("--on-clash"),
                 QString::fromUtf8(c.onClash), image});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        const QString docx = outPath(QStringLiteral("写真一覧.docx"));
        EXPECT_EQ(result.out, docx + u'\n');
        // A .docx is a zip archive, which starts with these two letters. The path printed thus
        // leads to a real document and not an empty file.
        EXPECT_TRUE(readAll(docx).startsWith("PK"));
        // Whatever had the PDF's name must still be what it was, a folder or a plain file.
        EXPECT_EQ(QFileInfo(pdf).isDir(), c.folderInTheWay);
        if (!c.folderInTheWay) {
            EXPECT_EQ(readAll(pdf), QByteArray("old"));
        }
        // The folder in the way is not expected in the list, which holds files.
        EXPECT_EQ(
            outFiles(),
            QStringList({QStringLiteral("写真一覧.docx")}) +
                (c.folderInTheWay ? QStringList() : QStringList({QStringLiteral("写真一覧.pdf")})));
        // A cancelled or failed PDF must leave no temporary file behind either.
        const QStringList left =
            tempFiles().filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        // The removal at the start of a case cannot delete a folder, so the one made here is taken
        // away separately. Where the path is a plain file this does nothing.
        QDir(pdf).removeRecursively();
    }
}

} // namespace
