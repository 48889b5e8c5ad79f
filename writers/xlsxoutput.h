// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pageplan.h"
#include "photo/imagepreparation.h"
#include "writers/pagewriter.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

// The planned pages as an Excel workbook of one sheet, each planned page printing as one page:
// the plan's paper, orientation and margins as the sheet's print setup, a page break before each
// page but the first, columns and rows as wide and high as the plan's (in Excel's pixels), each
// page's title in a merged row over its width in the template's font, and under it the grid's
// rows (the picture's cell, its caption's and its remark's) or the ledger's (the picture's
// merged cell beside ruled cells of its fields). Each picture is fitted to its cell as the
// document fits it, moves and sizes with its cells, and has its caption as alternative text;
// numbered pages carry "n / m" in their footer.
//
// Each copy is kept when it is placed, as a second name for the same file where the file system
// allows one, else as a copy; the sheet is written when the workbook is saved, so that memory
// holds the plan alone, whatever the list's length.
class XlsxPageWriter : public PageWriter {
public:
    // The sheet is named after `title`. `plan` and `paths` (the listed images, which name the
    // pictures without a caption) must outlive the writer. Throws MosaroError when no temporary
    // folder can be made for the pictures.
    XlsxPageWriter(const PagePlan& plan, const QStringList& paths, const QString& title);

    void startPage(std::size_t page) override;
    // Throws MosaroError when the copy cannot be kept.
    void place(const PlannedCell& cell, const PreparedImage& copy) override;
    void finishPage(std::size_t page) override;

    // Writes the workbook at `path` as a whole, once every planned page is finished. Throws
    // MosaroError.
    void save(const QString& path);

    // Excel measures its columns by the digits of the workbook's default font, which
    // libxlsxwriter leaves at Calibri 11 (7 pixels a digit); LibreOffice measures them with the
    // font's own digits, 6 % wider. Printed at this scale, a page's columns fit the paper in both.
    static constexpr int PRINT_SCALE = 94;

private:
    struct Kept {
        QString path;
        QSize pixels;
    };

    const PagePlan& plan_;
    const QStringList& paths_;
    const QString title_;
    // A line of text, in millimetres: as much as the plan keeps for each line, so that the
    // pictures keep the room the plan gave them.
    const double lineHeight_;
    QTemporaryDir pictures_;
    std::map<qsizetype, Kept> kept_; // by the picture's place in the list
    qint64 keptBytes_ = 0;
    std::size_t finishedPages_ = 0;
};
