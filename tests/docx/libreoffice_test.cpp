// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "photosheet.h"

#include "docx/document.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Pages of a PDF as LibreOffice writes it: one page object each.
int pageCount(const std::string& pdf)
{
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?!s))"));
    return static_cast<int>(
        QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size())).count(page));
}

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
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    }
    if (office.isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::filesystem::path> pictures;
    for (int i = 0; i < GetParam().pictures; ++i) {
        pictures.push_back(toPath(folder.filePath(QStringLiteral("p%1.jpg").arg(i))));
        writeImage(pictures.back(), "JPEG");
    }
    docx::Document document = docx::Document::open(MOSARO_TEMPLATE);
    buildPhotoSheet(document, pictures);
    document.save(toPath(folder.filePath(QStringLiteral("sheet.docx"))));

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder.path());
    // A profile of its own, so that the user's LibreOffice settings stay untouched.
    const QString profile =
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString();
    process.start(office, {QStringLiteral("-env:UserInstallation=") + profile,
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("pdf"), QStringLiteral("--outdir"), folder.path(),
                           folder.filePath(QStringLiteral("sheet.docx"))});
    ASSERT_TRUE(process.waitForFinished(300000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    EXPECT_EQ(pageCount(readFile(toPath(folder.filePath(QStringLiteral("sheet.pdf"))))),
              GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Sheets, LibreOfficeLayout,
                         testing::Values(SheetCase{4, 1}, SheetCase{5, 2}, SheetCase{12, 3}),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                             return std::to_string(info.param.pictures) + "Pictures";
                         });

} // namespace
