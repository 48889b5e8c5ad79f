// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/xlsxworkbook.h"

#include "core/mosaroerror.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Builds a one-sheet workbook in libxlsxwriter's memory and hands it over to be written in
// close(), translating millimetres, Qt strings and style numbers into what the library takes. The
// constructor makes the workbook and its sheet, which the later calls fill through State. Styles
// have to be added before the cells that use them, since write() and merge() look them up by the
// number addStyle() returned. A library error code goes through fail() or insertPicture() into a
// MosaroError. close() ends the object's use, because it gives the workbook away to be freed. Two
// free functions prepare the sheet name and paper code for a caller.
constexpr double MM_PER_INCH = 25.4;

// The width must be the shorter side, because excelPaperCode() compares it with the shorter side
// of the page asked for.
struct ExcelPaper {
    int code;
    double width; // millimetres, portrait
    double height;
};

// The paper sizes of Excel's page setup that a page of Mosaro can have.
constexpr std::array<ExcelPaper, 12> EXCEL_PAPERS = {{
    {1, 215.9, 279.4},  // Letter
    {3, 279.4, 431.8},  // Tabloid
    {5, 215.9, 355.6},  // Legal
    {7, 184.15, 266.7}, // Executive
    {8, 297, 420},      // A3
    {9, 210, 297},      // A4
    {11, 148, 210},     // A5
    {12, 257, 364},     // B4 (JIS)
    {13, 182, 257},     // B5 (JIS)
    {66, 420, 594},     // A2
    {70, 105, 148},     // A6
    {88, 128, 182},     // B6 (JIS)
}};

// Frees a workbook that close() never took over, without writing its file.
struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

uint8_t horizontal(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return LXW_ALIGN_LEFT;
    case TextAlignment::Center:
        return LXW_ALIGN_CENTER;
    case TextAlignment::Right:
        return LXW_ALIGN_RIGHT;
    }
    // Reached only by a value outside the three cases.
    return LXW_ALIGN_LEFT;
}

// The resolution that libxlsxwriter reads from a picture's header, by which it divides the
// picture's pixels to size it: a JPEG's JFIF density, a PNG's pHYs chunk, else 96 to the inch.
QSizeF headerResolution(QFile& file)
{
    // Eight bytes are exactly a PNG's signature, so the PNG loop below starts at the first chunk;
    // the JPEG branch has to seek back to just after its two-byte start marker.
    const QByteArray head = file.read(8);
    const auto u16 = [](const QByteArray& bytes, int at) {
        // Both formats store numbers with the high byte first. Without uchar, a byte from 0x80 up
        // could be negative and spoil the bits above it.
        return (unsigned(uchar(bytes[at])) << 8) | uchar(bytes[at + 1]);
    };
    const auto u32 = [&](const QByteArray& bytes, int at) {
        return (u16(bytes, at) << 16) | u16(bytes, at + 2);
    };
    double x = 0;
    double y = 0;
    if (head.startsWith("\xFF\xD8")) {
        file.seek(2);
        for (;;) {
            const QByteArray segment = file.read(4);
            if (segment.size() < 4)
                break;
            const unsigned marker = u16(segment, 0);
            // The stated length counts its own two bytes, which are already read. For a segment at
            // offset 2 with length 16, the position is 6 and the next segment starts at 6 + 16 - 2
            // = 20. It is worked out before the payload is read, which moves the position.
            const qint64 next = file.pos() + qint64(u16(segment, 2)) - 2;
            if (marker == 0xFFE0) {
                const QByteArray jfif = file.read(12);
                if (jfif.size() == 12 && (jfif[7] == 1 || jfif[7] == 2)) {
                    // Unit 1 is dots per inch and unit 2 dots per centimetre, so 118 per
                    // centimetre becomes 299.72 per inch. Any other unit gives only an aspect
                    // ratio and leaves the default.
                    const double factor = jfif[7] == 1 ? 1 : 2.54;
                    x = u16(jfif, 8) * factor;
                    y = u16(jfif, 10) * factor;
                }
            }
            // Compressed image data follows the start-of-scan marker, so there are no more
            // segments to step through.
            if (marker == 0xFFDA || !file.seek(next))
                break;
        }
    } else if (head.startsWith("\x89PNG")) {
        for (;;) {
            const QByteArray chunk = file.read(8);
            if (chunk.size() < 8)
                break;
            const qint64 length = u32(chunk, 0);
            const QByteArray type = chunk.mid(4);
            if (type == "pHYs") {
                const QByteArray density = file.read(9);
                // Unit 1 means pixels per metre: 11811 x 0.0254 is just under 300 per inch. With
                // an unknown unit the default stays.
                if (density.size() == 9 && density[8] == 1) {
                    x = u32(density, 0) * 0.0254;
                    y = u32(density, 4) * 0.0254;
                }
                break;
            }
            // The 4 skips the checksum after the chunk's data. pHYs has to come before the image
            // data, so the search can end at IDAT.
            if (type == "IDAT" || type == "IEND" || !file.seek(file.pos() + length + 4))
                break;
        }
    }
    // Each axis falls back by itself; GIF and BMP files match neither branch and get 96 for both.
    return {x > 0 ? x : 96, y > 0 ? y : 96};
}

} // namespace

// The sheet and the formats belong to the workbook and are valid only until it is freed. A Style
// is an index into `styles`, so entries must not be removed or reordered.
struct XlsxWorkbook::State {
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook;
    lxw_worksheet* sheet = nullptr;    // the workbook's
    std::vector<lxw_format*> styles;   // the workbook's
    std::vector<lxw_row_t> pageStarts; // as the library takes them, ending in 0
};

XlsxWorkbook::XlsxWorkbook(const QString& path, const QString& sheetName, bool largeFiles)
    : path_(path)
    , state_(std::make_unique<State>())
{
    lxw_workbook_options options = {};
    options.use_zip64 = largeFiles ? LXW_TRUE : LXW_FALSE;
    state_->workbook.reset(workbook_new_opt(QFile::encodeName(path).constData(), &options));
    if (!state_->workbook)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("starting the workbook"));
    // A null name lets the library choose its own, which is how an empty result of sheetNameFor()
    // is meant to arrive.
    const QByteArray name = sheetName.toUtf8();
    state_->sheet =
        workbook_add_worksheet(state_->workbook.get(), name.isEmpty() ? nullptr : name.constData());
    // Adding a sheet returns only a null pointer on failure, so the name is validated again to get
    // the reason for the message.
    if (!state_->sheet)
        fail(workbook_validate_sheet_name(state_->workbook.get(), name.constData()),
             QStringLiteral("adding the sheet \"%1\"").arg(sheetName));
}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
XlsxWorkbook::~XlsxWorkbook() = default;

// Takes an int so that the header needs no library type. The three texts are filled in by a single
// arg() call, so a "%2" inside a file name is not taken for a placeholder.
void XlsxWorkbook::fail(int error, const QString& doing) const
{
    throw MosaroError::technical(
        QStringLiteral("%1: %2: %3")
            .arg(path_, doing, QString::fromUtf8(lxw_strerror(lxw_error(error)))),
        path_);
}

XlsxWorkbook::Style XlsxWorkbook::addStyle(const CellStyle& style)
{
    lxw_format* format = workbook_add_format(state_->workbook.get());
    if (!format)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("adding a cell format"));
    if (style.fontName)
        format_set_font_name(format, style.fontName->toUtf8().constData());
    if (style.fontPoints > 0)
        format_set_font_size(format, style.fontPoints);
    format_set_align(format, horizontal(style.alignment));
    // Horizontal and vertical alignment are separate properties set through the same function, so
    // this call does not undo the one before.
    format_set_align(format, style.top ? LXW_ALIGN_VERTICAL_TOP : LXW_ALIGN_VERTICAL_CENTER);
    if (style.wrap)
        format_set_text_wrap(format);
    if (style.ruled)
        format_set_border(format, LXW_BORDER_THIN);
    state_->styles.push_back(format);
    return state_->styles.size() - 1;
}

void XlsxWorkbook::setColumnWidth(int column, int pixels)
{
    if (const lxw_error error = worksheet_set_column_pixels(
            state_->sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(pixels), nullptr))
        fail(error, QStringLiteral("sizing column %1").arg(column));
}

void XlsxWorkbook::setRowHeight(int row, int pixels)
{
    if (const lxw_error error =
            worksheet_set_row_pixels(state_->sheet, lxw_row_t(row), uint32_t(pixels), nullptr))
        fail(error, QStringLiteral("sizing row %1").arg(row));
}

// A style number that addStyle() did not return makes at() throw std::out_of_range, not a
// MosaroError. Text beyond Excel's 32767 characters for a cell is refused by the library.
void XlsxWorkbook::write(int row, int column, const QString& text, Style style)
{
    if (const lxw_error error =
            worksheet_write_string(state_->sheet, lxw_row_t(row), lxw_col_t(column),
                                   text.toUtf8().constData(), state_->styles.at(style)))
        fail(error, QStringLiteral("writing the cell at row %1, column %2").arg(row).arg(column));
}

// The library refuses a range of a single cell; that is a case for write().
void XlsxWorkbook::merge(int firstRow, int firstColumn, int lastRow, int lastColumn,
                         const QString& text, Style style)
{
    if (const lxw_error error = worksheet_merge_range(
            state_->sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
            lxw_col_t(lastColumn), text.toUtf8().constData(), state_->styles.at(style)))
        fail(error, QStringLiteral("merging the cells from row %1, column %2")
                        .arg(firstRow)
                        .arg(firstColumn));
}

void XlsxWorkbook::insertPicture(int row, int column, const Picture& picture)
{
    QFile file(picture.path);
    if (!file.open(QIODevice::ReadOnly))
        throw MosaroError::technical(QStringLiteral("%1: the picture cannot be read: %2")
                                         .arg(picture.path, file.errorString()),
                                     picture.path);
    // The library sizes a picture by its pixels at the resolution its header states.
    const QSizeF resolution = headerResolution(file);
    // The size at 96 to the inch that the library would give the picture unscaled. A picture 3000
    // pixels wide at 300 per inch is 960 wide here, so a box of 480 needs a scale of 0.5.
    const QSizeF natural(picture.pixels.width() * 96 / resolution.width(),
                         picture.pixels.height() * 96 / resolution.height());
    const QByteArray description = picture.description.toUtf8();
    lxw_image_options options = {};
    options.x_offset = picture.box.x();
    options.y_offset = picture.box.y();
    options.x_scale = picture.box.width() / natural.width();
    options.y_scale = picture.box.height() / natural.height();
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    options.description = const_cast<char*>(description.constData());
    if (const lxw_error error =
            worksheet_insert_image_opt(state_->sheet, lxw_row_t(row), lxw_col_t(column),
                                       QFile::encodeName(picture.path).constData(), &options))
        throw MosaroError::technical(
            QStringLiteral("%1: the picture %2 cannot be inserted: %3")
                .arg(path_, picture.path, QString::fromUtf8(lxw_strerror(error))),
            picture.path);
}

void XlsxWorkbook::setUpPages(const PageSetup& setup)
{
    lxw_worksheet* sheet = state_->sheet;
    worksheet_set_paper(sheet, uint8_t(setup.paper));
    if (setup.landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    // The library takes margins in inches, in the order left, right, top, bottom.
    worksheet_set_margins(sheet, setup.marginLeft / MM_PER_INCH, setup.marginRight / MM_PER_INCH,
                          setup.marginTop / MM_PER_INCH, setup.marginBottom / MM_PER_INCH);
    if (!setup.footer.isEmpty()) {
        const QByteArray footer = setup.footer.toUtf8();
        lxw_header_footer_options options = {};
        options.margin = setup.footerDistance / MM_PER_INCH;
        if (const lxw_error error = worksheet_set_footer_opt(sheet, footer.constData(), &options))
            fail(error, QStringLiteral("setting the footer"));
    }
    if (const lxw_error error = worksheet_print_area(sheet, 0, 0, lxw_row_t(setup.lastRow),
                                                     lxw_col_t(setup.lastColumn)))
        fail(error, QStringLiteral("setting the print area"));
    std::vector<lxw_row_t>& starts = state_->pageStarts;
    // Starts beyond the limit are dropped from the end, so the earliest pages keep their breaks.
    starts.assign(setup.pageStarts.cbegin(),
                  setup.pageStarts.cbegin() +
                      qsizetype(std::min(setup.pageStarts.size(), MAX_PAGE_BREAKS)));
    // The library reads the list up to a 0, so rows 40 and 80 are passed as 40, 80, 0. Row 0 must
    // therefore never be among the starts, as it would cut the list short.
    starts.push_back(0);
    if (starts.size() > 1) {
        if (const lxw_error error = worksheet_set_h_pagebreaks(sheet, starts.data()))
            fail(error, QStringLiteral("setting the page breaks"));
    }
    worksheet_set_print_scale(sheet, uint16_t(setup.printScale));
    worksheet_center_horizontally(sheet);
}

// release() gives up ownership first, so that the deleter does not free the workbook a second
// time. This must be the last call on the object, since the sheet and styles are gone afterwards.
void XlsxWorkbook::close()
{
    // The library frees the workbook whether it could write it or not.
    if (const lxw_error error = workbook_close(state_->workbook.release()))
        fail(error, QStringLiteral("writing the workbook"));
}

QString sheetNameFor(const QString& title)
{
    constexpr qsizetype MAX_SHEET_NAME = 31;
    QString name = title;
    for (QChar& c : name) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    // Takes one apostrophe per pass; a title of nothing else ends up empty, which stops the loop.
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = name.startsWith(u'\'') ? name.sliced(1) : name.chopped(1);
    if (name.size() > MAX_SHEET_NAME) {
        // Not between the two halves of a character outside the basic plane.
        name.truncate(name.at(MAX_SHEET_NAME - 1).isHighSurrogate() ? MAX_SHEET_NAME - 1
                                                                    : MAX_SHEET_NAME);
        // The cut can leave an apostrophe from inside the title at the end.
        while (name.endsWith(u'\''))
            name.chop(1);
    }
    return name;
}

// Sorting the sides lets 297 x 210 find A4 as 210 x 297 does. A difference under 1 mm on each side
// allows for rounded sizes: 216 x 279 is Letter, off by 0.1 and 0.4.
int excelPaperCode(double width, double height)
{
    const double shortSide = std::min(width, height);
    const double longSide = std::max(width, height);
    for (const ExcelPaper& paper : EXCEL_PAPERS) {
        if (std::abs(paper.width - shortSide) < 1 && std::abs(paper.height - longSide) < 1)
            return paper.code;
    }
    return 0;
}
