// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What poppler's command-line readers (poppler-utils) find in a PDF: the file as a reader sees it,
// not as the writer meant it.
struct PdfReport {
    struct Font {
        QString name;
        bool embedded = false;
        bool unicode = false; // has a mapping to Unicode
    };
    struct Image {
        int page = 0;
        int width = 0; // pixels
        int height = 0;
        QString encoding; // "jpeg", "image", ...
    };
    struct Placement {
        int page = 0;
        QRectF box; // millimetres from the page's top left corner
    };

    int pages = 0;
    QSizeF pageSize;                   // millimetres, of the first page
    std::vector<QSizeF> pageSizes;     // millimetres, each page
    std::vector<Font> fonts;           // pdffonts
    std::vector<Image> images;         // pdfimages -list, in page order
    std::vector<Placement> placements; // where each page's images are drawn, in drawing order
    QStringList pageTexts;             // pdftotext -raw, page by page
};

// Reads `pdf` with pdfinfo, pdffonts, pdfimages, pdftotext and pdftocairo; nothing when
// poppler-utils is not installed. Fails the calling test when a reader fails.
std::optional<PdfReport> readPdf(const QString& pdf);
