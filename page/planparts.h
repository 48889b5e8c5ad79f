// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "page/measures.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a page plan is made of, for the grid and the ledger alike: the page frame the template
// gives, the geometry of its table, and every page with its title and its cells, each cell's
// picture room, caption, remark and fields. The Word writer, the PDF writer and the page preview
// all draw from one plan, so none of them computes a position of its own. Pure arithmetic:
// nothing here reads a file.

// The font of titles and captions: the template's first paragraph's.
struct TextFont {
    std::optional<std::string> name; // empty when the template names none
    double size = 0;                 // millimetres, a whole number
};

struct PageMargins {
    double top = 0; // millimetres
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// The page as the document will state it, in millimetres as the template stores them (whole
// twentieths of a point), with the chosen paper and orientation applied.
struct PageFrame {
    double width = 0;
    double height = 0;
    PageOrientation orientation = PageOrientation::Template; // Template: the page states none
    PageMargins margins;
    // From the page's bottom edge to the bottom of the footer's line; read only for pages that
    // are numbered.
    double footerDistance = 0;
    TextFont font;
};

// A ledger's row, in millimetres: the picture's column, and beside it the column that holds the
// table of the picture's fields, which fills it: a label and a value to a row.
struct LedgerGeometry {
    std::int64_t picture_width = 0;
    double fields_width = 0;
    std::int64_t label_width = 0;   // the fields' table: labels
    double value_width = 0;         // and values, the rest of the column
    qint64 label_chars = 0;         // the printed width (measures.h) of a label's line
    qint64 value_chars = 0;         // and of a value's
    double font_size = 0;           // the frame's, in millimetres
    std::int64_t field_height = 0;  // a field's row of one line
    std::int64_t fields_height = 0; // the whole table, under which the cell ends
    // The remark's row where every other field takes one line: what is left of the table.
    std::int64_t remark_height = 0;
};

// The page geometry in millimetres; the whole numbers are truncated.
struct PageGeometry {
    std::int64_t lines = 0;
    std::int64_t columns = 0;
    double table_width = 0;
    double table_height = 0;
    std::int64_t cell_max_height = 0; // each row's height
    std::int64_t contents_width = 0;  // the room a picture has in its cell
    std::int64_t contents_height = 0;
    std::int64_t char_limit = 0; // the display width a caption is cut to
    std::int64_t page_cells = 0;
    // The lines of remark that every cell holds under its caption; 0 leaves the page as it is
    // without remarks.
    qsizetype remark_lines = 0;
    // The page's kind: set for ledger pages, which have one picture to a row (`columns` is 1) and
    // its fields beside it; `contents_width` and `char_limit` are then those of its picture and
    // its values. Empty for the grid.
    std::optional<LedgerGeometry> ledger;
};

// The table under the page's title on `frame`: its width and height, and the height of each of
// `geometry`'s lines, which must be set.
void measureTable(PageGeometry& geometry, const PageFrame& frame, const GenerationOptions& options);

// The display width a caption is cut to in a cell `width` millimetres wide.
std::int64_t charLimitFor(double width, double fontSize);

// The display width of a line of remark: what a caption is cut to.
qint64 remarkLineWidth(const PageGeometry& geometry);

struct EmuSize {
    Emu width = 0;
    Emu height = 0;
    friend bool operator==(const EmuSize&, const EmuSize&) = default;
};

// The room each picture has in its cell, whole millimetres in EMU.
EmuSize pictureRoom(const PageGeometry& geometry);

// The box of a picture of `pixels` in its cell: as large as the room allows, keeping its aspect
// ratio, less 2 percent, in whole millimetres. Throws for a picture or room without area.
EmuSize pictureBox(const EmuSize& room, QSize pixels);

// A field of a ledger's picture, beside it: a row of the fields' table.
struct LedgerField {
    QString name;  // as the options list it
    QString label; // as the page shows it
    QString value; // whole
    QStringList labelLines;
    QStringList lines;       // the value as the row prints it; "[...]" ends the last when cut
    std::int64_t height = 0; // the row's, in millimetres
    // Whether the row prints less than the whole value, or, for the last row shown, whether
    // fields after it are left out.
    bool cut = false;
};

// One cell that shows a picture. The cells of a row are its first cells, left to right; the
// rest of a short last row stay empty.
struct PlannedCell {
    qsizetype image = 0;            // the picture's position in the list, from 0
    std::optional<QString> caption; // the text under the picture, when captions are on
    // The lines of the picture's remark under the caption, as many as the geometry's remark_lines
    // at most; fewer, or none, leave the rest of the remark's room empty.
    QStringList remark;
    EmuSize room; // the most the picture may take; see pictureBox()
    // On ledger pages, the rows of the fields' table, in the order they are shown; the remark's
    // lines are those of its field, when it is shown.
    std::vector<LedgerField> fields;
};

struct PlannedRow {
    std::vector<PlannedCell> cells;
};

struct PlannedPage {
    std::optional<QString> title; // above the table, when pages have titles
    std::vector<PlannedRow> rows;
};

struct PagePlan {
    PageFrame frame;
    PageGeometry geometry;
    std::optional<TextAlignment> titleAlignment;
    std::int64_t columns = 0; // cells in every row, the empty ones included
    Emu columnWidth = 0;      // the table spans the text width in equal columns
    Emu rowHeight = 0;        // every row's height
    bool pageNumbers = false; // "n / m" in every page's footer
    std::vector<PlannedPage> pages;
};
