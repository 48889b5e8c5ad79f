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

#include <algorithm>

namespace {

// The entries of `paths`, each with its remark from `remarks`.
ListEntries withRemarks(const QStringList& paths, const QStringList& remarks)
{
    // A list of remarks shorter than the entries is allowed: value() gives an empty string past
    // its end, where at() would assert.
    ListEntries entries = entriesOf(paths);
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].remark = remarks.value(i);
    return entries;
}

// Photo i takes the remark at i % 3, so the third, sixth and ninth photos get the one of 61 lines.
// The check for a cut remark in the first test picks its pictures by that same position, so the
// order and count here must change together with it.
const QStringList REMARKS = {
    QStringLiteral("北側外壁のひび割れ 幅 0.3 mm 長さ 120 mm"),
    QStringLiteral("Gutter loose at the corner\nrefixed on site"),
    // More lines than any row holds.
    QStringLiteral("一行目\n") + QStringLiteral("続きの行\n").repeated(60),
};

// One ledger to generate. optionsFor() turns it into options, photos() makes its pictures and
// remarks, and caseName() names its files.
struct LedgerCase {
    const char* paper;
    // Rows on a full page, not in the whole ledger: 10 photos at 3 rows fill three pages and leave
    // one row on a fourth.
    int rows;
    bool landscape;
    int photos;
    bool captions;
    bool remarks;
    bool pageNumbers;
};

// The photo counts cover a page partly filled (1 photo at 3 rows), pages exactly filled (4 at 2, 4
// at 4) and a last page with fewer rows than the others (3 at 2, 10 at 3, 10 at 4).
const LedgerCase CASES[] = {
    {"A4", 3, false, 1, true, true, true},  {"A4", 3, false, 10, false, true, false},
    {"A4", 2, true, 3, true, false, true},  {"A4", 2, true, 4, false, true, true},
    {"A3", 4, false, 4, true, true, false}, {"A3", 4, false, 10, true, false, true},
};

// Names both the written document and the photos of a case, which share one folder, so it has to
// differ between cases. The page number setting is not part of it: two cases that differ only
// there would overwrite each other's files.
QString caseName(const LedgerCase& c)
{
    // The first case gives "A4-3rows-portrait-1photos-captions-remarks".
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
    // Text runs and breaks are asked for in one query, so that they come interleaved as they stand
    // in the cell. A break has no text of its own, which is how it is told from a run. Only
    // paragraphs directly in the cell count, not those of a table nested in it.
    QString text;
    for (const std::string& node : body.texts(cell + "/w:p/w:r/w:t | " + cell + "/w:p/w:r/w:br"))
        text += node.empty() ? QStringLiteral("\n") : QString::fromStdString(node);
    return text;
}

// pdftotext puts the texts of cells side by side on one line, with spaces between them.
bool shows(const QString& pageText, const QString& text)
{
    // Only plain spaces are dropped, on both sides. A line feed in the page's text stays, so a
    // planned line that was wrapped again somewhere in its middle is not found; the checks of line
    // breaks below rest on this. An empty text is found on every page.
    return QString(pageText).remove(u' ').contains(QString(text).remove(u' '));
}

class LedgerDocuments : public testing::Test {
protected:
    LedgerDocuments() { QDir(folder.sourcePath({})).mkpath(QStringLiteral("out")); }

    // Starts from what a default Settings gives and sets what the case asks for. The case's
    // remarks are not read here, since they travel with the entries.
    GenerationOptions optionsFor(const LedgerCase& c) const
    {
        GenerationOptions options = generationOptions(Settings());
        options.layout = PageLayoutKind::Ledger;
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder.sourcePath(QStringLiteral("out"));
        // The file's modification time can be read back with QFileInfo, which gives the first test
        // an independent value to compare the time field with.
        options.time = TimeSource::Modified;
        options.rows = c.rows;
        options.columns = 3; // not used by a ledger
        options.paper = paperNamed(QLatin1String(c.paper));
        options.orientation = c.landscape ? PageOrientation::Landscape : PageOrientation::Portrait;
        options.fileName = caseName(c);
        options.pageNumbers = c.pageNumbers;
        // Without a caption the ledger has no caption field either, which is why the first test
        // expects three fields to a picture instead of four.
        if (c.captions)
            options.caption = QStringLiteral("(%N) %F");
        else
            options.caption.reset();
        return options;
    }

    // Photos tall and wide in turn, with the remarks in turn when the case has them.
    QStringList photos(const LedgerCase& c, QStringList& remarks)
    {
        // `remarks` is filled alongside the returned paths, one for each photo and empty when the
        // case has none, so that both lists keep the same indices.
        QStringList paths;
        for (int i = 0; i < c.photos; ++i) {
            const QString path =
                folder.sourcePath(QStringLiteral("%1-%2.jpg").arg(caseName(c)).arg(i + 1));
            const QSize size = i % 2 == 0 ? QSize(60, 90) : QSize(120, 80);
            // The seed differs from photo to photo, so no two of a case hold the same noise.
            // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that has
            // a result.
            EXPECT_TRUE(imagefixtures::noise(size, unsigned(i + 1)).save(path, "JPEG"));
            paths.append(path);
            remarks.append(c.remarks ? REMARKS.at(i % REMARKS.size()) : QString());
        }
        return paths;
    }

    imagefixtures::TempFolder folder;
    ScriptedDialogs dialogs;
};

// The plan is the yardstick: for each case it is computed apart from the generation, from the same
// options and entries, and the Word XML and the PDF's text are both compared with it. The
// documents are collected on the way and rendered together at the end.
TEST_F(LedgerDocuments, showTheSameFieldsOnTheSamePagesInEveryOutput)
{
    // What the LibreOffice pass still needs of a case once its plan and options are gone.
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
        // Rounded up: 10 photos at 3 rows give (10 + 2) / 3 = 4 pages, and 4 photos at 4 rows give
        // 7 / 4 = 1.
        const std::size_t pages = std::size_t((c.photos + c.rows - 1) / c.rows);
        ASSERT_EQ(plan->pages.pages.size(), pages);
        // The picture's column takes between 0.53 and 0.67 of the table's width.
        EXPECT_NEAR(double(ledger.picture_width) / geometry.table_width, 0.6, 0.07);

        const GenerationRequest request(options, withRemarks(paths, remarks),
                                        Output::Word | Output::Pdf);
        const GenerationOutcome outcome = runGeneration(request, dialogs);
        ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
        written.push_back({name, outcome.path, outcome.pdfPath, c.pageNumbers});

        // The document: a ruled table to a page, a row to a picture that keeps to its page.
        const PartXml body = SavedPackage(std::filesystem::path(outcome.path.toStdU16String()))
                                 .xml("word/document.xml");
        // The path from the root reaches only the page tables. A search with // would also count
        // the table of fields nested in each row.
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl)"), double(pages));
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr)"), double(c.photos));
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr[w:trPr/w:cantSplit])"),
                  double(c.photos));
        EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr/w:tc)"), 2.0 * c.photos);
        // Here the nested tables are meant to count: one ruled table to a page and one to a
        // picture, so 10 photos on 4 pages make 14.
        EXPECT_EQ(body.number("count(//w:tbl/w:tblPr/w:tblBorders/w:insideH[@w:val='single'])"),
                  double(pages + c.photos));
        for (std::size_t page = 0; page < pages; ++page)
            EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl[" + std::to_string(page + 1) +
                                  "]/w:tr)"),
                      double(plan->pages.pages[page].rows.size()));

        // Runs on through all pages, as the row's index in the whole document.
        std::size_t row = 0;
        for (const PlannedPage& page : plan->pages.pages) {
            for (const PlannedRow& planned : page.rows) {
                const PlannedCell& cell = planned.cells.at(0);
                SCOPED_TRACE(row);
                // The parentheses make the index count over the rows of all tables; without them
                // it would start again in each table. At 3 rows to a page, row 4 is the first row
                // of the second table.
                const std::string tr =
                    "(/w:document/w:body/w:tbl/w:tr)[" + std::to_string(++row) + "]";
                // The plan measures in millimetres and the document in EMU, hence the factor.
                EXPECT_LE(body.number("string(" + tr + "/w:tc[1]//wp:extent/@cx)"),
                          double(geometry.contents_width * EMU_PER_MM));
                EXPECT_LE(body.number("string(" + tr + "/w:tc[1]//wp:extent/@cy)"),
                          double(geometry.contents_height * EMU_PER_MM));
                const std::string fields = tr + "/w:tc[2]/w:tbl/w:tr";
                // Number, time, caption if there is one, and remark, in this order. Fatal, because
                // the lines below index into the fields.
                ASSERT_EQ(cell.fields.size(), c.captions ? 4u : 3u);
                EXPECT_EQ(body.number("count(" + fields + ")"), double(cell.fields.size()));
                EXPECT_EQ(cell.fields[0].value, QString::number(cell.image + 1));
                EXPECT_EQ(cell.fields[1].label, ledgerTimeLabel(TimeSource::Modified));
                EXPECT_EQ(cell.fields[1].value, QFileInfo(paths.at(cell.image))
                                                    .lastModified()
                                                    .toString(QStringLiteral("yyyy/MM/dd HH:mm")));
                if (c.captions) {
                    EXPECT_TRUE(
                        cell.caption->startsWith(QStringLiteral("(%1) ").arg(cell.image + 1)));
                    EXPECT_EQ(cell.fields[2].value, *cell.caption);
                }
                EXPECT_EQ(cell.fields.back().name, FIELD_REMARK);
                EXPECT_EQ(cell.fields.back().lines, cell.remark);
                // Labels and values are compared with their line breaks: the lines the plan chose
                // must stand in the document as explicit breaks, not be left to the word
                // processor's own wrapping.
                for (std::size_t field = 0; field < cell.fields.size(); ++field) {
                    const std::string tc = "(" + fields + ")[" + std::to_string(field + 1) + "]";
                    EXPECT_EQ(cellText(body, tc + "/w:tc[1]"),
                              cell.fields[field].labelLines.join(u'\n'));
                    EXPECT_EQ(cellText(body, tc + "/w:tc[2]"),
                              cell.fields[field].lines.join(u'\n'));
                }
                if (c.remarks && cell.image % 3 == 2) {
                    // As many lines as the caption's leaves it, at most those of a row whose
                    // other fields take a line each.
                    ASSERT_FALSE(cell.remark.isEmpty());
                    EXPECT_LE(cell.remark.size(), geometry.remark_lines);
                    EXPECT_TRUE(cell.fields.back().cut);
                    EXPECT_TRUE(cell.remark.back().endsWith(QStringLiteral("[...]")));
                }
            }
        }
        // The PDF: every label and value on its page, and the page's number.
        const std::optional<PdfReport> report = readPdf(outcome.pdfPath);
        // The skip returns from the whole test, so the Word checks of this case have run by now,
        // while the cases after it are not reached.
        if (!report)
            GTEST_SKIP() << "poppler-utils is not installed";
        ASSERT_EQ(std::size_t(report->pages), pages);
        for (std::size_t page = 0; page < pages; ++page) {
            const QString text = report->pageTexts.value(qsizetype(page));
            for (const PlannedRow& planned : plan->pages.pages[page].rows) {
                const PlannedCell& cell = planned.cells.at(0);
                for (const LedgerField& field : cell.fields) {
                    EXPECT_TRUE(shows(text, field.label)) << field.label.toStdString();
                    for (const QString& line : field.lines)
                        EXPECT_TRUE(shows(text, line)) << line.toStdString();
                }
            }
            // Compared for equality, so a number printed without being asked for fails as well as
            // a missing one. The page index passed on counts from 0.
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
    // The PDFs are matched with `written` by index, so the documents must be passed in that order.
    const LibreOffice::Conversion conversion =
        office->convertToPdf(documents, folder.sourcePath(QStringLiteral("lo")));
    // Comparing the text itself makes a failing run print the reason.
    ASSERT_EQ(conversion.failure, QString());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name.toStdString());
        const std::optional<PdfReport> report = readPdf(conversion.pdfs.at(qsizetype(i)));
        ASSERT_TRUE(report);
        // Used without a check, since the same PDF was already read in the loop above, which
        // leaves the test when that is not possible.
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

// Seven fields with long values, at 2 and 3 rows on A4 portrait: every value whole that fits,
// the last fields cut with "[...]" where the row ends, the line breaks of LibreOffice's rendering
// those of the PDF, the landscape pictures upright although pictures may turn, and the trade's
// field in the captions and, from the last photo, in the file's name.
TEST_F(LedgerDocuments, keepLongValuesWholeAndBreakThemAsLibreOfficeDoes)
{
    const QString twenty = QStringLiteral("北側通り芯基礎配筋検査鉄筋径間隔確認済み");
    struct Written {
        QString docx;
        GenerationPlan plan;
    };
    std::vector<Written> written;
    // The three photos take two pages at 2 rows and one page at 3.
    for (const int rows : {2, 3}) {
        SCOPED_TRACE(rows);
        const LedgerCase c{"A4", rows, false, 3, true, true, false};
        GenerationOptions options = optionsFor(c);
        // Allows turning, so that the check of the extents below shows that a ledger leaves its
        // pictures upright all the same.
        options.quarterTurns = true;
        // The order fixes the indices used below: field 2 is 工事名 with its twenty characters, field
        // 5 is タイトル, which holds the caption.
        options.ledgerFields = {QStringLiteral("番号"),     QStringLiteral("日時"),
                                QStringLiteral("工事名"),   QStringLiteral("工種"),
                                QStringLiteral("撮影箇所"), QStringLiteral("タイトル"),
                                QStringLiteral("備考")};
        options.caption = QStringLiteral("(%N) %{工種}_%{撮影箇所}");
        // arg() replaces %1 only; %{工種} is no place marker to it and stays for the generation to
        // fill in.
        options.fileName = QStringLiteral("ledger%1_%{工種}").arg(rows);
        ListEntries entries;
        for (int i = 0; i < c.photos; ++i) {
            const QString path =
                folder.sourcePath(QStringLiteral("long%1-%2.jpg").arg(rows).arg(i + 1));
            ASSERT_TRUE(imagefixtures::noise(QSize(120, 80), unsigned(i + 1)).save(path, "JPEG"));
            ListEntry entry{path, QStringLiteral("北側外壁のひび割れ 幅 0.3 mm"), 0, {}};
            entry.fields = {{QStringLiteral("工事名"), twenty},
                            {QStringLiteral("工種"), QStringLiteral("基礎配筋検査")},
                            {QStringLiteral("撮影箇所"), QStringLiteral("北側通り芯X1")}};
            entries.append(entry);
        }
        // The second photo's values run far beyond any row; the last names the file.
        for (const char* name : {"工事名", "工種", "撮影箇所"})
            entries[1].fields[QString::fromUtf8(name)] = twenty.repeated(6);
        // Differs from the trade of the other two photos, so the file's name shows which entry it
        // was taken from.
        entries[2].fields[QStringLiteral("工種")] = QStringLiteral("型枠検査");

        const std::optional<GenerationPlan> plan = planGeneration(options, entries, dialogs);
        ASSERT_TRUE(plan);
        std::vector<const PlannedCell*> cells;
        for (const PlannedPage& page : plan->pages.pages)
            for (const PlannedRow& row : page.rows)
                cells.push_back(&row.cells.at(0));
        ASSERT_EQ(cells.size(), 3u);
        const PlannedCell& first = *cells[0];
        ASSERT_EQ(first.fields.size(), 7u);
        for (const LedgerField& field : first.fields) {
            EXPECT_FALSE(field.cut) << field.name.toStdString();
            // No text may be lost by wrapping. Spaces are left out of the comparison, as one may
            // fall where a line breaks.
            EXPECT_EQ(field.lines.join(QString()).remove(u' '), QString(field.value).remove(u' '));
        }
        EXPECT_EQ(first.fields[2].lines.size(), 2) << "twenty full-width characters";
        EXPECT_EQ(first.fields[5].value, QStringLiteral("(1) 基礎配筋検査_北側通り芯X1"));
        const std::vector<LedgerField>& second = cells[1]->fields;
        // Which fields are cut depends on the room in the row, so it is only required that at
        // least one is, and that each cut one ends with the mark.
        EXPECT_TRUE(std::any_of(second.cbegin(), second.cend(),
                                [](const LedgerField& field) { return field.cut; }));
        for (const LedgerField& field : second) {
            if (field.cut)
                EXPECT_TRUE(field.lines.back().endsWith(QStringLiteral("[...]")));
        }

        const GenerationOutcome outcome =
            runGeneration({options, entries, Output::Word | Output::Pdf}, dialogs);
        ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
        EXPECT_EQ(QFileInfo(outcome.path).fileName(),
                  QStringLiteral("ledger%1_型枠検査.docx").arg(rows));
        // The plan is copied, not moved: `cells` points into it, and the PDF check below still
        // reads it.
        written.push_back({outcome.path, *plan});

        // Every landscape picture stays landscape, although a ledger of 2 rows has tall rooms.
        const PartXml body = SavedPackage(std::filesystem::path(outcome.path.toStdU16String()))
                                 .xml("word/document.xml");
        for (std::size_t row = 1; row <= cells.size(); ++row) {
            const std::string extent =
                "(/w:document/w:body/w:tbl/w:tr)[" + std::to_string(row) + "]/w:tc[1]//wp:extent";
            // The sources are 120 by 80 pixels, so a picture turned by a quarter would be taller
            // than wide here.
            EXPECT_GT(body.number("string(" + extent + "/@cx)"),
                      body.number("string(" + extent + "/@cy)"));
        }
        const std::optional<PdfReport> report = readPdf(outcome.pdfPath);
        if (!report)
            GTEST_SKIP() << "poppler-utils is not installed";
        for (std::size_t page = 0; page < plan->pages.pages.size(); ++page)
            for (const PlannedRow& row : plan->pages.pages[page].rows)
                for (const LedgerField& field : row.cells.at(0).fields)
                    for (const QString& line : field.lines)
                        EXPECT_TRUE(shows(report->pageTexts.value(qsizetype(page)), line))
                            << line.toStdString();
    }

    // LibreOffice keeps every line of ours whole, on the page the plan gives it.
    const std::optional<LibreOffice> office = LibreOffice::find();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed";
    QStringList documents;
    for (const Written& document : written)
        documents.append(document.docx);
    const LibreOffice::Conversion conversion =
        office->convertToPdf(documents, folder.sourcePath(QStringLiteral("lo-long")));
    ASSERT_EQ(conversion.failure, QString());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::optional<PdfReport> report = readPdf(conversion.pdfs.at(qsizetype(i)));
        ASSERT_TRUE(report);
        const std::vector<PlannedPage>& pages = written[i].plan.pages.pages;
        // Compared with the plan itself. A line that LibreOffice wrapped differently could push a
        // row onto a further page.
        ASSERT_EQ(std::size_t(report->pages), pages.size());
        for (std::size_t page = 0; page < pages.size(); ++page)
            for (const PlannedRow& row : pages[page].rows)
                for (const LedgerField& field : row.cells.at(0).fields)
                    for (const QString& line : field.lines)
                        EXPECT_TRUE(shows(report->pageTexts.value(qsizetype(page)), line))
                            << "page " << page + 1 << ": " << line.toStdString();
    }
}

TEST_F(LedgerDocuments, passTheSchemaCheck)
{
    const QString tool = QStringLiteral(DOCX_VALIDATE);
    if (!QFile::exists(tool) || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "docx-validate or xmllint is not available";
    // Four photos at 3 rows, with captions, remarks and page numbers all on, so that the schema
    // check sees two pages and every optional part a case can switch on.
    const LedgerCase c{"A4", 3, false, 4, true, true, true};
    QStringList remarks;
    const QStringList paths = photos(c, remarks);
    // Characters that XML must escape, and U+0001, which XML 1.0 does not allow even escaped. The
    // space after \x01 also ends the escape, which would otherwise take in hexadecimal digits
    // following it.
    remarks[1] = QStringLiteral("a & <b> \x01 \"c\"\tｄ");
    const GenerationRequest request(optionsFor(c), withRemarks(paths, remarks));
    QProcess validate;
    // Errors and ordinary output arrive in one stream, so the message of a failed check shows
    // both.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("/usr/bin/python3"),
                   {tool, runGeneration(request, dialogs).path});
    // Up to two minutes instead of Qt's default of 30 seconds. The result is false too when the
    // process could not be started.
    ASSERT_TRUE(validate.waitForFinished(120000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
}

} // namespace
