// SPDX-License-Identifier: GPL-3.0-or-later
// Ledgers written as Word document and PDF in one pass: a ruled table of one row to a picture
// that does not break across pages, the picture fitted in its cell and beside it a table of its
// fields with their labels and values and the remark's lines; the PDF showing the same texts on
// the same pages; LibreOffice laying the Word document out on as many pages, with their numbers.

#include "imagefixtures.h"
#include "libreoffice.h"
#include "pdfreport.h"
#include "savedpackage.h"
#include "scripteddialogs.h"

#include "generation/generation.h"
#include "page/ledgerplan.h"
#include "page/pagelayout.h"
#include "settings/generationsettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The entries of `paths`, each with its remark from `remarks`.
ListEntries withRemarks(const QStringList& paths, const QStringList& remarks)
{
    ListEntries entries = entriesOf(paths);
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].remark = remarks.value(i);
    return entries;
}

const QStringList REMARKS = {
    QStringLiteral("北側外壁のひび割れ 幅 0.3 mm 長さ 120 mm"),
    QStringLiteral("Gutter loose at the corner\nrefixed on site"),
    // More lines than any row holds.
    QStringLiteral("一行目\n") + QStringLiteral("続きの行\n").repeated(60),
};

struct LedgerCase {
    const char* paper;
    int rows;
    bool landscape;
    int photos;
    bool captions;
    bool remarks;
    bool pageNumbers;
};

const LedgerCase CASES[] = {
    {"A4", 3, false, 1, true, true, true},  {"A4", 3, false, 10, false, true, false},
    {"A4", 2, true, 3, true, false, true},  {"A4", 2, true, 4, false, true, true},
    {"A3", 4, false, 4, true, true, false}, {"A3", 4, false, 10, true, false, true},
};

QString caseName(const LedgerCase& c)
{
    return QStringLiteral("%1-%2rows-%3-%4photos%5%6")
        .arg(QLatin1String(c.paper))
        .arg(c.rows)
        .arg(c.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
        .arg(c.photos)
        .arg(c.captions ? QStringLiteral("-captions") : QString())
        .arg(c.remarks ? QStringLiteral("-remarks") : QString());
}

// A cell's text as the document holds it, each line break a "\n".
QString cellText(const PartXml& body, const std::string& cell)
{
    QString text;
    for (const std::string& node : body.texts(cell + "/w:p/w:r/w:t | " + cell + "/w:p/w:r/w:br"))
        text += node.empty() ? QStringLiteral("\n") : QString::fromStdString(node);
    return text;
}

// pdftotext puts the texts of cells side by side on one line, with spaces between them.
bool shows(const QString& pageText, const QString& text)
{
    return QString(pageText).remove(u' ').contains(QString(text).remove(u' '));
}

class LedgerDocuments : public testing::Test {
protected:
    LedgerDocuments() { QDir(folder.sourcePath({})).mkpath(QStringLiteral("out")); }

    GenerationOptions optionsFor(const LedgerCase& c) const
    {
        GenerationOptions options = generationOptions(Settings());
        options.layout = PageLayoutKind::Ledger;
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder.sourcePath(QStringLiteral("out"));
        options.time = TimeSource::Modified;
        options.rows = c.rows;
        options.columns = 3; // not used by a ledger
        options.paper = paperNamed(QLatin1String(c.paper));
        options.orientation = c.landscape ? PageOrientation::Landscape : PageOrientation::Portrait;
        options.fileName = caseName(c);
        options.pageNumbers = c.pageNumbers;
        if (c.captions)
            options.caption = QStringLiteral("(%N) %F");
        else
            options.caption.reset();
        return options;
    }

    // Photos tall and wide in turn, with the remarks in turn when the case has them.
    QStringList photos(const LedgerCase& c, QStringList& remarks)
    {
        QStringList paths;
        for (int i = 0; i < c.photos; ++i) {
            const QString path =
                folder.sourcePath(QStringLiteral("%1-%2.jpg").arg(caseName(c)).arg(i + 1));
            const QSize size = i % 2 == 0 ? QSize(60, 90) : QSize(120, 80);
            EXPECT_TRUE(imagefixtures::noise(size, unsigned(i + 1)).save(path, "JPEG"));
            paths.append(path);
            remarks.append(c.remarks ? REMARKS.at(i % REMARKS.size()) : QString());
        }
        return paths;
    }

    imagefixtures::TempFolder folder;
    ScriptedDialogs dialogs;
};

TEST_F(LedgerDocuments, showTheSameFieldsOnTheSamePagesInEveryOutput)
{
    struct Written {
        QString name;
        QString docx;
        QString pdf;
        bool pageNumbers;
    };
    std::vector<Written> written;
    for (const LedgerCase& c : CASES) {
        const QString name = caseName(c);
        SCOPED_TRACE(name.toStdString());
        const GenerationOptions options = optionsFor(c);
        QStringList remarks;
        const QStringList paths = photos(c, remarks);
        const std::optional<GenerationPlan> plan =
            planGeneration(options, withRemarks(paths, remarks), dialogs);
        ASSERT_TRUE(plan);
        const PageGeometry& geometry = plan->pages.geometry;
        ASSERT_TRUE(geometry.ledger);
        const LedgerGeometry& ledger = *geometry.ledger;
        const std::size_t pages = std::size_t((c.photos + c.rows - 1) / c.rows);
        ASSERT_EQ(plan->pages.pages.size(), pages);
        EXPECT_NEAR(double(ledger.picture_width) / geometry.table_width, 0.6, 0.07);

        const GenerationRequest request(options, withRemarks(paths, remarks),
                                        Output::Word | Output::Pdf);
        const GenerationOutcome outcome = runGeneration(request, dialogs);
        ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
        written.push_back({name, outcome.path, outcome.pdfPath, c.pageNumbers});

        // The document: a ruled table to a page, a row to a picture that keeps to its page.
        const PartXml body = SavedPackage(std::filesystem::path(outcome.path.toStdU16String()))
                                 .xml("word/document.xml");
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl)"), double(pages));
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr)"), double(c.photos));
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr[w:trPr/w:cantSplit])"),
                  double(c.photos));
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr/w:tc)"), 2.0 * c.photos);
        EXPECT_EQ(body.number("count(//w:tbl/w:tblPr/w:tblBorders/w:insideH[@w:val='single'])"),
                  double(pages + c.photos));
        for (std::size_t page = 0; page < pages; ++page)
            EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl[" + std::to_string(page + 1) +
                                  "]/w:tr)"),
                      double(plan->pages.pages[page].rows.size()));

        std::size_t row = 0;
        for (const PlannedPage& page : plan->pages.pages) {
            for (const PlannedRow& planned : page.rows) {
                const PlannedCell& cell = planned.cells.at(0);
                SCOPED_TRACE(row);
                const std::string tr =
                    "(/w:document/w:body/w:tbl/w:tr)[" + std::to_string(++row) + "]";
                EXPECT_LE(body.number("string(" + tr + "/w:tc[1]//wp:extent/@cx)"),
                          double(geometry.contents_width * EMU_PER_MM));
                EXPECT_LE(body.number("string(" + tr + "/w:tc[1]//wp:extent/@cy)"),
                          double(geometry.contents_height * EMU_PER_MM));
                const std::string fields = tr + "/w:tc[2]/w:tbl/w:tr";
                EXPECT_EQ(body.number("count(" + fields + ")"), double(cell.fields.size() + 1));
                std::vector<LedgerField> expected = {
                    {LEDGER_NUMBER_LABEL, QString::number(cell.image + 1)},
                    {ledgerTimeLabel(TimeSource::Modified),
                     QFileInfo(paths.at(cell.image))
                         .lastModified()
                         .toString(QStringLiteral("yyyy/MM/dd HH:mm"))}};
                if (c.captions) {
                    EXPECT_TRUE(
                        cell.caption->startsWith(QStringLiteral("(%1) ").arg(cell.image + 1)));
                    expected.push_back({LEDGER_CAPTION_LABEL, *cell.caption});
                }
                expected.push_back({LEDGER_REMARK_LABEL, cell.remark.join(u'\n')});
                for (std::size_t field = 0; field < expected.size(); ++field) {
                    const std::string tc = "(" + fields + ")[" + std::to_string(field + 1) + "]";
                    EXPECT_EQ(cellText(body, tc + "/w:tc[1]"), expected[field].label);
                    EXPECT_EQ(cellText(body, tc + "/w:tc[2]"), expected[field].value);
                }
                if (c.remarks && cell.image % 3 == 2) {
                    ASSERT_EQ(cell.remark.size(), geometry.remark_lines);
                    EXPECT_TRUE(cell.remark.back().endsWith(QStringLiteral("[...]")));
                }
            }
        }
        // The PDF: every label and value on its page, and the page's number.
        const std::optional<PdfReport> report = readPdf(outcome.pdfPath);
        if (!report)
            GTEST_SKIP() << "poppler-utils is not installed";
        ASSERT_EQ(std::size_t(report->pages), pages);
        for (std::size_t page = 0; page < pages; ++page) {
            const QString text = report->pageTexts.value(qsizetype(page));
            for (const PlannedRow& planned : plan->pages.pages[page].rows) {
                const PlannedCell& cell = planned.cells.at(0);
                for (const LedgerField& field : cell.fields) {
                    EXPECT_TRUE(shows(text, field.label)) << field.label.toStdString();
                    EXPECT_TRUE(shows(text, field.value)) << field.value.toStdString();
                }
                EXPECT_TRUE(shows(text, LEDGER_REMARK_LABEL));
                for (const QString& line : cell.remark)
                    EXPECT_TRUE(shows(text, line)) << line.toStdString();
            }
            EXPECT_EQ(shows(text, pageNumberText(page, pages)), c.pageNumbers);
        }
    }

    // LibreOffice, in one launch for every document: as many pages as the PDF, numbered.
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
        const int pages = readPdf(written[i].pdf)->pages;
        EXPECT_EQ(report->pages, pages);
        if (written[i].pageNumbers) {
            for (int page = 0; page < report->pages; ++page)
                EXPECT_TRUE(shows(report->pageTexts.value(page),
                                  pageNumberText(std::size_t(page), std::size_t(pages))))
                    << "page " << page + 1;
        }
    }
}

TEST_F(LedgerDocuments, passTheSchemaCheck)
{
    const QString tool = QStringLiteral(DOCX_VALIDATE);
    if (!QFile::exists(tool) || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "docx-validate or xmllint is not available";
    const LedgerCase c{"A4", 3, false, 4, true, true, true};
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
