// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilefixture.h"
#include "libreoffice.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "generation/generation.h"
#include "photo/codecs/gifwriter.h"
#include "settings/generationsettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

double points(double mm)
{
    return mm * 72 / 25.4;
}

enum class Pictures { Mixed, Japanese, Seven };

// One document for LibreOffice to lay out, and what its PDF must show.
struct ReaderCase {
    const char* name; // also the document's file name
    Pictures pictures;
    const char* paper;
    const char* orientation;
    const char* rows;
    const char* columns;
    const char* caption;
    int pages;
    double pageWidth; // points
    double pageHeight;
};

const double A4_WIDTH = points(210);
const double A4_HEIGHT = points(297);

const ReaderCase LAYOUTS[] = {
    {"mixed formats", Pictures::Mixed, "A4", "縦向き", "2", "2", "(%N) %F", 2, A4_WIDTH, A4_HEIGHT},
    {"japanese captions", Pictures::Japanese, "A4", "縦向き", "2", "2",
     "%F 「写真」№%N ①★♪ & <記号> \"引用\" 'ｶﾅ'", 2, A4_WIDTH, A4_HEIGHT},
    {"landscape B4", Pictures::Japanese, "B4", "横向き", "2", "3", "%F", 1, points(364),
     points(257)},
};

// A page of one row is as high as the page allows, so from the second page on the empty line that
// the page break leaves at the top of its page must not push the row over.
const ReaderCase ONE_ROW = {"seven in one row of three",
                            Pictures::Seven,
                            "A4",
                            "縦向き",
                            "1",
                            "3",
                            "%F",
                            3,
                            A4_WIDTH,
                            A4_HEIGHT};

struct PdfPages {
    int count = 0;
    QList<QSizeF> sizes; // of every media box: the page tree's and each page's
};

// Page objects as LibreOffice writes them: uncompressed, each with its own media box.
PdfPages readPdfPages(const QString& pdf)
{
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    const QString source = QString::fromLatin1(hostile::readBytes(pdf));
    PdfPages pages;
    pages.count = LibreOffice::pageCount(pdf);
    for (auto match = box.globalMatch(source); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        pages.sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return pages;
}

// Every document of the cases, generated, checked by docx-validate and converted to PDF by
// LibreOffice in one launch, since LibreOffice takes long to start.
class Conversion {
public:
    Conversion()
    {
        if (!office_)
            return;
        QStringList documents;
        {
            QDir(folder_.path()).mkdir(QStringLiteral("tmp"));
            const ScopedEnvironment temporary(
                "TMPDIR", QFile::encodeName(folder_.filePath(QStringLiteral("tmp"))));
            makePictures();
            for (const ReaderCase& c : LAYOUTS)
                documents.append(generate(c));
            documents.append(generate(ONE_ROW));
            leftovers_ = QDir(folder_.filePath(QStringLiteral("tmp")))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        }
        failure_ =
            office_->convertToPdf(documents, folder_.filePath(QStringLiteral("pdf"))).failure;
    }

    bool officeMissing() const { return !office_; }
    QString failure() const { return failure_; }
    QStringList leftovers() const { return leftovers_; }
    QString problems(const ReaderCase& c) const { return problems_.value(text(c.name)); }
    PdfPages pages(const ReaderCase& c) const
    {
        return readPdfPages(folder_.filePath(QStringLiteral("pdf/%1.pdf").arg(text(c.name))));
    }

private:
    // Pictures in every format the list takes, the GIF through the program's own writer since Qt
    // has none; their names say their formats, as a user's files usually do.
    QString picture(const QString& name, const char* format, QSize size = {400, 300}) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + path.toStdString());
        if (qstrcmp(format, "gif") == 0)
            writeGif(image, file);
        else if (!image.save(&file, format))
            throw std::runtime_error("cannot encode " + path.toStdString());
        return path;
    }

    void makePictures()
    {
        QDir(folder_.path()).mkdir(QStringLiteral("out"));
        pictures_[Pictures::Mixed] = {picture(QStringLiteral("photo.jpg"), "jpeg"),
                                      picture(QStringLiteral("scan.png"), "png", {300, 400}),
                                      picture(QStringLiteral("anim.gif"), "gif"),
                                      picture(QStringLiteral("fax.tif"), "tiff", {300, 400}),
                                      picture(QStringLiteral("paint.bmp"), "bmp")};
        for (const char* name : {"運動会の写真.jpg", "記念撮影（全員）.png", "夕焼け・海.jpg",
                                 "花火＆夜景.png", "お弁当.jpg", "集合写真.png"})
            pictures_[Pictures::Japanese].append(
                picture(text(name), text(name).endsWith(QLatin1String(".png")) ? "png" : "jpeg"));
        for (int i = 0; i < 7; ++i)
            pictures_[Pictures::Seven].append(
                picture(QStringLiteral("row%1.jpg").arg(i), "jpeg", {400 + 50 * i, 300}));
    }

    QString generate(const ReaderCase& c)
    {
        // The cases are written as the window's texts, which the settings turn into options.
        Settings settings;
        settings.value(SettingId::DatetimeType) = text("ワード生成日時");
        settings.value(SettingId::AutoRotation) = QStringLiteral("1");
        settings.value(SettingId::PageSize) = text(c.paper);
        settings.value(SettingId::Muki) = text(c.orientation);
        settings.value(SettingId::Gyousuu) = text(c.rows);
        settings.value(SettingId::Retsusuu) = text(c.columns);
        settings.value(SettingId::ImageTitle) = text(c.caption);
        settings.value(SettingId::FileTitle) = text(c.name);
        GenerationOptions options = generationOptions(settings);
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder_.filePath(QStringLiteral("out"));
        ScriptedDialogs dialogs;
        const QString document =
            runGeneration({options, entriesOf(pictures_.value(c.pictures))}, dialogs).path;
        problems_.insert(text(c.name), hostile::docxProblems(document));
        return document;
    }

    const std::optional<LibreOffice> office_ = LibreOffice::find();
    QTemporaryDir folder_;
    QMap<Pictures, QStringList> pictures_;
    QMap<QString, QString> problems_;
    QStringList leftovers_;
    QString failure_;
};

const Conversion& conversion()
{
    static const Conversion converted;
    return converted;
}

void expectLaidOut(const ReaderCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(conversion().problems(c), QString());
    const PdfPages pages = conversion().pages(c);
    EXPECT_EQ(pages.count, c.pages);
    EXPECT_FALSE(pages.sizes.isEmpty());
    for (const QSizeF& size : pages.sizes) {
        EXPECT_NEAR(size.width(), c.pageWidth, 1.0);
        EXPECT_NEAR(size.height(), c.pageHeight, 1.0);
    }
}

class RealReaders : public testing::Test {
protected:
    void SetUp() override
    {
        if (conversion().officeMissing())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_EQ(conversion().failure(), QString());
        ASSERT_EQ(conversion().leftovers(), QStringList()) << "a prepared copy was left behind";
    }
};

// The documents open in a real word processor as they were laid out: every page's title and
// table on a page of its own, of the paper and orientation chosen, and every document valid.
TEST_F(RealReaders, layOutEveryPageAsGenerated)
{
    for (const ReaderCase& c : LAYOUTS)
        expectLaidOut(c);
    EXPECT_EQ(conversion().problems(ONE_ROW), QString());
}

TEST_F(RealReaders, keepAOneRowPageFromSpillingAfterAPageBreak)
{
    expectLaidOut(ONE_ROW);
}

} // namespace
