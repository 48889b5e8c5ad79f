// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/xlsxoutput.h"

#include "core/mosaroerror.h"
#include "page/measures.h"
#include "writers/xlsxworkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

// Font sizes come in millimetres and a cell style takes points: 2.54 mm is 7.2 points.
constexpr double POINTS_PER_MM = 72 / 25.4;
// The sheet is measured in pixels of 96 to the inch.
constexpr double PIXELS_PER_MM = 96 / 25.4;
// Pictures beyond this take the zip64 format, which plain zip files cannot hold.
constexpr qint64 PLAIN_ZIP_BYTES = qint64(2) << 30;

// Millimetres in whole pixels, never more than they measure.
int pixels(double mm)
{
    // The small addend keeps a product that should be whole from being floored one too low by
    // rounding error: 25.4 mm is 96 pixels, not 95. 10 mm is 37.8 and gives 37. Nothing gets less
    // than one pixel.
    return std::max(1, int(std::floor(mm * PIXELS_PER_MM + 1e-9)));
}

double mmOf(Emu emu)
{
    return double(emu) / double(EMU_PER_MM);
}

// The box of a picture of `pixelSize` in a cell of `cell` pixels, as the document fits it to
// `room` and shrunk further where the cell's whole pixels are smaller, centred.
QRect fitted(const EmuSize& room, QSize pixelSize, QSize cell)
{
    const EmuSize box = pictureBox(room, pixelSize);
    double width = mmOf(box.width) * PIXELS_PER_MM;
    double height = mmOf(box.height) * PIXELS_PER_MM;
    // The factor is capped at 1, so a picture is never enlarged here, and one factor for both
    // sides keeps its proportions. A box of 200 by 80 pixels in a cell of 100 by 80 shrinks by 0.5
    // to 100 by 40 and stands at 0, 20.
    const double shrink = std::min({1.0, cell.width() / width, cell.height() / height});
    const QSize size(std::max(1, int(width * shrink)), std::max(1, int(height * shrink)));
    return {(cell.width() - size.width()) / 2, (cell.height() - size.height()) / 2, size.width(),
            size.height()};
}

// Formats the libxlsxwriter takes: PNG, JPEG, GIF and BMP. Other copies (TIFF) go in as PNG.
bool takenAsItIs(const QString& path)
{
    static const QStringList taken = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                      QStringLiteral("jfif"), QStringLiteral("gif"),
                                      QStringLiteral("bmp"),  QStringLiteral("dib")};
    // The suffix alone decides, in either case of letters; the file's contents are not looked at.
    return taken.contains(QFileInfo(path).suffix().toLower());
}

// The sheet of a plan's pages, written row by row from the top.
class Sheet {
public:
    // Styles and column widths are settled here, before any row is written. Each style starts as a
    // copy of an earlier one, so a change to `text` reaches all four, and a change to `remark`
    // made before the copy reaches `field` too.
    Sheet(XlsxWorkbook& book, const PagePlan& plan, double lineHeight)
        : book_(book)
        , plan_(plan)
        , line_(pixels(lineHeight))
    {
        XlsxWorkbook::CellStyle text;
        if (plan.frame.font.name)
            text.fontName = QString::fromStdString(*plan.frame.font.name);
        text.fontPoints = plan.frame.font.size * POINTS_PER_MM;
        XlsxWorkbook::CellStyle title = text;
        title.alignment = plan.titleAlignment.value_or(TextAlignment::Left);
        title_ = book.addStyle(title);
        XlsxWorkbook::CellStyle caption = text;
        caption.alignment = TextAlignment::Center;
        caption.wrap = true;
        caption_ = book.addStyle(caption);
        XlsxWorkbook::CellStyle remark = text;
        remark.top = true;
        remark.wrap = true;
        remark_ = book.addStyle(remark);
        XlsxWorkbook::CellStyle field = remark;
        field.ruled = true;
        field_ = book.addStyle(field);

        // A ledger has three columns, picture, label and value, and writeLedgerRow counts on that
        // order; a grid has the plan's columns, all of one width.
        if (const std::optional<LedgerGeometry>& ledger = plan.geometry.ledger)
            columns_ = {pixels(double(ledger->picture_width)), pixels(double(ledger->label_width)),
                        pixels(ledger->value_width)};
        else
            columns_.assign(std::size_t(plan.columns), pixels(mmOf(plan.columnWidth)));
        for (std::size_t column = 0; column < columns_.size(); ++column)
            book.setColumnWidth(int(column), columns_[column]);
    }

    // The first row not written yet, which is also the number of rows so far.
    int nextRow() const { return row_; }
    int lastColumn() const { return int(columns_.size()) - 1; }

    void writeTitle(const QString& title)
    {
        book_.setRowHeight(row_, line_);
        // A title spans every column; with a single column there is nothing to merge.
        if (lastColumn() > 0)
            book_.merge(row_, 0, row_, lastColumn(), title, title_);
        else
            book_.write(row_, 0, title, title_);
        ++row_;
    }

    // Under the pictures' row, the captions' and the remarks', the pictures taking what the
    // text leaves of the plan's row.
    void writeGridRow(
        const PlannedRow& row,
        const std::function<XlsxWorkbook::Picture(const PlannedCell&, QSize cell)>& picture)
    {
        // One caption is enough to give the whole row of cells a caption row; without any, the row
        // is left out and its height goes to the pictures.
        const bool captions =
            std::any_of(row.cells.cbegin(), row.cells.cend(),
                        [](const PlannedCell& cell) { return cell.caption.has_value(); });
        const qsizetype remarkLines = plan_.geometry.remark_lines;
        const int captionHeight = captions ? line_ : 0;
        const int remarkHeight = int(remarkLines) * line_;
        // With a plan row of 300 pixels, lines of 20, a caption and two remark lines, the pictures
        // get 300 - 20 - 40 = 240. Where the text takes everything, one pixel is left for them.
        const int pictureHeight =
            std::max(1, pixels(mmOf(plan_.rowHeight)) - captionHeight - remarkHeight);
        const int pictureRow = row_++;
        book_.setRowHeight(pictureRow, pictureHeight);
        // -1 stands for no such row. It is not written to: a cell with a caption means that the
        // caption row exists, and the remark is tested for it below.
        const int captionRow = captions ? row_++ : -1;
        if (captions)
            book_.setRowHeight(captionRow, captionHeight);
        const int remarkRow = remarkLines > 0 ? row_++ : -1;
        if (remarkLines > 0)
            book_.setRowHeight(remarkRow, remarkHeight);
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            const PlannedCell& cell = row.cells[column];
            book_.insertPicture(pictureRow, int(column),
                                picture(cell, QSize(columns_[column], pictureHeight)));
            if (cell.caption)
                book_.write(captionRow, int(column), *cell.caption, caption_);
            if (remarkRow >= 0 && !cell.remark.isEmpty())
                book_.write(remarkRow, int(column), cell.remark.join(u'\n'), remark_);
        }
    }

    // The picture's cell, merged down the rows of its fields, beside a label and a value to a
    // row, each with the lines and of the height the plan gives it.
    void writeLedgerRow(
        const PlannedRow& row,
        const std::function<XlsxWorkbook::Picture(const PlannedCell&, QSize cell)>& picture)
    {
        for (const PlannedCell& cell : row.cells) {
            const int first = row_;
            int height = 0;
            for (const LedgerField& field : cell.fields) {
                // Each row is rounded down by itself, so the picture's height has to be the sum of
                // the rounded rows: three rows of 10 mm give 3 * 37 = 111 pixels, where 30 mm at
                // once would give 113.
                const int rowHeight = pixels(double(field.height));
                book_.setRowHeight(row_, rowHeight);
                book_.write(row_, 1, field.labelLines.join(u'\n'), field_);
                book_.write(row_, 2, field.lines.join(u'\n'), field_);
                height += rowHeight;
                ++row_;
            }
            // A picture without fields still takes one row, of the height the plan keeps for
            // fields; otherwise the merge below would end above the row it starts in.
            if (cell.fields.empty()) {
                height = pixels(double(plan_.geometry.ledger->fields_height));
                book_.setRowHeight(row_++, height);
            }
            book_.merge(first, 0, row_ - 1, 0, QString(), field_);
            // The picture is fitted to the whole merged height, not to its first row.
            book_.insertPicture(first, 0, picture(cell, QSize(columns_[0], height)));
        }
    }

private:
    XlsxWorkbook& book_;
    const PagePlan& plan_;
    const int line_; // a line of text, in pixels
    // Widths in pixels, one to a sheet column.
    std::vector<int> columns_;
    XlsxWorkbook::Style title_ = 0;
    XlsxWorkbook::Style caption_ = 0;
    XlsxWorkbook::Style remark_ = 0;
    XlsxWorkbook::Style field_ = 0;
    // Zero-based, and only ever moved down, so rows come out in the order of the calls.
    int row_ = 0;
};

} // namespace

// Nothing of the workbook is written until save(): place() gathers the pictures in a temporary
// folder, finishPage counts pages, and save() then walks the whole plan again.
XlsxPageWriter::XlsxPageWriter(const PagePlan& plan, const QStringList& paths, const QString& title)
    : plan_(plan)
    , paths_(paths)
    , title_(title)
    , lineHeight_(LINE_ALLOWANCE * plan.frame.font.size)
{
    if (!pictures_.isValid())
        throw MosaroError::technical(
            QStringLiteral("no temporary folder for the workbook's pictures: %1")
                .arg(pictures_.errorString()));
}

void XlsxPageWriter::startPage(std::size_t) {}

void XlsxPageWriter::place(const PlannedCell& cell, const PreparedImage& copy)
{
    // The prepared copy is removed once every writer has had it, while the workbook needs it until
    // save(), so it is kept under a name of its own, made from the image's index.
    const QString source = copy.path();
    Kept kept{pictures_.filePath(QStringLiteral("picture%1.%2")
                                     .arg(cell.image)
                                     .arg(QFileInfo(source).suffix().toLower())),
              copy.pixelSize()};
    if (takenAsItIs(source)) {
        std::error_code linked;
        // A hard link keeps the data alive after the copy's own name is removed, without writing
        // it twice. Where linking fails, as between two file systems, the file is copied.
        std::filesystem::create_hard_link(std::filesystem::path(source.toStdU16String()),
                                          std::filesystem::path(kept.path.toStdU16String()),
                                          linked);
        if (linked && !QFile::copy(source, kept.path))
            throw MosaroError::technical(
                QStringLiteral("%1: the picture cannot be kept for the workbook in %2")
                    .arg(source, pictures_.path()),
                source);
    } else {
        kept.path = pictures_.filePath(QStringLiteral("picture%1.png").arg(cell.image));
        QImage picture(source);
        picture.setDotsPerMeterX(3780); // 96 to the inch, as the sheet's pixels
        picture.setDotsPerMeterY(3780);
        // An unreadable source gives a null image, and ends in the same error as a failed save.
        if (picture.isNull() || !picture.save(kept.path, "PNG"))
            throw MosaroError::technical(
                QStringLiteral("%1: the picture cannot be kept for the workbook as PNG in %2")
                    .arg(source, pictures_.path()),
                source);
        // The size of the image as loaded replaces the copy's, so that the fitting goes by the
        // pixels of the file that is inserted.
        kept.pixels = picture.size();
    }
    // Summed over the files as kept, PNG conversions included, since save() chooses the zip format
    // by it.
    keptBytes_ += QFileInfo(kept.path).size();
    kept_.insert_or_assign(cell.image, kept);
}

void XlsxPageWriter::finishPage(std::size_t)
{
    ++finishedPages_;
}

void XlsxPageWriter::save(const QString& path)
{
    // Unfinished pages would lack pictures that the walk below looks up.
    if (finishedPages_ != plan_.pages.size())
        throw MosaroError::technical(
            QStringLiteral("the workbook is saved before every planned page was finished"), path);
    // The zip format is chosen as the workbook is opened, which is why the pictures' bytes are
    // counted beforehand.
    XlsxWorkbook book(path, sheetNameFor(title_), keptBytes_ > PLAIN_ZIP_BYTES);
    Sheet sheet(book, plan_, lineHeight_);
    const auto picture = [&](const PlannedCell& cell, QSize room) {
        // at() throws for a picture that was not placed.
        const Kept& kept = kept_.at(cell.image);
        // The last value is the caption or, without one, the photo's file name. value_or's
        // argument is worked out either way, so `paths_` must hold an entry for captioned pictures
        // too.
        return XlsxWorkbook::Picture{
            kept.path, kept.pixels, fitted(cell.room, kept.pixels, room),
            cell.caption.value_or(QFileInfo(paths_.at(cell.image)).fileName())};
    };
    std::vector<int> pageStarts;
    for (const PlannedPage& page : plan_.pages) {
        // Row 0 needs no page break before it. If the first page fills rows 0 to 11, the second is
        // recorded as starting at 12.
        if (sheet.nextRow() > 0)
            pageStarts.push_back(sheet.nextRow());
        if (page.title)
            sheet.writeTitle(*page.title);
        for (const PlannedRow& row : page.rows) {
            if (plan_.geometry.ledger)
                sheet.writeLedgerRow(row, picture);
            else
                sheet.writeGridRow(row, picture);
        }
    }

    const PageFrame& frame = plan_.frame;
    XlsxWorkbook::PageSetup setup;
    setup.paper = excelPaperCode(frame.width, frame.height);
    // A square page counts as portrait.
    setup.landscape = frame.width > frame.height;
    setup.marginLeft = frame.margins.left;
    setup.marginRight = frame.margins.right;
    setup.marginTop = frame.margins.top;
    setup.marginBottom = frame.margins.bottom;
    if (plan_.pageNumbers) {
        // Excel's footer codes: &C centres, &P is the page and &N the number of pages, as in "3 /
        // 12".
        setup.footer = QStringLiteral("&C&P / &N");
        setup.footerDistance = frame.footerDistance;
    }
    // nextRow() is one past the last row written, and the setup takes the last row itself.
    setup.lastRow = sheet.nextRow() - 1;
    setup.lastColumn = sheet.lastColumn();
    setup.pageStarts = std::move(pageStarts);
    setup.printScale = PRINT_SCALE;
    book.setUpPages(setup);
    book.close();
}
