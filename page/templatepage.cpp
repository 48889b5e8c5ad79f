// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/templatepage.h"

#include <filesystem>
#include <utility>

namespace {

PageOrientation orientationOf(docx::Orientation orientation)
{
    switch (orientation) {
    case docx::Orientation::Portrait:
        return PageOrientation::Portrait;
    case docx::Orientation::Landscape:
        return PageOrientation::Landscape;
    case docx::Orientation::Unset:
        break;
    }
    return PageOrientation::Template;
}

} // namespace

TemplateOpening openTemplate(const QString& path)
{
    // A damaged template gets the same message as a missing one; the reason tells them apart.
    const QString message =
        QStringLiteral("生成に必要なファイル「template.docx」が見つかりません。");
    try {
        return {docx::Document::open(std::filesystem::path(path.toStdU16String())), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, MosaroError(message, QString::fromUtf8(e.what()), path)};
    }
}

PageFrame setUpPage(docx::Document& document, const GenerationOptions& options)
{
    PageFrame frame;
    docx::Body body = document.body();
    const docx::Style style = body.firstParagraph().style();
    std::optional<double> fontSize = style.fontSize();
    if (!fontSize)
        fontSize = document.styleByName("Normal").fontSize();
    if (!fontSize)
        throw MosaroError::technical(
            QStringLiteral("the template's first paragraph has no font size"));
    frame.font = {style.fontName(), double(wholePart(*fontSize))};

    body.clear();
    docx::Section section = document.lastSection();
    if (options.paper) {
        section.setPageWidth(options.paper->width);
        section.setPageHeight(options.paper->height);
    }
    // Read back, so that the frame holds what the document stores: whole twentieths of a point.
    double width = section.pageWidth();
    double height = section.pageHeight();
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
    frame.orientation = orientationOf(section.orientation());
    frame.margins = {section.topMargin(), section.bottomMargin(), section.leftMargin(),
                     section.rightMargin()};
    // A template that states no footer distance still makes documents, as long as they need none.
    if (options.pageNumbers)
        frame.footerDistance = section.footerDistance();
    return frame;
}
