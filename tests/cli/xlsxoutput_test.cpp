// SPDX-License-Identifier: GPL-3.0-or-later
// mosaro-cli's Excel workbook, from the same pass as the document and the PDF: a package whose
// parts are well-formed and typed, which openpyxl reads, whose pictures keep to their cells, and
// which LibreOffice prints on as many pages as the PDF, each picture within its page's margins,
// every caption, field and page number on its page; and its failures, as the document's.

#include "clifixture.h"
#include "libreoffice.h"
#include "pdfreport.h"
#include "savedpackage.h"

#include "page/ledgerplan.h"
#include "page/pagelayout.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <filesystem>

namespace {

const QString CAPTION = QStringLiteral("(%N) %F");

struct WorkbookCase {
    const char* name;
    int photos;
    const char* format;
    QStringList layout; // the options of the page's layout
    int columns;
    int perPage;
    bool ledger;
    bool pageNumbers;
    int paper; // Excel's code
    bool landscape;
};

// clang-format off
const WorkbookCase CASES[] = {
    // name, photos, format, layout, columns, per page, ledger, numbered, paper, landscape
    {"grid-a4", 5, "docx,pdf,xlsx",
     {"--rows", "2", "--columns", "2", "--paper", "A4", "--orientation", "portrait",
      "--page-numbers"},
     2, 4, false, true, 9, false},
    {"grid-b4", 7, "xlsx,pdf",
     {"--rows", "1", "--columns", "3", "--paper", "B4", "--orientation", "landscape"}, 3, 3,
     false, false, 12, true},
    {"ledger-4", 4, "pdf,xlsx",
     {"--layout", "ledger", "--rows", "3", "--paper", "A4", "--orientation", "portrait",
      "--page-numbers", "--remarks", "remarks.csv"},
     1, 3, true, true, 9, false},
    {"ledger-10", 10, "docx,xlsx,pdf",
     {"--layout", "ledger", "--rows", "3", "--paper", "A4", "--orientation", "portrait",
      "--page-numbers"},
     1, 3, true, true, 9, false},
};
// clang-format on

// The photos' file types in turn: the workbook takes JPEG, PNG and BMP as they are and TIFF as
// PNG.
const char* const SUFFIXES[] = {"jpg", "png", "tif", "bmp", "jpeg"};

// pdftotext puts the texts of cells side by side on one line, with spaces between them.
bool shows(const QString& pageText, const QString& text)
{
    return QString(pageText).remove(u' ').contains(QString(text).remove(u' '));
}

struct Written {
    const WorkbookCase* c;
    QStringList photos;
    QString xlsx;
    QString pdf;
};

class XlsxOutput : public CliTest {
protected:
    // Writes the case's photos, tall and wide in turn, and the remarks of the first two.
    QStringList photos(const WorkbookCase& c)
    {
        QStringList paths;
        for (int i = 0; i < c.photos; ++i) {
            const QSize size = i % 2 == 0 ? QSize(60, 90) : QSize(120, 80);
            // Names short enough for the ledger's values to hold their captions uncut.
            paths.append(makeImage(QStringLiteral("%1%2-%3.%4")
                                       .arg(QChar(c.name[0]))
                                       .arg(c.photos)
                                       .arg(i + 1)
                                       .arg(QString::fromUtf8(SUFFIXES[i % std::size(SUFFIXES)])),
                                   size, QColor::fromHsv(i * 40 % 360, 200, 200)));
        }
        makeFile(QStringLiteral("remarks.csv"),
                 QStringLiteral("%1,北側外壁のひび割れ\r\n%2,\"雨樋の外れ\r\n現地で補修\"\r\n")
                     .arg(QFileInfo(paths.at(0)).fileName(), QFileInfo(paths.at(1)).fileName())
                     .toUtf8());
        return paths;
    }

    // The fields of a photo's row, as a ledger shows them.
    static std::vector<LedgerField> fieldsOf(const QString& photo, int number)
    {
        const QString caption =
            QStringLiteral("(%1) %2").arg(number).arg(QFileInfo(photo).completeBaseName());
        const QString time =
            QFileInfo(photo).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
        return {{FIELD_NUMBER, FIELD_NUMBER, QString::number(number)},
                {FIELD_TIME, ledgerTimeLabel(TimeSource::Modified), time},
                {FIELD_CAPTION, FIELD_CAPTION, caption},
                {FIELD_REMARK, FIELD_REMARK, {}}};
    }
};

// Every part well-formed XML, and each typed by [Content_Types].xml.
void expectValidPackage(const QString& xlsx)
{
    const SavedPackage package(std::filesystem::path(xlsx.toStdU16String()));
    const PartXml types = package.xml("[Content_Types].xml");
    for (const docx::ZipEntry& entry : package.entries()) {
        const std::string& name = entry.name;
        SCOPED_TRACE(name);
        if (name.ends_with(".xml") || name.ends_with(".rels")) {
            EXPECT_NO_THROW(package.xml(name));
        }
        if (name == "[Content_Types].xml")
            continue;
        const std::string extension = name.substr(name.rfind('.') + 1);
        EXPECT_GE(types.number("count(/ct:Types/ct:Override[@PartName='/" + name +
                               "'] | /ct:Types/ct:Default[@Extension='" + extension + "'])"),
                  1);
    }
}

// What openpyxl reads of each workbook, in one run: its sheet's name, pictures, print area, page
// breaks, paper, orientation and footer.
QJsonArray openpyxlReads(const QStringList& workbooks)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(
        python,
        QStringList{
            QStringLiteral("-c"),
            QStringLiteral("import json, sys, openpyxl\n"
                           "out = []\n"
                           "for path in sys.argv[1:]:\n"
                           "    ws = openpyxl.load_workbook(path).worksheets[0]\n"
                           "    out.append({'title': ws.title, 'images': len(ws._images),\n"
                           "        'area': str(ws.print_area), 'breaks': len(ws.row_breaks.brk),\n"
                           "        'paper': int(ws.page_setup.paperSize or 0),\n"
                           "        'orientation': ws.page_setup.orientation,\n"
                           "        'footer': ws.oddFooter.center.text or ''})\n"
                           "print(json.dumps(out))\n")} +
            workbooks);
    EXPECT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(check.readAllStandardOutput()).array();
}

TEST_F(XlsxOutput, printsEachPlannedPageOnAPageOfItsOwnWithEveryPictureAndText)
{
    std::vector<Written> written;
    for (const WorkbookCase& c : CASES) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        const QStringList paths = photos(c);
        const CliResult result =
            run(QStringList{QStringLiteral("--format"), QString::fromUtf8(c.format),
                            QStringLiteral("--caption"), CAPTION, QStringLiteral("--time"),
                            QStringLiteral("modified"), QStringLiteral("--name"), name} +
                c.layout + paths);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Each file on a line of its own, in the one order whatever the order asked in.
        QString printed;
        for (const char* extension : {".docx", ".pdf", ".xlsx"}) {
            if (QString::fromUtf8(c.format).contains(QString::fromUtf8(extension + 1)))
                printed += outPath(name + QString::fromUtf8(extension)) + u'\n';
        }
        EXPECT_EQ(result.out, printed);
        const QString xlsx = outPath(name + QStringLiteral(".xlsx"));
        expectValidPackage(xlsx);
        written.push_back({&c, paths, xlsx, outPath(name + QStringLiteral(".pdf"))});

        // Each picture inside the cells of its box, described by its caption.
        const SavedPackage package(std::filesystem::path(xlsx.toStdU16String()));
        const PartXml drawing = package.xml("xl/drawings/drawing1.xml");
        ASSERT_EQ(drawing.number("count(/xdr:wsDr/xdr:twoCellAnchor)"), c.photos);
        for (int i = 0; i < c.photos; ++i) {
            SCOPED_TRACE(i);
            const std::string anchor = "/xdr:wsDr/xdr:twoCellAnchor[" + std::to_string(i + 1) + "]";
            EXPECT_EQ(drawing.number(anchor + "/xdr:from/xdr:col"), i % c.columns);
            EXPECT_EQ(drawing.number(anchor + "/xdr:to/xdr:col"),
                      drawing.number(anchor + "/xdr:from/xdr:col"));
            // A grid's picture keeps to its row; a ledger's to the rows of its fields.
            EXPECT_LE(drawing.number(anchor + "/xdr:to/xdr:row") -
                          drawing.number(anchor + "/xdr:from/xdr:row"),
                      c.ledger ? 3 : 0);
            EXPECT_EQ(QString::fromStdString(
                          drawing.text(anchor + "/xdr:pic/xdr:nvPicPr/xdr:cNvPr/@descr")),
                      QStringLiteral("(%1) %2").arg(i + 1).arg(
                          QFileInfo(paths.at(i)).completeBaseName()));
        }
        EXPECT_EQ(package.xml("xl/workbook.xml").text("/x:workbook/x:sheets/x:sheet/@name"),
                  name.toStdString());
    }
    const QStringList left =
        tempFiles().filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();

    QStringList workbooks;
    for (const Written& w : written)
        workbooks.append(w.xlsx);
    const QJsonArray read = openpyxlReads(workbooks);
    ASSERT_EQ(read.size(), qsizetype(written.size()));
    for (std::size_t i = 0; i < written.size(); ++i) {
        const WorkbookCase& c = *written[i].c;
        SCOPED_TRACE(c.name);
        const QJsonObject sheet = read.at(qsizetype(i)).toObject();
        const int pages = (c.photos + c.perPage - 1) / c.perPage;
        EXPECT_EQ(sheet[QStringLiteral("title")].toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(sheet[QStringLiteral("images")].toInt(), c.photos);
        EXPECT_TRUE(sheet[QStringLiteral("area")].toString().contains(QStringLiteral("$A$1")));
        EXPECT_EQ(sheet[QStringLiteral("breaks")].toInt(), pages - 1);
        EXPECT_EQ(sheet[QStringLiteral("paper")].toInt(), c.paper);
        EXPECT_EQ(sheet[QStringLiteral("orientation")].toString(),
                  c.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        EXPECT_EQ(sheet[QStringLiteral("footer")].toString(),
                  c.pageNumbers ? QStringLiteral("&P / &N") : QString());
    }

    // LibreOffice, in one launch for every workbook.
    const std::optional<LibreOffice> office = LibreOffice::find();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed";
    const LibreOffice::Conversion conversion =
        office->convertToPdf(workbooks, homePath(QStringLiteral("lo")));
    ASSERT_EQ(conversion.failure, QString());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Written& w = written[i];
        const WorkbookCase& c = *w.c;
        SCOPED_TRACE(c.name);
        const std::optional<PdfReport> ours = readPdf(w.pdf);
        if (!ours)
            GTEST_SKIP() << "poppler-utils is not installed";
        const std::optional<PdfReport> theirs = readPdf(conversion.pdfs.at(qsizetype(i)));
        ASSERT_TRUE(theirs);
        const int pages = (c.photos + c.perPage - 1) / c.perPage;
        ASSERT_EQ(ours->pages, pages);
        ASSERT_EQ(theirs->pages, pages);

        const PartXml sheet = SavedPackage(std::filesystem::path(w.xlsx.toStdU16String()))
                                  .xml("xl/worksheets/sheet1.xml");
        const auto margin = [&](const char* side) {
            return sheet.number(std::string("string(/x:worksheet/x:pageMargins/@") + side + ")") *
                   25.4;
        };
        std::vector<int> pictures(std::size_t(pages), 0);
        for (const PdfReport::Placement& placed : theirs->placements) {
            ASSERT_GE(placed.page, 1);
            ASSERT_LE(placed.page, pages);
            ++pictures[std::size_t(placed.page - 1)];
            const QSizeF paper = theirs->pageSizes.at(std::size_t(placed.page - 1));
            const QRectF printable(margin("left"), margin("top"),
                                   paper.width() - margin("left") - margin("right"),
                                   paper.height() - margin("top") - margin("bottom"));
            EXPECT_TRUE(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(placed.box))
                << "page " << placed.page << ": " << placed.box.x() << ", " << placed.box.y()
                << ", " << placed.box.width() << " x " << placed.box.height();
        }
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_NEAR(theirs->pageSizes.at(std::size_t(page)).width(),
                        ours->pageSizes.at(std::size_t(page)).width(), 1);
            EXPECT_NEAR(theirs->pageSizes.at(std::size_t(page)).height(),
                        ours->pageSizes.at(std::size_t(page)).height(), 1);
            const int first = page * c.perPage;
            const int last = std::min(c.photos, first + c.perPage);
            EXPECT_EQ(pictures[std::size_t(page)], last - first);
            const QString text = theirs->pageTexts.value(page);
            for (int photo = first; photo < last; ++photo) {
                const QString path = w.photos.at(photo);
                const QString caption = QStringLiteral("(%1) %2").arg(photo + 1).arg(
                    QFileInfo(path).completeBaseName());
                EXPECT_TRUE(shows(text, caption)) << caption.toStdString();
                if (!c.ledger)
                    continue;
                for (const LedgerField& field : fieldsOf(path, photo + 1)) {
                    EXPECT_TRUE(shows(text, field.label)) << field.label.toStdString();
                    EXPECT_TRUE(shows(text, field.value)) << field.value.toStdString();
                }
            }
            if (c.pageNumbers) {
                EXPECT_TRUE(shows(text, pageNumberText(std::size_t(page), std::size_t(pages))))
                    << text.toStdString();
            }
        }
        // The remarks, whose lines the plan broke at the value's width.
        if (QString::fromUtf8(c.name) == u"ledger-4") {
            const QString text = theirs->pageTexts.value(0);
            for (const char* remark : {"北側外壁", "雨樋の外れ", "現地で補修"})
                EXPECT_TRUE(shows(text, QString::fromUtf8(remark))) << remark;
        }
    }
}

} // namespace

namespace {

// Bad input fails the workbook as it fails the document: the photo that cannot be read is named,
// a folder that cannot take the file gets the save's message, and nothing is left behind.
TEST_F(XlsxOutput, failsAsTheDocumentFailsAndLeavesNothingBehind)
{
    const QString good = makeImage(QStringLiteral("good.jpg"));
    const QString bad = makeFile(QStringLiteral("bad.jpg"), "not a picture");
    const QString notAFolder = makeFile(QStringLiteral("not a folder"), "text");
    const struct {
        const char* name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"a photo that cannot be read",
         {good, bad},
         QStringLiteral("ファイル「%1」の処理に失敗しました。\n").arg(bad)},
        {"an output folder that is a file",
         {QStringLiteral("--output-dir"), notAFolder, good},
         QStringLiteral(
             "ファイル「%1/写真一覧.xlsx」はロックされていたため、保存に失敗しました。\n")
             .arg(notAFolder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result =
            run(QStringList{QStringLiteral("--format"), QStringLiteral("xlsx")} + c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.startsWith(c.message)) << result.err.toStdString();
        EXPECT_EQ(result.out, QString());
        EXPECT_EQ(outFiles(), QStringList());
        EXPECT_EQ(tempFiles(), QStringList());
    }
}

} // namespace
