// SPDX-License-Identifier: GPL-3.0-or-later
// Documents whose bytes are pinned: each case generates a document from pictures the test makes,
// and the SHA-256 of its parts must be the one recorded when the case was added; the window and
// mosaro-cli write the same bytes. The pictures' resolution, which the copies keep, is the
// screen's once a QApplication exists, so these digests hold for the tests' one main. A change
// that moves a single byte of a document fails here; when the move is intended (a different picture
// encoder, a new part), record the new digest that the failure prints, and say why in the commit.

#include "documentparts.h"
#include "imagefixtures.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "app/window/mainwindow.h"
#include "app/window/mosaroapplication.h"
#include "docx/zippackage.h"
#include "generation/generation.h"
#include "photo/codecs/gifwriter.h"
#include "settings/generationsettings.h"
#include "settings/settingsstore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using imagefixtures::TempFolder;

struct Digest {
    std::string sha256;
    int pictures = 0;
};

// The document's parts in the order of their names, each with its name, compression and bytes,
// but for the times of writing in its core properties. The order of the entries in the archive
// is left out: a package written as it is made has its pictures before the main part. That
// "[Content_Types].xml" comes first is checked apart.
Digest partsDigest(const QString& document)
{
    Digest digest;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<docx::ZipEntry> parts = partsWithoutWritingTimes(document);
    EXPECT_EQ(parts.empty() ? std::string() : parts.front().name, "[Content_Types].xml");
    std::sort(parts.begin(), parts.end(),
              [](const docx::ZipEntry& a, const docx::ZipEntry& b) { return a.name < b.name; });
    for (const docx::ZipEntry& part : parts) {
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

// The pictures of PICTURES in a private folder, which also stands in for the temporary folder.
class GoldenPictures {
protected:
    GoldenPictures()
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

    ~GoldenPictures() { EXPECT_EQ(temp.leftovers(), QStringList()); }

    // Captions show local times: the same for everyone who runs the test.
    const ScopedTimeZone utc{"UTC"};
    TempFolder temp;
    QStringList paths;
    ScriptedDialogs dialogs;
};

class GoldenDocument : public GoldenPictures, public testing::TestWithParam<GoldenCase> {};

const GoldenCase CASES[] = {
    GoldenCase{"A4_portrait_2x2_numbered_turned", "A4", "縦向き", "2", "2", "ワード生成日時",
               "(%N) %F", "1", 10,
               "33e364961f96ccce7d36a4a3f71961033e7d79a676cd58b994b6148afec74298"},
    GoldenCase{"A3_landscape_1x3_times_upright", "A3", "横向き", "1", "3", "画像更新日時",
               "%Y-%m-%d %H:%M", "0", 10,
               "1f69210e95eb67d9ed4e11d168119f47665df41cfc935254b392b31d30c30c40"},
    GoldenCase{"template_paper_3x1_no_captions_turned", "(指定なし)", "(指定なし)", "3", "1",
               "画像更新日時", "(指定なし)", "1", 7,
               "046cbef0bc14d5f2e671a2fac57563e766cadf3965cf87eee6a131a424eceb1b"},
    GoldenCase{"B5_landscape_2x3_long_names", "B5", "横向き", "2", "3", "ワード生成日時", "%F", "1",
               10, "3e26bcaa35812a64f567a1389b8754abf8b6df27b082ba8514a74570310264d2"},
    GoldenCase{"A5_portrait_4x4_japanese_captions", "A5", "縦向き", "4", "4", "画像更新日時",
               "画像 #%N %Y年%m月%d日 %H時%M分", "0", 10,
               "8bc918304fb8a87e108e308d795cccd9ccc6daab724ce3feeb29cc67d99c0e5a"},
    GoldenCase{"B4_template_orientation_1x1", "B4", "(指定なし)", "1", "1", "ワード生成日時",
               "(%N) %F", "1", 5,
               "06944faee01768656f5f014d85fca50ec2d44d81664fb3c236ffeec2a0b1005b"},
    GoldenCase{"A2_landscape_3x2_empty_caption", "A2", "横向き", "３", "2", "ワード生成日時", "",
               "1", 9, "da30344df3592963a60f296605e5c75deb77634ddb35c0ce9fb1fbeeafa6a4ac"}};

TEST_P(GoldenDocument, isByteForByteTheRecordedOne)
{
    const GoldenCase& c = GetParam();
    Settings settings;
    settings.value(SettingId::PageSize) = QString::fromUtf8(c.paper);
    settings.value(SettingId::Muki) = QString::fromUtf8(c.orientation);
    settings.value(SettingId::Gyousuu) = QString::fromUtf8(c.rows);
    settings.value(SettingId::Retsusuu) = QString::fromUtf8(c.columns);
    settings.value(SettingId::ImageTitle) = QString::fromUtf8(c.caption);
    settings.value(SettingId::DatetimeType) = QString::fromUtf8(c.time);
    settings.value(SettingId::AutoRotation) = QString::fromUtf8(c.rotation);
    GenerationOptions options = generationOptions(settings);
    options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
    options.outputFolder = temp.sourcePath(QStringLiteral("out"));

    const GenerationOutcome outcome =
        runGeneration({options, entriesOf(paths.first(c.pictures))}, dialogs);
    ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
    const Digest digest = partsDigest(outcome.path);
    EXPECT_EQ(digest.pictures, c.pictures);
    EXPECT_EQ(digest.sha256, c.digest);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenDocument, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

// The window and mosaro-cli, each over a home of its own, write the documents of two cases.
class GoldenFrontEnds : public GoldenPictures, public testing::Test {
protected:
    GoldenFrontEnds()
    {
        for (const char* folder : {"home/Desktop", "home/config", "home/out"})
            QDir().mkpath(temp.sourcePath(QString::fromLatin1(folder)));
    }

    QString home(const char* name = "") const
    {
        return temp.sourcePath(QStringLiteral("home/") + QString::fromUtf8(name));
    }

    // The document that mosaro-cli writes from the first `pictures` pictures.
    Digest cli(const QStringList& options, int pictures) const
    {
        QProcess process;
        process.start(QStringLiteral(MOSARO_CLI),
                      QStringList{QStringLiteral("--output-dir"), home("out")} + options +
                          paths.first(pictures));
        if (!process.waitForFinished(120'000)) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QString document = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        const Digest digest = partsDigest(document);
        QFile::remove(document);
        return digest;
    }

private:
    const ScopedEnvironment home_{"HOME", QFile::encodeName(home())};
    const ScopedEnvironment config_{"XDG_CONFIG_HOME", QFile::encodeName(home("config"))};
};

TEST_F(GoldenFrontEnds, writeTheRecordedDocuments)
{
    const GoldenCase& times = CASES[1];
    {
        SettingsStore store(home("config/Brenwick/Mosaro.ini"));
        MainWindow root;
        auto* frame = new MosaroApplication(
            root, {dialogs, store, QStringLiteral(MOSARO_STAGE_DIR)}, paths.first(times.pictures));
        root.routeEvents(frame);
        for (const auto& [id, text] : {std::pair{SettingId::PageSize, times.paper},
                                       std::pair{SettingId::Muki, times.orientation},
                                       std::pair{SettingId::Gyousuu, times.rows},
                                       std::pair{SettingId::Retsusuu, times.columns},
                                       std::pair{SettingId::DatetimeType, times.time},
                                       std::pair{SettingId::ImageTitle, times.caption},
                                       std::pair{SettingId::AutoRotation, times.rotation}})
            frame->setText(id, QString::fromUtf8(text));
        frame->commandOK();
    }
    const QStringList written = QDir(home("Desktop")).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1) << dialogs.shown.last().message.toStdString();
    EXPECT_EQ(partsDigest(home("Desktop/") + written.first()).sha256, times.digest) << "window";

    EXPECT_EQ(cli({QStringLiteral("--paper"), QStringLiteral("A3"), QStringLiteral("--orientation"),
                   QStringLiteral("landscape"), QStringLiteral("--rows"), QStringLiteral("1"),
                   QStringLiteral("--columns"), QStringLiteral("3"), QStringLiteral("--time"),
                   QStringLiteral("modified"), QStringLiteral("--caption"),
                   QString::fromUtf8(times.caption), QStringLiteral("--no-rotate")},
                  times.pictures)
                  .sha256,
              times.digest)
        << "mosaro-cli";

    const GoldenCase& turned = CASES[0];
    EXPECT_EQ(cli({QStringLiteral("--template"), QStringLiteral(MOSARO_STAGE_DIR "/template.docx"),
                   QStringLiteral("--paper"), QStringLiteral("A4"), QStringLiteral("--orientation"),
                   QStringLiteral("portrait"), QStringLiteral("--rows"), QStringLiteral("2"),
                   QStringLiteral("--columns"), QStringLiteral("2"), QStringLiteral("--time"),
                   QStringLiteral("now"), QStringLiteral("--caption"),
                   QString::fromUtf8(turned.caption), QStringLiteral("--rotate")},
                  turned.pictures)
                  .sha256,
              turned.digest)
        << "mosaro-cli with --template";
}

} // namespace
