// Documents whose bytes are pinned: each case generates a document from pictures the test makes,
// and the SHA-256 of its parts must be the one recorded when the case was added. A change that
// moves a single byte of a document fails here; when the move is intended (a different picture
// encoder, a new part), record the new digest that the failure prints, and say why in the commit.

#include "imagefixtures.h"
#include "scripteddialogs.h"

#include "docgen/documentassembly.h"
#include "docgen/gifwriter.h"
#include "docx/zippackage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace {

using imagefixtures::TempFolder;

struct Digest {
    std::string sha256;
    int pictures = 0;
};

// The document's parts in order, each with its name, compression and bytes, but for the times of
// writing in its core properties.
Digest partsDigest(const QString& document)
{
    Digest digest;
    static const QRegularExpression writingTime(
        QStringLiteral("<dcterms:(created|modified)\\b[^>]*>[^<]*</dcterms:\\1>"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (docx::ZipEntry& part :
         docx::readZipArchive(std::filesystem::path(document.toStdU16String()))) {
        if (part.name == "docProps/core.xml")
            part.data = QString::fromStdString(part.data).remove(writingTime).toStdString();
        digest.pictures += part.name.starts_with("word/media/") ? 1 : 0;
        for (const std::string& field : {part.name, std::to_string(int(part.compression)),
                                         std::to_string(part.data.size()), part.data})
            hash.addData(QByteArrayView(field.data(), qsizetype(field.size())));
    }
    digest.sha256 = hash.result().toHex().toStdString();
    return digest;
}

struct Picture {
    const char* name;
    QSize size;
    int orientation; // EXIF orientation of a JPEG; 0 for none
};

// Every format the list accepts, wide, tall and square, turned by EXIF or not, a name that a
// caption must cut and one with characters a file name cannot hold.
const Picture PICTURES[] = {
    {"a.jpg", {64, 48}, 6},
    {"b.png", {40, 60}, 0},
    {"c.gif", {50, 30}, 0},
    {"d.bmp", {30, 30}, 0},
    {"e.tif", {80, 40}, 0},
    {"f.jpeg", {48, 64}, 3},
    {"写真 とても長い名前の付いたこの一枚 no 0123456789.png", {90, 60}, 0},
    {"g.tiff", {36, 72}, 0},
    {"h.dib", {20, 44}, 0},
    {"i.jpe", {70, 70}, 8},
};

struct GoldenCase {
    const char* name;
    const char* paper;
    const char* orientation;
    const char* rows;
    const char* columns;
    const char* time;
    const char* caption;
    const char* rotation;
    int pictures; // the first this many of PICTURES
    const char* digest;
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each picture's modification time, which the cases that read it put into captions.
QDateTime modificationTime(int index)
{
    return QDateTime(QDate(2024, 5, 17), QTime(9, 30).addSecs(index * 3671), QTimeZone::utc());
}

class GoldenDocument : public testing::TestWithParam<GoldenCase> {
protected:
    static void SetUpTestSuite()
    {
        // Captions show local times: the same for everyone who runs the test.
        qputenv("TZ", "UTC");
        tzset();
    }

    GoldenDocument()
    {
        QDir().mkpath(temp.sourcePath(QStringLiteral("out")));
        int index = 0;
        for (const Picture& picture : PICTURES) {
            const QString path = temp.sourcePath(QString::fromUtf8(picture.name));
            const QString suffix = QFileInfo(path).suffix();
            const char* format = suffix == u"dib"                        ? "bmp"
                                 : suffix == u"jpe" || suffix == u"jpeg" ? "jpg"
                                 : suffix == u"tiff"                     ? "tif"
                                                                         : nullptr;
            const QImage marked = imagefixtures::markedPicture(picture.size);
            if (suffix == u"gif") {
                QFile gif(path);
                EXPECT_TRUE(gif.open(QIODevice::WriteOnly));
                writeGif(marked, gif);
            } else {
                imagefixtures::writeFile(
                    path, imagefixtures::encoded(marked,
                                                 format ? format : suffix.toLatin1().constData()));
            }
            if (picture.orientation)
                imagefixtures::setOrientation(path, picture.orientation);
            QFile file(path);
            EXPECT_TRUE(
                file.open(QIODevice::ReadWrite) &&
                file.setFileTime(modificationTime(index++), QFileDevice::FileModificationTime));
            paths.append(path);
        }
    }

    ~GoldenDocument() override { EXPECT_EQ(temp.leftovers(), QStringList()); }

    TempFolder temp;
    QStringList paths;
    ScriptedDialogs dialogs;
};

TEST_P(GoldenDocument, isByteForByteTheRecordedOne)
{
    const GoldenCase& c = GetParam();
    GenerationRequest request;
    request.settings.page_size_default = QString::fromUtf8(c.paper);
    request.settings.muki_default = QString::fromUtf8(c.orientation);
    request.settings.gyousuu_default = QString::fromUtf8(c.rows);
    request.settings.retsusuu_default = QString::fromUtf8(c.columns);
    request.settings.image_title_default = QString::fromUtf8(c.caption);
    request.settings.datetime_type_default = QString::fromUtf8(c.time);
    request.datetime_type = request.settings.datetime_type_default;
    request.auto_rotation = QString::fromUtf8(c.rotation);
    request.paths = paths.first(c.pictures);
    request.programFolder = QStringLiteral(MOSARO_STAGE_DIR);
    request.outputFolder = temp.sourcePath(QStringLiteral("out"));

    QString current_filename;
    const GenerationOutcome outcome = generateDocument(request, dialogs, current_filename);
    ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
    const Digest digest = partsDigest(outcome.path);
    EXPECT_EQ(digest.pictures, c.pictures);
    EXPECT_EQ(digest.sha256, c.digest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoldenDocument,
    testing::Values(GoldenCase{"A4_portrait_2x2_numbered_turned", "A4", "縦向き", "2", "2",
                               "ワード生成日時", "(%N) %F", "1", 10,
                               "69c27173757e5fd6170fa3b5013f8512b9e55b95fb5e34fc13442d618934d071"},
                    GoldenCase{"A3_landscape_1x3_times_upright", "A3", "横向き", "1", "3",
                               "画像更新日時", "%Y-%m-%d %H:%M", "0", 10,
                               "c3507b5b962801c109ed6a97f9c367c97200703c19c137957dfb035e4142db2b"},
                    GoldenCase{"template_paper_3x1_no_captions_turned", "(指定なし)", "(指定なし)",
                               "3", "1", "画像更新日時", "(指定なし)", "1", 7,
                               "ccc7494fedfd04782709deee6762a051ccda37f2fc4d6cbf58481e39b7e2a4fe"},
                    GoldenCase{"B5_landscape_2x3_long_names", "B5", "横向き", "2", "3",
                               "ワード生成日時", "%F", "1", 10,
                               "01d97b8f0c4e6e7016b81256448d074f09cf94b386973a3865ea0799f07e6832"},
                    GoldenCase{"A5_portrait_4x4_japanese_captions", "A5", "縦向き", "4", "4",
                               "画像更新日時", "画像 #%N %Y年%m月%d日 %H時%M分", "0", 10,
                               "2614a4e22203875cb68fca122f0f68ecd828114e18e472590308433a59e21c9c"},
                    GoldenCase{"B4_template_orientation_1x1", "B4", "(指定なし)", "1", "1",
                               "ワード生成日時", "(%N) %F", "1", 5,
                               "f3019b39ca5e05ad4d8fec41a28989c3d38e789055ae7a985cbebbd920bf6e40"},
                    GoldenCase{"A2_landscape_3x2_empty_caption", "A2", "横向き", "３", "2",
                               "ワード生成日時", "", "1", 9,
                               "1d5030ec8d020c2bb2046680985a393b083cc39692fbfce8876d22b335019ec3"}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
