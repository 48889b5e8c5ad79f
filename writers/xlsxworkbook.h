// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// The one door to libxlsxwriter: an Excel workbook of one worksheet, laid out in the library's
// own units and written to its file as a whole when it is closed. Sizes are pixels of 96 to the
// inch, the unit in which the library places pictures and Excel shows the sheet at 100 %.
//
// Every failure throws a technical MosaroError whose reason names the workbook's file (or the
// picture's) and gives libxlsxwriter's own words; the file comes apart too.
class XlsxWorkbook {
public:
    // How the text of a cell looks.
    struct CellStyle {
        std::optional<QString> fontName; // the workbook's default font when empty
        double fontPoints = 0;           // the default size when 0
        TextAlignment alignment = TextAlignment::Left;
        bool top = false;   // at the cell's top, else in its middle
        bool wrap = false;  // wrapped at the cell's width, its line breaks kept
        bool ruled = false; // thin borders all round
    };
    using Style = std::size_t; // a style of this workbook, from addStyle

    // A picture file of PNG, JPEG, GIF or BMP, placed at `box` (pixels from the top left corner
    // of its cell), moved and sized with its cells.
    struct Picture {
        QString path;
        QSize pixels; // the file's own
        QRect box;
        QString description; // the alternative text
    };

    // The print setup of the sheet.
    struct PageSetup {
        int paper = 0; // Excel's paper code; 0 for the printer's own
        bool landscape = false;
        double marginLeft = 0; // millimetres
        double marginRight = 0;
        double marginTop = 0;
        double marginBottom = 0;
        // The footer's text in Excel's codes ("&C&P / &N"), empty for none, and its distance
        // from the paper's bottom edge in millimetres.
        QString footer;
        double footerDistance = 0;
        int lastRow = 0; // the print area, from the first cell
        int lastColumn = 0;
        std::vector<int> pageStarts; // the rows after the first that begin a page
        int printScale = 100;        // percent
    };

    // Nothing is written before close(). `sheetName` must be one Excel takes (see sheetNameFor).
    // Holds everything up to 2 GiB of pictures in a plain zip file; `largeFiles` asks for the
    // zip64 format that holds more.
    XlsxWorkbook(const QString& path, const QString& sheetName, bool largeFiles = false);
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;
    // Writes nothing when the workbook was not closed.
    ~XlsxWorkbook();

    Style addStyle(const CellStyle& style);
    void setColumnWidth(int column, int pixels);
    void setRowHeight(int row, int pixels);
    void write(int row, int column, const QString& text, Style style);
    // The cells from (firstRow, firstColumn) to (lastRow, lastColumn) as one, holding `text`.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
               Style style);
    // Reads the picture's header; its bytes are read again when the workbook is closed.
    void insertPicture(int row, int column, const Picture& picture);
    void setUpPages(const PageSetup& setup);
    // Writes the workbook's file.
    void close();

    // The greatest number of page breaks a sheet holds; a longer sheet's later pages break where
    // their paper ends.
    static constexpr std::size_t MAX_PAGE_BREAKS = 1023;

private:
    struct State;
    [[noreturn]] void fail(int error, const QString& doing) const;

    QString path_;
    std::unique_ptr<State> state_;
};

// A worksheet's name for `title` as Excel takes it: at most 31 characters, none of []:*?/\ (each
// becomes "_"), no apostrophe at either end; empty when nothing is left, for Excel's own name.
QString sheetNameFor(const QString& title);

// Excel's code for paper of `width` x `height` millimetres in either orientation (A2 to A5, JIS
// B4 and B5, Letter, Legal...), or 0 when Excel has none for it.
int excelPaperCode(double width, double height);
