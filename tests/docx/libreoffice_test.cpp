// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "libreoffice.h"
#include "photosheet.h"

#include "docx/document.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds photo sheets with different numbers of pictures, has LibreOffice convert them to PDF and
// compares the page counts. Each SheetCase pairs a number of pictures with the pages expected at
// four pictures a page. Completely filled pages matter most here, because a table slightly too
// high for its page would push content onto an extra one.
struct SheetCase {
    int pictures;
    int pages;
};

void PrintTo(const SheetCase& c, std::ostream* out)
{
    *out << c.pictures << " pictures on " << c.pages << " pages";
}

class LibreOfficeLayout : public testing::TestWithParam<SheetCase> {};

// A page holds exactly its title and its table: five pictures at 2 x 2 take two pages.
TEST_P(LibreOfficeLayout, putsEachTableOnItsOwnPage)
{
    const std::optional<LibreOffice> office = LibreOffice::find();
    if (!office) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::filesystem::path> pictures;
    for (int i = 0; i < GetParam().pictures; ++i) {
        // The index keeps the file names distinct within the folder.
        pictures.push_back(toPath(folder.filePath(QStringLiteral("p%1.jpg").arg(i))));
        writeImage(pictures.back(), "JPEG");
    }
    docx::Document document = docx::Document::open(MOSARO_TEMPLATE);
    buildPhotoSheet(document, pictures);
    document.save(toPath(folder.filePath(QStringLiteral("sheet.docx"))));

    const LibreOffice::Conversion conversion =
        office->convertToPdf({folder.filePath(QStringLiteral("sheet.docx"))}, folder.path());
    // This has to end the test on failure, because front() on an empty list of PDFs would be
    // undefined behaviour.
    ASSERT_EQ(conversion.failure, QString());
    EXPECT_EQ(LibreOffice::pageCount(conversion.pdfs.front()), GetParam().pages);
}

// Four pictures fill one page, five start a second and twelve fill three. The test names are built
// from the number of pictures alone, so no two cases may share it.
INSTANTIATE_TEST_SUITE_P(Sheets, LibreOfficeLayout,
                         testing::Values(SheetCase{4, 1}, SheetCase{5, 2}, SheetCase{12, 3}),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                             return std::to_string(info.param.pictures) + "Pictures";
                         });

} // namespace
