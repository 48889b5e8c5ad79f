// SPDX-License-Identifier: GPL-3.0-or-later
// Documents with remarks under their pictures, written as Word document and PDF in one pass, for
// every paper and every grid from 1 x 1 to 4 x 4: each remark's lines in the cell after the
// caption, the pictures inside their smaller room, the PDF showing the same lines on the same
// pages, and LibreOffice laying the Word document out on as many pages, with the same lines.

#include "imagefixtures.h"
#include "libreoffice.h"
#include "pdfreport.h"
#include "savedpackage.h"
#include "scripteddialogs.h"

#include "generation/generation.h"
#include "page/remarklines.h"
#include "settings/generationsettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

namespace {

// The entries of `paths`, each with its remark from `remarks`.
ListEntries withRemarks(const QStringList& paths, const QStringList& remarks)
{
    ListEntries entries = entriesOf(paths);
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].remark = remarks.value(i);
    return entries;
}

// Remarks of one, two, three and ten lines as written, Japanese and ASCII; narrow cells wrap
// them into more. The first `samples` of them go to a document's photos in turn, one photo in
// five having none.
const QStringList REMARKS = {
    QStringLiteral("北側外壁のひび割れ"),
    QStringLiteral("Crack on the north wall"),
    QStringLiteral("基礎の欠け\n補修済み"),
    QStringLiteral("Gutter loose at the corner\nrefixed on site"),
    QStringLiteral("一行目：柱の傾き\n二行目：測定値 3 mm\n三行目：経過観察"),
    QStringLiteral("Line 1 of ten\nLine 2\nLine 3\nLine 4\nLine 5\nLine 6\nLine 7\nLine 8\n"
                   "Line 9\nLine 10 last"),
    QStringLiteral("十行の備考の一行目\n二\n三\n四\n五\n六\n七\n八\n九\n十"),
};

struct DocumentCase {
    const char* paper;
    int rows;
    int columns;
    bool landscape;
    bool captions;
    int samples; // of REMARKS
};

// Each grid once, each paper at least once.
const DocumentCase CASES[] = {
    {"A4", 1, 1, false, true, 7},  {"A5", 1, 2, true, false, 2}, {"B5", 1, 3, true, true, 4},
    {"A3", 1, 4, true, false, 7},  {"B4", 2, 1, false, true, 5}, {"A4", 2, 2, false, false, 7},
    {"A3", 2, 3, true, true, 4},   {"B3", 2, 4, true, true, 7},  {"A5", 3, 1, false, true, 1},
    {"A2", 3, 2, false, false, 5}, {"B2", 3, 3, false, true, 7}, {"A4", 3, 4, true, true, 7},
    {"B5", 4, 1, false, false, 7}, {"A3", 4, 2, false, true, 3}, {"B4", 4, 3, false, true, 7},
    {"A4", 4, 4, false, true, 7},
};

QString caseName(const DocumentCase& c)
{
    return QStringLiteral("%1-%2x%3-%4-%5")
        .arg(QLatin1String(c.paper))
        .arg(c.rows)
        .arg(c.columns)
        .arg(c.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
        .arg(c.captions ? QStringLiteral("captions") : QStringLiteral("plain"));
}

// The lines of a cell's remark paragraph as the document holds them: its texts, each line break
// a "\n".
QString paragraphText(const PartXml& body, const std::string& paragraph)
{
    QString text;
    for (const std::string& node : body.texts(paragraph + "/w:r/w:t | " + paragraph + "/w:r/w:br"))
        text += node.empty() ? QStringLiteral("\n") : QString::fromStdString(node);
    return text;
}

// pdftotext puts the lines of cells side by side on one line, with spaces between them.
bool showsLine(const QString& pageText, const QString& line)
{
    return pageText.contains(line) ||
           QString(pageText).remove(u' ').contains(QString(line).remove(u' '));
}

class RemarkDocuments : public testing::Test {
protected:
    RemarkDocuments() { QDir(folder.sourcePath({})).mkpath(QStringLiteral("out")); }

    GenerationOptions optionsFor(const DocumentCase& c) const
    {
        GenerationOptions options = generationOptions(Settings());
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder.sourcePath(QStringLiteral("out"));
        options.time = TimeSource::Modified;
        options.quarterTurns = false;
        options.rows = c.rows;
        options.columns = c.columns;
        options.paper = paperNamed(QLatin1String(c.paper));
        options.orientation = c.landscape ? PageOrientation::Landscape : PageOrientation::Portrait;
        options.fileName = caseName(c);
        if (c.captions)
            options.caption = QStringLiteral("%F");
        else
            options.caption.reset();
        return options;
    }

    // Two pages of photos, tall and wide in turn: the tall ones fill their room's height.
    QStringList photos(const DocumentCase& c, QStringList& remarks)
    {
        QStringList paths;
        const int count = c.rows * c.columns + 1;
        for (int i = 0; i < count; ++i) {
            const QString path =
                folder.sourcePath(QStringLiteral("%1-%2.jpg").arg(caseName(c)).arg(i + 1));
            const QSize size = i % 2 == 0 ? QSize(60, 90) : QSize(120, 80);
            EXPECT_TRUE(imagefixtures::noise(size, unsigned(i + 1)).save(path, "JPEG"));
            paths.append(path);
            remarks.append(i % 5 == 4 ? QString() : REMARKS.at(i % c.samples));
        }
        return paths;
    }

    imagefixtures::TempFolder folder;
    ScriptedDialogs dialogs;
};

TEST_F(RemarkDocuments, showTheSameRemarkLinesOnTheSamePagesInEveryOutput)
{
    struct Written {
        QString name;
        QString docx;
        QString pdf;
        GenerationPlan plan;
    };
    std::vector<Written> written;
    for (const DocumentCase& c : CASES) {
        const QString name = caseName(c);
        SCOPED_TRACE(name.toStdString());
        const GenerationOptions options = optionsFor(c);
        QStringList remarks;
        const QStringList paths = photos(c, remarks);
        const std::optional<GenerationPlan> plan =
            planGeneration(options, withRemarks(paths, remarks), dialogs);
        ASSERT_TRUE(plan);
        const PageGeometry& geometry = plan->pages.geometry;
        const PageGeometry plain =
            planGeneration(options, entriesOf(paths), dialogs)->pages.geometry;
        ASSERT_GT(geometry.remark_lines, 0);
        EXPECT_LE(geometry.remark_lines, MAX_REMARK_LINES);
        EXPECT_LT(geometry.contents_height, plain.contents_height) << "the pictures shrink";
        ASSERT_EQ(plan->pages.pages.size(), 2u) << "a page still holds its rows";

        const GenerationRequest request(options, withRemarks(paths, remarks),
                                        Output::Word | Output::Pdf);
        const GenerationOutcome outcome = runGeneration(request, dialogs);
        ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
        written.push_back({name, outcome.path, outcome.pdfPath, *plan});

        // The document: in each picture's cell, the caption's paragraph without the empty line,
        // then the remark's lines, as many in every cell, and the empty line.
        const PartXml body = SavedPackage(std::filesystem::path(outcome.path.toStdU16String()))
                                 .xml("word/document.xml");
        const std::string remarkParagraph = c.captions ? "w:p[3]" : "w:p[2]";
        std::size_t image = 0;
        for (const PlannedPage& page : plan->pages.pages) {
            for (const PlannedRow& row : page.rows) {
                for (const PlannedCell& cell : row.cells) {
                    SCOPED_TRACE(image);
                    const std::string tc =
                        "(//w:tc[.//w:drawing])[" + std::to_string(++image) + "]";
                    if (c.captions) {
                        EXPECT_EQ(paragraphText(body, tc + "/w:p[2]"), *cell.caption);
                    }
                    QStringList lines = cell.remark;
                    while (lines.size() < geometry.remark_lines)
                        lines.append(QString());
                    EXPECT_EQ(paragraphText(body, tc + "/" + remarkParagraph),
                              lines.join(u'\n') + u'\n');
                    EXPECT_EQ(
                        body.text("string(" + tc + "/" + remarkParagraph + "/w:pPr/w:jc/@w:val)"),
                        "left");
                    EXPECT_EQ(body.number("count(" + tc + "/w:p)"), c.captions ? 3 : 2);
                    EXPECT_LE(body.number("string(" + tc + "//wp:extent/@cx)"),
                              double(geometry.contents_width * EMU_PER_MM));
                    EXPECT_LE(body.number("string(" + tc + "//wp:extent/@cy)"),
                              double(geometry.contents_height * EMU_PER_MM));
                }
            }
        }
        EXPECT_EQ(image, std::size_t(paths.size()));

        // The PDF: every line on its page.
        const std::optional<PdfReport> report = readPdf(outcome.pdfPath);
        if (!report)
            GTEST_SKIP() << "poppler-utils is not installed";
        ASSERT_EQ(report->pages, 2);
        for (std::size_t page = 0; page < 2; ++page)
            for (const PlannedRow& row : plan->pages.pages[page].rows)
                for (const PlannedCell& cell : row.cells)
                    for (const QString& line : cell.remark)
                        EXPECT_TRUE(showsLine(report->pageTexts.value(qsizetype(page)), line))
                            << "page " << page + 1 << ": " << line.toStdString();
    }

    // Where the cell is wide, the remark is printed as written.
    const PlannedCell& wide = written.front().plan.pages.pages[0].rows[0].cells[0];
    EXPECT_EQ(wide.remark, QStringList({REMARKS[0]}));
    const PlannedRow& second = written.front().plan.pages.pages[1].rows[0];
    EXPECT_EQ(second.cells[0].remark, REMARKS[1].split(u'\n'));

    // LibreOffice, in one launch for every document: as many pages as the PDF, each remark's
    // lines unbroken on the page the plan gives them.
    const std::optional<LibreOffice> office = LibreOffice::find();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed";
    QStringList documents;
    for (const Written& document : written)
        documents.append(document.docx);
    const LibreOffice::Conversion conversion =
        office->convertToPdf(documents, folder.sourcePath(QStringLiteral("lo")));
    ASSERT_EQ(conversion.failure, QString());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name.toStdString());
        const std::optional<PdfReport> report = readPdf(conversion.pdfs.at(qsizetype(i)));
        ASSERT_TRUE(report);
        EXPECT_EQ(report->pages, readPdf(written[i].pdf)->pages);
        const std::vector<PlannedPage>& pages = written[i].plan.pages.pages;
        for (std::size_t page = 0; page < pages.size() && page < std::size_t(report->pages); ++page)
            for (const PlannedRow& row : pages[page].rows)
                for (const PlannedCell& cell : row.cells)
                    for (const QString& line : cell.remark)
                        EXPECT_TRUE(showsLine(report->pageTexts.value(qsizetype(page)), line))
                            << "page " << page + 1 << ": " << line.toStdString();
    }
}

// Without remarks, or with nothing but empty ones, the document is the one without remarks,
// byte for byte.
TEST_F(RemarkDocuments, withoutRemarksAreTheDocumentsOfBefore)
{
    const DocumentCase c{"A4", 2, 2, false, true, 1};
    QStringList remarks;
    const QStringList paths = photos(c, remarks);
    GenerationOptions options = optionsFor(c);
    options.fileName = QStringLiteral("none");
    const GenerationOutcome none = runGeneration({options, entriesOf(paths)}, dialogs);
    options.fileName = QStringLiteral("empty");
    const GenerationRequest request(
        options, withRemarks(paths, QStringList(paths.size(), QStringLiteral("\n \n"))));
    const GenerationOutcome empty = runGeneration(request, dialogs);
    const SavedPackage a(std::filesystem::path(none.path.toStdU16String()));
    const SavedPackage b(std::filesystem::path(empty.path.toStdU16String()));
    EXPECT_EQ(a.entry("word/document.xml").data, b.entry("word/document.xml").data);
}

TEST_F(RemarkDocuments, passTheSchemaCheck)
{
    const QString tool = QStringLiteral(DOCX_VALIDATE);
    if (!QFile::exists(tool) || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "docx-validate or xmllint is not available";
    const DocumentCase c{"A4", 2, 2, false, true, 7};
    QStringList remarks;
    const QStringList paths = photos(c, remarks);
    remarks[1] = QStringLiteral("a & <b> \x01 \"c\"\tｄ");
    const GenerationRequest request(optionsFor(c), withRemarks(paths, remarks));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("/usr/bin/python3"),
                   {tool, runGeneration(request, dialogs).path});
    ASSERT_TRUE(validate.waitForFinished(120000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
}

} // namespace
