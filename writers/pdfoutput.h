// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "photo/imagepreparation.h"
#include "page/pagelayout.h"
#include "pdf/writer.h"

#include <QFont>
#include <QString>

#include <map>

// The planned pages as a PDF beside the Word document: the same page size, margins, titles,
// table and picture boxes (see layOutPage), text in the font of pageTextFont, each picture's
// prepared copy embedded as its own data where it is JPEG.
//
// Pictures come in list order, as the worker pool prepares them; each copy is read when it comes,
// so that its owner may remove it at once. A page is drawn once its last picture has come, since
// a taller picture grows its row and moves the rows below.
class PlanPdf {
public:
    PlanPdf(const PagePlan& plan, const QString& title);

    // Reads the prepared copy of the next picture in list order; throws pdf::Error when the
    // copy cannot be read.
    void place(qsizetype image, const PreparedImage& copy);

    // Writes the PDF at `path` as a whole, once every planned picture has been placed. Throws
    // pdf::Error.
    void save(const QString& path);

private:
    void drawPage(std::size_t page);

    const PagePlan& plan_;
    const QFont font_;
    const double lineHeight_;
    pdf::Writer writer_;
    std::size_t nextPage_ = 0;
    struct Kept {
        std::size_t number; // in the writer
        QSize pixels;
    };
    std::map<qsizetype, Kept> waiting_; // the pictures of the page not drawn yet
};
