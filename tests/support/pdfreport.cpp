// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfreport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Runs five poppler tools in turn on one PDF and gathers what their text output says into a
// PdfReport. runTool() starts each tool and turns a failure into a test failure, after which
// readPdf() stops and returns nothing. The listings of fonts and images go through tableRows(),
// the others through regular expressions, a split at form feeds and an XML reader. The page sizes
// from pdfinfo have to be in the report before readPlacements() runs, because it takes its scale
// from them.
constexpr double MM_PER_POINT = 25.4 / 72;
// pdftohtml gives whole units; at this zoom they are a third of a point.
constexpr int POSITION_ZOOM = 4;

// The standard output of a poppler tool, run in `folder`; an empty optional when it failed.
std::optional<QString> runTool(const QString& tool, const QStringList& arguments,
                               const QString& folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(tool, arguments);
    // The wait is also false when the tool could not be started, so that ends here too, as does a
    // run of over two minutes.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // Marks the test as failed without leaving the function, so the caller still needs the
        // empty optional to stop.
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The table rows of a listing with a dashed rule under its header.
QList<QStringList> tableRows(const QString& listing)
{
    QList<QStringList> rows;
    bool body = false;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        // Everything up to the rule is header and is dropped; a listing without a rule gives no
        // rows.
        if (line.startsWith(QStringLiteral("---"))) {
            body = true;
            continue;
        }
        if (body)
            rows.append(line.split(u' ', Qt::SkipEmptyParts));
    }
    return rows;
}

// pdftohtml's units depend on its zoom in a way of its own; each page's width in them tells.
void readPlacements(const QString& xml, PdfReport& report)
{
    QXmlStreamReader reader(xml);
    int page = 0;
    double mmPerUnit = 0;
    // Malformed XML ends the loop as well, since atEnd() is true after an error; the placements
    // read so far stay.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        // A missing attribute reads as 0.
        const auto number = [&](const char* name) {
            return a.value(QLatin1String(name)).toDouble();
        };
        if (reader.name() == QLatin1String("page")) {
            // Pages count from 1 and the vector from 0. A page number of 0 wraps round to a huge
            // index, which the bounds check below turns into a scale of 0.
            page = int(number("number"));
            const std::size_t index = std::size_t(page - 1);
            // A page 210 mm wide that is given as 2520 units makes 1/12 mm per unit, so a picture
            // with left="240" lies 20 mm from the edge.
            mmPerUnit = index < report.pageSizes.size() && number("width") > 0
                            ? report.pageSizes[index].width() / number("width")
                            : 0;
        } else if (reader.name() == QLatin1String("image")) {
            report.placements.push_back(
                {page, QRectF(number("left") * mmPerUnit, number("top") * mmPerUnit,
                              number("width") * mmPerUnit, number("height") * mmPerUnit)});
        }
    }
}

} // namespace

std::optional<PdfReport> readPdf(const QString& pdf)
{
    // A missing pdfinfo stands for the whole package and returns nothing without failing the test.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return std::nullopt;
    PdfReport report;

    // With a page range pdfinfo prints a size line for each page instead of one for the document.
    const std::optional<QString> info =
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    if (!info)
        return std::nullopt;
    static const QRegularExpression pages(QStringLiteral(R"(^Pages:\s+(\d+))"),
                                          QRegularExpression::MultilineOption);
    report.pages = pages.match(*info).captured(1).toInt();
    static const QRegularExpression size(
        QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"),
        QRegularExpression::MultilineOption);
    for (auto match = size.globalMatch(*info); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // 595.276 points come to 210 mm, the width of A4.
        report.pageSizes.emplace_back(m.captured(1).toDouble() * MM_PER_POINT,
                                      m.captured(2).toDouble() * MM_PER_POINT);
    }
    if (!report.pageSizes.empty())
        report.pageSize = report.pageSizes.front();

    const std::optional<QString> fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    if (!fonts)
        return std::nullopt;
    // name type [type] encoding emb sub uni object ID: the last five columns are fixed.
    for (const QStringList& row : tableRows(*fonts)) {
        // Counting from the end copes with types of two words: in "Name CID TrueType Identity-H
        // yes yes yes 5 0", nine fields, index 4 is emb and index 6 is uni.
        if (row.size() >= 6)
            report.fonts.push_back(
                {row.first(), row.at(row.size() - 5) == u"yes", row.at(row.size() - 3) == u"yes"});
    }

    const std::optional<QString> images =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!images)
        return std::nullopt;
    for (const QStringList& row : tableRows(*images)) {
        // The columns used are page (0), width (3), height (4) and enc (8).
        if (row.size() >= 10)
            report.images.push_back(
                {row.at(0).toInt(), row.at(3).toInt(), row.at(4).toInt(), row.at(8)});
    }

    const std::optional<QString> text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!text)
        return std::nullopt;
    // Each page ends with a form feed, so "a\fb\f" splits into "a", "b" and an empty piece that is
    // no page. Only one piece is removed, so an empty last page still counts.
    report.pageTexts = text->split(u'\f');
    if (!report.pageTexts.isEmpty() && report.pageTexts.constLast().trimmed().isEmpty())
        report.pageTexts.removeLast();

    // pdftohtml writes the pictures it finds beside its output; they go with the folder.
    QTemporaryDir scratch;
    // The output name "page" is relative and so lands in the scratch folder, the tool's working
    // folder; `pdf` has to be an absolute path to be found from there.
    const std::optional<QString> xml = runTool(
        QStringLiteral("pdftohtml"),
        {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-q"),
         QStringLiteral("-zoom"), QString::number(POSITION_ZOOM), pdf, QStringLiteral("page")},
        scratch.path());
    if (!xml)
        return std::nullopt;
    readPlacements(*xml, report);
    return report;
}
