#include "documentassembly.h"

#include "imagepreparation.h"
#include "preparationpipeline.h"
#include "titles.h"

#include "core/dialogs.h"
#include "core/log.h"
#include "core/mosaroerror.h"
#include "core/text.h"
#include "docx/document.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

const QString TITLE = QStringLiteral("モサロ");

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

std::runtime_error failure(const char* what)
{
    return std::runtime_error(what);
}

std::int64_t wholePart(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        throw failure("a page measure is out of range");
    return static_cast<std::int64_t>(std::trunc(value));
}

double divide(double numerator, double denominator)
{
    if (denominator == 0)
        throw failure("division by zero in the page geometry");
    return numerator / denominator;
}

std::int64_t wholeNumber(const QString& text)
{
    const std::optional<std::int64_t> value = text::parseWholeNumber(text);
    if (!value)
        throw failure("rows and columns must be whole numbers");
    return *value;
}

// The font that titles and captions are written in: the template's first paragraph's.
struct TextFont {
    std::optional<std::string> name;
    double size; // whole millimetres

    void applyTo(docx::Run& run) const
    {
        if (!name)
            throw failure("the template's first paragraph names no font");
        run.setFontName(*name);
        run.setEastAsiaFontName(*name);
        run.setFontSize(size);
    }
};

std::optional<docx::Alignment> alignmentOf(const QString& text)
{
    if (text == QStringLiteral("左揃え"))
        return docx::Alignment::Left;
    if (text == QStringLiteral("中央揃え"))
        return docx::Alignment::Center;
    if (text == QStringLiteral("右揃え"))
        return docx::Alignment::Right;
    return std::nullopt;
}

void setRowHeights(docx::Table& table, double height)
{
    for (docx::Row& row : table.rows())
        row.setHeight(height);
}

// The picture's size in its box: as large as fits, keeping its aspect ratio, less 2 percent.
std::pair<double, double> fit(const PageGeometry& geometry, QSize pixels)
{
    const double aspect0 =
        divide(double(geometry.contents_height), double(geometry.contents_width));
    const double aspect1 = divide(pixels.height(), pixels.width());
    double width = 0;
    double height = 0;
    if (aspect0 < aspect1) {
        height = double(geometry.contents_height);
        width = height / aspect1;
    } else {
        width = double(geometry.contents_width);
        height = width * aspect1;
    }
    // A box without room gives an empty picture, never one of negative size.
    return {std::max(0.0, std::trunc(width * 0.98)), std::max(0.0, std::trunc(height * 0.98))};
}

QString fullPath(const QString& folder, const QString& title_with_ext)
{
    return folder + u'/' + title_with_ext;
}

} // namespace

PageGeometry computeGeometry(const PageFrame& page, std::int64_t the_font_size,
                             const QString& gyousuu, const QString& retsusuu, bool pageTitles,
                             bool captions)
{
    PageGeometry g;
    g.lines = wholeNumber(gyousuu);
    g.columns = wholeNumber(retsusuu);
    const double fontSize = double(the_font_size);
    g.table_width = page.width - page.x_margin;
    g.table_height = page.height - page.y_margin - 1.5 * fontSize;
    if (pageTitles)
        g.table_height -= fontSize;
    g.cell_max_height = wholePart(divide(g.table_height, double(g.lines)));
    g.contents_width = wholePart(divide(g.table_width, double(g.columns)));
    g.contents_height =
        captions
            ? wholePart(divide(g.table_height - 2 * fontSize * double(g.lines), double(g.lines)))
            : wholePart(divide(g.table_height, double(g.lines)));
    g.char_limit = wholePart(divide(double(g.contents_width) * 1.7, fontSize));
    if (__builtin_mul_overflow(g.lines, g.columns, &g.page_cells))
        g.page_cells = std::numeric_limits<std::int64_t>::max();
    return g;
}

QString templatePath(const QString& programFolder)
{
    const QChar separator = platform::pathSeparator();
    const QString name = QStringLiteral("template.docx");
    const QString up = QStringLiteral("..") + separator;
    const QString candidates[] = {
        programFolder + separator + name,
        programFolder + separator + up + name,
        programFolder + separator + up + up + name,
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates[2];
}

GenerationOutcome generateDocument(const GenerationRequest& request, Dialogs& dialogs,
                                   QString& current_filename, GenerationProgress* progress,
                                   int threads)
{
    current_filename.clear();
    const Settings& s = request.settings;
    const QStringList& files = request.paths;

    std::optional<docx::Document> opened;
    try {
        opened.emplace(docx::Document::open(fsPath(templatePath(request.programFolder))));
    } catch (const std::exception& e) {
        // A damaged template gets the same box as a missing one; the log tells them apart.
        const QString reason = QString::fromUtf8(e.what());
        qCWarning(lcMosaro, "template not opened: %s", qUtf8Printable(reason));
        dialogs.error(TITLE,
                      QStringLiteral("生成に必要なファイル「template.docx」が見つかりません。"));
        return {GenerationOutcome::Status::TemplateNotFound, {}, reason};
    }
    docx::Document& document = *opened;

    docx::Body body = document.body();
    const docx::Style style = body.firstParagraph().style();
    std::optional<double> fontSize = style.fontSize();
    if (!fontSize)
        fontSize = document.styleByName("Normal").fontSize();
    if (!fontSize)
        throw failure("the template's first paragraph has no font size");
    const std::int64_t the_font_size = wholePart(*fontSize);
    const TextFont font{style.fontName(), double(the_font_size)};

    body.clear();
    docx::Section section = document.lastSection();
    for (const PaperSize& paper : PAGE_SIZE_INFO) {
        if (s.page_size_default == QLatin1String(paper.name)) {
            section.setPageWidth(paper.width);
            section.setPageHeight(paper.height);
            break;
        }
    }
    double width = section.pageWidth();
    double height = section.pageHeight();
    if (s.muki_default == QStringLiteral("横向き")) {
        section.setOrientation(docx::Orientation::Landscape);
        if (width < height)
            std::swap(width, height);
    } else if (s.muki_default == QStringLiteral("縦向き")) {
        section.setOrientation(docx::Orientation::Portrait);
        if (height < width)
            std::swap(width, height);
    }
    section.setPageWidth(width);
    section.setPageHeight(height);

    const bool pageTitles = s.page_title_default != NOSPEC;
    const bool captions = s.image_title_default != NOSPEC;
    const PageGeometry geometry = computeGeometry(
        {section.pageWidth(), section.pageHeight(), section.leftMargin() + section.rightMargin(),
         section.topMargin() + section.bottomMargin()},
        the_font_size, s.gyousuu_default, s.retsusuu_default, pageTitles, captions);

    if (files.isEmpty())
        throw MosaroError(QStringLiteral("画像ファイルリストが空です。"));
    if (geometry.lines < 1 || geometry.columns < 1)
        throw failure("rows and columns must be at least 1");
    if (geometry.contents_width < 1) {
        // No picture fits a cell this narrow; fail as its fit would, before building a table
        // of that many columns.
        current_filename = files.constFirst();
        throw failure("the cells have no width");
    }

    // The pictures are prepared ahead on other threads; everything that reaches the document
    // still goes in here, in list order, so the document is the one a single thread makes.
    PreparationPipeline prepared(files,
                                 {request.datetime_type, request.auto_rotation,
                                  double(geometry.contents_width),
                                  double(geometry.contents_height)},
                                 threads);
    std::optional<docx::Table> table;
    std::vector<docx::Cell> row;
    std::int64_t col_index = 0;
    std::int64_t page_number = 0;
    QDateTime the_time;
    for (qsizetype image_index = 0; image_index < files.size(); ++image_index) {
        const QString& path = files.at(image_index);
        if (progress && !progress->placing(image_index, files.size(), path))
            return {GenerationOutcome::Status::Cancelled, {}, {}};
        PreparedEntry entry = prepared.next();
        // The image's time is read before it is named; a failure there leaves the previous name.
        if (entry.timeFailure)
            std::rethrow_exception(entry.timeFailure);
        the_time = entry.time;

        if (image_index % geometry.page_cells == 0) {
            if (table) {
                setRowHeights(*table, double(geometry.cell_max_height));
                body.addPageBreak();
            }
            if (pageTitles) {
                docx::Paragraph title = body.addParagraph();
                docx::Run run = title.addRun(
                    convert_title(s.page_title_default, {}, page_number, the_time).toStdString());
                font.applyTo(run);
                if (const auto alignment = alignmentOf(s.page_title_align_default))
                    title.setAlignment(*alignment);
            }
            table.emplace(body.addTable(int(geometry.columns)));
        }
        if (image_index % geometry.columns == 0)
            row = table->addRow().cells();

        docx::Cell& cell = row.at(std::size_t(col_index));
        cell.setVerticalAlignment(docx::VerticalAlignment::Center);
        docx::Paragraph pictureParagraph = cell.firstParagraph();
        pictureParagraph.setAlignment(docx::Alignment::Center);
        docx::Run pictureRun = pictureParagraph.addRun("");

        current_filename = path;
        if (entry.copyFailure)
            std::rethrow_exception(entry.copyFailure);
        PreparedImage& copy = *entry.copy;
        const auto [pictureWidth, pictureHeight] = fit(geometry, copy.pixelSize());
        pictureRun.addPicture(fsPath(copy.path()), pictureWidth, pictureHeight);
        copy.remove();

        if (captions) {
            const QString caption = convert_title(s.image_title_default, path, image_index,
                                                  the_time, geometry.char_limit);
            docx::Paragraph captionParagraph = cell.addParagraph();
            docx::Run run = captionParagraph.addRun((caption + u'\n').toStdString());
            font.applyTo(run);
            captionParagraph.setAlignment(docx::Alignment::Center);
        }

        col_index = (col_index + 1) % geometry.columns;
        if (col_index == 0 && (image_index + 1) % geometry.page_cells == 0)
            ++page_number;
    }
    setRowHeights(*table, double(geometry.cell_max_height));

    const QString title = convert_title(s.file_title_default, {}, 0, the_time);
    QString title_with_ext = title + QStringLiteral(".docx");
    const QString folder =
        request.outputFolder.isEmpty() ? platform::desktopFolder() : request.outputFolder;
    QString path = fullPath(folder, title_with_ext);
    if (QFileInfo::exists(path)) {
        const auto answer = dialogs.question(
            TITLE, QStringLiteral("デスクトップに同名のファイル「%1」はすでに存在します。\n\n"
                                  "別名で保存しますか？")
                       .arg(title_with_ext));
        if (answer == Dialogs::Answer::Cancel)
            return {GenerationOutcome::Status::Cancelled, {}, {}};
        if (answer == Dialogs::Answer::Yes) {
            for (int i = 1; QFileInfo::exists(path); ++i) {
                title_with_ext = QStringLiteral("%1(%2).docx").arg(title, QString::number(i));
                path = fullPath(folder, title_with_ext);
            }
        }
    }

    try {
        document.save(fsPath(path));
    } catch (const std::exception& e) {
        throw MosaroError(
            QStringLiteral("ファイル「%1」はロックされていたため、保存に失敗しました。").arg(path),
            QString::fromUtf8(e.what()));
    }
    dialogs.information(
        TITLE,
        QStringLiteral("デスクトップにファイル「%1」の保存に成功しました。").arg(title_with_ext));
    return {GenerationOutcome::Status::Saved, path, {}};
}
