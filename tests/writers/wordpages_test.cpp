// SPDX-License-Identifier: GPL-3.0-or-later
// The Word writer of each kind of page over the template: when the template's first paragraph
// names no font, what the writer needs it for fails with the program's own error, which names
// what the template lacks.

#include "core/mosaroerror.h"
#include "docx/document.h"
#include "page/pageplan.h"
#include "page/templatepage.h"
#include "writers/wordpages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct FontlessCase {
    const char* name;
    PageLayoutKind layout;
    bool pageNumbers; // the footer's font, asked for when the writer is made
    bool title;       // the title's, asked for when a page begins
};

const FontlessCase CASES[] = {
    {"GridNumbered", PageLayoutKind::Grid, true, false},
    {"GridTitled", PageLayoutKind::Grid, false, true},
    {"LedgerNumbered", PageLayoutKind::Ledger, true, false},
    {"LedgerTitled", PageLayoutKind::Ledger, false, true},
};

class AWordPageWriter : public testing::TestWithParam<FontlessCase> {};

TEST_P(AWordPageWriter, failsWithTheProgramsOwnErrorWhenTheTemplateNamesNoFont)
{
    const FontlessCase& c = GetParam();
    docx::Document document =
        docx::Document::open(std::filesystem::path(MOSARO_STAGE_DIR "/template.docx"));
    GenerationOptions options;
    options.layout = c.layout;
    options.pageNumbers = c.pageNumbers;
    if (c.title)
        options.pageTitle = QStringLiteral("題");
    PageFrame frame = setUpPage(document, options);
    frame.font.name.reset();
    const PagePlan plan = planPages(frame, computeGeometry(frame, options), options,
                                    entriesOf({QStringLiteral("/photos/a.jpg")}),
                                    {QDateTime(QDate(2024, 5, 17), QTime(9, 30))});
    try {
        const std::unique_ptr<PageWriter> writer = makeWordPageWriter(document, plan);
        writer->startPage(0);
        FAIL() << "the writer needed no font";
    } catch (const MosaroError& e) {
        EXPECT_TRUE(e.message().isEmpty());
        EXPECT_EQ(e.reason(), QStringLiteral("the template's first paragraph names no font"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AWordPageWriter, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
