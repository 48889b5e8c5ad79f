// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pagelayout.h"
#include "pdf/writer.h"
#include "photo/imagepreparation.h"
#include "writers/pagewriter.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <map>

// The planned pages as a PDF beside the Word document: the same page size, margins, titles,
// table and picture boxes (see layOutPage), text in the font of pageTextFont, each picture's
// prepared copy embedded as its own data where it is JPEG.
//
// Each copy is read when it is placed, so that it may be removed at once; a page is drawn when it
// is finished, since a taller picture grows its row and moves the rows below.
class PdfPageWriter : public PageWriter {
public:
    // Titled `title` in the document's properties. `plan` must outlive the writer. Throws
    // pdf::Error when Qt's PDF writer cannot be set up.
    PdfPageWriter(const PagePlan& plan, const QString& title);

    // Nothing is drawn before the page's pictures are known.
    void startPage(std::size_t page) override;
    // Throws pdf::Error when the copy cannot be read.
    void place(const PlannedCell& cell, const PreparedImage& copy) override;
    void finishPage(std::size_t page) override;

    // Writes the PDF at `path` as a whole, once every planned page is finished. Throws
    // pdf::Error.
    void save(const QString& path);

private:
    const PagePlan& plan_;
    const QFont font_;
    const double lineHeight_;
    pdf::Writer writer_;
    std::size_t finishedPages_ = 0;
    struct Kept {
        std::size_t number; // in the writer
        QSize pixels;
    };
    std::map<qsizetype, Kept> waiting_; // the pictures of the page not drawn yet
};
