// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"

#include "docx/document.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the page size, margins and default style of the template, on which the measurements of a
// photo sheet depend. Lengths are handled in millimetres. The last test sets the page to A4, saves
// and reopens the file, and repeats the layout arithmetic, because truncating to whole millimetres
// can turn a tiny rounding difference into a full millimetre.
const std::filesystem::path templatePath = MOSARO_TEMPLATE;

TEST(Template, isAnA4PortraitPageWithMarginsOf25mm)
{
    docx::Document document = docx::Document::open(templatePath);
    docx::Section section = document.lastSection();
    // WordprocessingML stores page measures in twentieths of a point, about 0.0176 mm each, so
    // whole millimetres are rarely exact: 210 mm would be about 11905.5 units.
    EXPECT_NEAR(section.pageWidth(), 210, 0.01);
    EXPECT_NEAR(section.pageHeight(), 297, 0.02);
    // The template states no orientation; the portrait shape follows from the width being smaller
    // than the height.
    EXPECT_EQ(section.orientation(), docx::Orientation::Unset);
    for (const double margin : {section.topMargin(), section.bottomMargin(), section.leftMargin(),
                                section.rightMargin()}) {
        EXPECT_NEAR(margin, 25, 0.02);
    }
}

TEST(Template, givesItsFirstParagraphTheNormalStyleWithAJapaneseFontAt10Point5)
{
    docx::Document document = docx::Document::open(templatePath);
    const docx::Style style = document.body().firstParagraph().style();
    EXPECT_EQ(style.name(), "Normal");
    EXPECT_EQ(style.fontName(), "MS Mincho");
    // The test must stop here if there is no size, because the lines below dereference the
    // optional.
    ASSERT_TRUE(style.fontSize().has_value());
    // 10.5 points are about 3.704 mm, which truncates to the 3 mm that the sheet uses as its font
    // size.
    EXPECT_NEAR(*style.fontSize(), 10.5 * 25.4 / 72, 1e-9);
    EXPECT_EQ(std::trunc(*style.fontSize()), 3);
    EXPECT_EQ(document.styleByName("Normal").fontSize(), style.fontSize());
}

// The page geometry of a 2 x 2 sheet with title and captions, from the page as it is read back
// after being set to A4: every whole-millimetre result must be what the millimetres give.
TEST(Template, givesTheWholeMillimetreResultsOfTheWorkedExampleAfterA4IsWrittenAndReadBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path saved = toPath(folder.filePath("a4.docx"));
    {
        // This document is gone before the file is opened again, so the values below come from the
        // saved file.
        docx::Document document = docx::Document::open(templatePath);
        document.lastSection().setPageWidth(210);
        document.lastSection().setPageHeight(297);
        document.save(saved);
    }
    docx::Document document = docx::Document::open(saved);
    const docx::Section section = document.lastSection();
    const double fontSize = std::trunc(*document.body().firstParagraph().style().fontSize());
    // The width is 210 - 25 - 25 = 160. If the stored values came out slightly below that,
    // truncation would give 159 here and 79 for half of it.
    const double tableWidth = section.pageWidth() - section.leftMargin() - section.rightMargin();
    // The title takes 1.5 + 1 font sizes off the height: 297 - 50 - 4.5 - 3 = 239.5.
    const double tableHeight = section.pageHeight() - section.topMargin() - section.bottomMargin() -
                               1.5 * fontSize - fontSize;
    const double contentsWidth = std::trunc(tableWidth / 2);
    // Each of the two rows gives up two font sizes for its caption: (239.5 - 12) / 2 = 113.75,
    // truncated to 113.
    const double contentsHeight = std::trunc((tableHeight - 2 * fontSize * 2) / 2);

    EXPECT_EQ(fontSize, 3);
    EXPECT_EQ(std::trunc(tableWidth), 160);
    EXPECT_NEAR(tableHeight, 239.5, 0.05);
    // Half of 239.5 is 119.75, which gives the row height of 119.
    EXPECT_EQ(std::trunc(tableHeight / 2), 119);
    EXPECT_EQ(contentsWidth, 80);
    EXPECT_EQ(contentsHeight, 113);
    EXPECT_EQ(std::trunc(contentsWidth * 1.7 / fontSize), 45);
    // Before truncation the picture sizes are 78.4, 58.8 and about 104.5.
    EXPECT_EQ(std::trunc(contentsWidth * 0.98), 78);
    EXPECT_EQ(std::trunc(contentsWidth * 0.75 * 0.98), 58);
    EXPECT_EQ(std::trunc(contentsWidth * (4.0 / 3.0) * 0.98), 104);
}

} // namespace
