/*
 * Assembles a Word document from a template and a list of images: tables of pictures, one table to
 * a page, with optional page titles and captions. The template supplies the font and the page
 * setup; its own content is cleared. generateDocument() works out the page geometry first, then
 * takes prepared images from the pipeline in list order and fills the cells row by row, and last
 * picks a file name and saves. Trouble leaves it in two ways: as an outcome status for a template
 * that cannot be opened or a cancel, and as an exception for the rest.
 */
#include "documentassembly.h"

#include "imagepreparation.h"
#include "preparationpipeline.h"
#include "titles.h"
#include "wordsizelimit.h"

#include "core/dialogs.h"
#include "core/log.h"
#include "core/mosaroerror.h"
#include "core/text.h"
#include "docx/document.h"
#include "platform/filesave.h"
#include "platform/platform.h"
#include "settings/generationsettings.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

const QString TITLE = QStringLiteral("モサロ");

// UTF-16 keeps Japanese names intact whatever narrow encoding the platform uses.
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
    // The cast below is undefined for a value outside 64 bits, and 2^63 is about 9.22e18; NaN and
    // infinity are refused too.
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        throw failure("a page measure is out of range");
    return static_cast<std::int64_t>(std::trunc(value));
}

// Writes a title's or caption's run in the template's font.
void applyFont(const TextFont& font, docx::Run& run)
{
    if (!font.name)
        throw failure("the template's first paragraph names no font");
    // Word keeps a separate font for East Asian characters, so Japanese text would not follow the
    // first call alone.
    run.setFontName(*font.name);
    run.setEastAsiaFontName(*font.name);
    run.setFontSize(font.size);
}

docx::Alignment alignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return docx::Alignment::Left;
    case TextAlignment::Center:
        return docx::Alignment::Center;
    case TextAlignment::Right:
        return docx::Alignment::Right;
    }
    throw std::invalid_argument("unknown alignment");
}

double mmFromEmu(Emu emu)
{
    return double(emu) / double(EMU_PER_MM);
}

void setRowHeights(docx::Table& table, double height)
{
    for (docx::Row& row : table.rows())
        row.setHeight(height);
}

QString fullPath(const QString& folder, const QString& title_with_ext)
{
    return folder + u'/' + title_with_ext;
}

} // namespace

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
    // Nearest folder first. When none has the file, the last candidate is still returned, so that
    // opening it fails and generateDocument() reports the template as not found.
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
    // A failure before the first image is placed must not carry a name left by an earlier run.
    current_filename.clear();
    GenerationOptions options = generationOptions(request.settings);
    options.time = timeSourceOf(request.datetime_type);
    options.quarterTurns = quarterTurnsOf(request.auto_rotation);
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

    PageFrame frame;
    docx::Body body = document.body();
    // Must be read before body.clear(), which takes the first paragraph away.
    const docx::Style style = body.firstParagraph().style();
    std::optional<double> fontSize = style.fontSize();
    if (!fontSize)
        fontSize = document.styleByName("Normal").fontSize();
    if (!fontSize)
        throw failure("the template's first paragraph has no font size");
    // Fractions are cut off: a size of 10.5 becomes 10.
    frame.font = {style.fontName(), double(wholePart(*fontSize))};

    body.clear();
    docx::Section section = document.lastSection();
    if (options.paper) {
        section.setPageWidth(options.paper->width);
        section.setPageHeight(options.paper->height);
    }
    double width = section.pageWidth();
    double height = section.pageHeight();
    // Setting the orientation does not turn the page by itself, so the sides are swapped when
    // needed: 210 x 297 becomes 297 x 210 for landscape. Without a chosen orientation the size
    // stays as it is.
    if (options.orientation == PageOrientation::Landscape) {
        section.setOrientation(docx::Orientation::Landscape);
        if (width < height)
            std::swap(width, height);
    } else if (options.orientation == PageOrientation::Portrait) {
        section.setOrientation(docx::Orientation::Portrait);
        if (height < width)
            std::swap(width, height);
    }
    section.setPageWidth(width);
    section.setPageHeight(height);
    frame.width = section.pageWidth();
    frame.height = section.pageHeight();
    frame.margins = {section.topMargin(), section.bottomMargin(), section.leftMargin(),
                     section.rightMargin()};
    const PageGeometry geometry = computeGeometry(frame, options);
    const EmuSize room = pictureRoom(geometry);

    // Code further down relies on at least one image: constFirst() needs it, and `table` is first
    // made inside the loop but used after it.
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

    // The package goes into the output folder as the pictures come, so that memory does not grow
    // with the list; where no file can be made there, it stays in memory and the save says why.
    const QString folder =
        request.outputFolder.isEmpty() ? platform::desktopFolder() : request.outputFolder;
    try {
        document.startWriting(fsPath(folder));
    } catch (const docx::Error& e) {
        qCWarning(lcMosaro, "document held in memory until it is saved: %s", e.what());
    }

    // The pictures are prepared ahead on other threads; everything that reaches the document
    // still goes in here, in list order, so the document is the one a single thread makes.
    PreparationPipeline prepared(files,
                                 {request.datetime_type, request.auto_rotation,
                                  double(geometry.contents_width),
                                  double(geometry.contents_height)},
                                 threads);
    // State carried from image to image: the current page's table, the cells of its current row,
    // the column within it, the zero-based page and the time last read.
    std::optional<docx::Table> table;
    std::vector<docx::Cell> row;
    std::int64_t col_index = 0;
    std::int64_t page_number = 0;
    QDateTime the_time;
    for (qsizetype image_index = 0; image_index < files.size(); ++image_index) {
        const QString& path = files.at(image_index);
        if (progress && !progress->placing(image_index, files.size(), path))
            return {GenerationOutcome::Status::Cancelled, {}, {}};
        // next() takes no index, so it has to be called exactly once for each image to stay in
        // step with `files`.
        PreparedEntry entry = prepared.next();
        // The image's time is read before it is named; a failure there leaves the previous name.
        if (entry.timeFailure)
            std::rethrow_exception(entry.timeFailure);
        the_time = entry.time;

        // Starts a page: with 6 cells to a page, at images 0, 6 and 12. The finished table gets
        // its row heights here, as rows added later would miss them; the title uses the time of
        // the page's first image.
        if (image_index % geometry.page_cells == 0) {
            if (table) {
                setRowHeights(*table, double(geometry.cell_max_height));
                body.addPageBreak();
            }
            if (options.pageTitle) {
                docx::Paragraph title = body.addParagraph();
                docx::Run run = title.addRun(
                    convert_title(*options.pageTitle, {}, page_number, the_time).toStdString());
                applyFont(frame.font, run);
                if (options.pageTitleAlignment)
                    title.setAlignment(alignment(*options.pageTitleAlignment));
            }
            table.emplace(body.addTable(int(geometry.columns)));
        }
        // With 3 columns, images 0, 3 and 6 start a row. This must come after the page step, so
        // that the row goes into the new table.
        if (image_index % geometry.columns == 0)
            row = table->addRow().cells();

        docx::Cell& cell = row.at(std::size_t(col_index));
        cell.setVerticalAlignment(docx::VerticalAlignment::Center);
        docx::Paragraph pictureParagraph = cell.firstParagraph();
        pictureParagraph.setAlignment(docx::Alignment::Center);
        docx::Run pictureRun = pictureParagraph.addRun("");

        // From here a failure is put down to this image, and the name stays until the next one
        // replaces it.
        current_filename = path;
        if (entry.copyFailure)
            std::rethrow_exception(entry.copyFailure);
        PreparedImage& copy = *entry.copy;
        const EmuSize box = pictureBox(room, copy.pixelSize());
        pictureRun.addPicture(fsPath(copy.path()), mmFromEmu(box.width), mmFromEmu(box.height));
        // The prepared copy goes once the picture is in, so that copies do not pile up over a long
        // list.
        copy.remove();

        if (options.caption) {
            const QString caption =
                convert_title(*options.caption, path, image_index, the_time, geometry.char_limit);
            docx::Paragraph captionParagraph = cell.addParagraph();
            docx::Run run = captionParagraph.addRun((caption + u'\n').toStdString());
            applyFont(frame.font, run);
            captionParagraph.setAlignment(docx::Alignment::Center);
        }

        col_index = (col_index + 1) % geometry.columns;
        // Counts a page once its last cell is filled: with 2 columns and 4 cells, after images 3
        // and 7, so the next title sees the new number.
        if (col_index == 0 && (image_index + 1) % geometry.page_cells == 0)
            ++page_number;
    }
    // The loop sets heights only when another page follows, so the last table is still due.
    setRowHeights(*table, double(geometry.cell_max_height));

    // `the_time` now holds the last image's time, and that is what the file name uses.
    const QString title = convert_title(options.fileName, {}, 0, the_time);
    QString title_with_ext = title + QStringLiteral(".docx");
    QString path = fullPath(folder, title_with_ext);
    int number = 0; // the "(n)" of a numbered name
    // `number` lives outside, so a second call goes on from where the first stopped: after
    // "name(1).docx" comes "name(2).docx", and taken numbers are passed over.
    const auto takeNextFreeName = [&] {
        do {
            title_with_ext = QStringLiteral("%1(%2).docx").arg(title, QString::number(++number));
            path = fullPath(folder, title_with_ext);
        } while (QFileInfo::exists(path));
    };
    platform::ExistingFile existing = platform::ExistingFile::Keep;
    if (QFileInfo::exists(path)) {
        const auto answer = dialogs.question(
            TITLE, QStringLiteral("デスクトップに同名のファイル「%1」はすでに存在します。\n\n"
                                  "別名で保存しますか？")
                       .arg(title_with_ext));
        if (answer == Dialogs::Answer::Cancel)
            return {GenerationOutcome::Status::Cancelled, {}, {}};
        // Yes picks a numbered name and leaves Keep in force; the answer that remains is what
        // allows replacing the file.
        if (answer == Dialogs::Answer::Yes)
            takeNextFreeName();
        else
            existing = platform::ExistingFile::Replace;
    }

    // Only the file the user agreed to overwrite is ever replaced: one that took the chosen name
    // in the meantime moves the document on to the next free number.
    for (;;) {
        try {
            // The document is written to a temporary path, and progress->saving() is asked through
            // the last callback; a false result is treated as a cancel.
            const bool saved = platform::saveFile(
                fsPath(path), existing,
                [&](const std::filesystem::path& temporary) { document.save(temporary); },
                [&] { return !progress || progress->saving(); });
            if (!saved)
                return {GenerationOutcome::Status::Cancelled, {}, {}};
            break;
        } catch (const platform::NameTaken& e) {
            qCWarning(lcMosaro, "name taken meanwhile: %s", e.what());
            takeNextFreeName();
        } catch (const std::exception& e) {
            // The box text is the same for every other failure; the actual cause travels in the
            // reason.
            throw MosaroError(
                QStringLiteral("ファイル「%1」はロックされていたため、保存に失敗しました。")
                    .arg(path),
                QString::fromUtf8(e.what()));
        }
    }
    dialogs.information(
        TITLE,
        QStringLiteral("デスクトップにファイル「%1」の保存に成功しました。").arg(title_with_ext));
    const QString sizeWarning =
        olderWordWarning(QFileInfo(path).size(), files.size(), olderWordLimit());
    if (!sizeWarning.isEmpty())
        dialogs.information(TITLE, sizeWarning);
    return {GenerationOutcome::Status::Saved, path, {}, sizeWarning};
}
