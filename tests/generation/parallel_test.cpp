// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagefixtures.h"
#include "savedpackage.h"
#include "scripteddialogs.h"

#include "core/imagefailure.h"
#include "generation/generation.h"
#include "photo/codecs/gifwriter.h"
#include "photo/imagepreparation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Status = GenerationOutcome::Status;
using imagefixtures::TempFolder;

// More workers than this machine may have cores, so that several pictures are always in work
// at once, whatever the machine.
constexpr int MANY_THREADS = 4;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every image until `stopAt`, on the thread it was made on.
class StoppingProgress : public GenerationProgress {
public:
    explicit StoppingProgress(qsizetype stopAt)
        : stopAt_(stopAt)
    {
    }

    bool placing(qsizetype index, qsizetype total, const QString&) override
    {
        EXPECT_EQ(std::this_thread::get_id(), thread_) << "told on another thread";
        EXPECT_EQ(total, 8);
        indices.push_back(index);
        return index != stopAt_;
    }

    std::vector<qsizetype> indices;

private:
    qsizetype stopAt_;
    std::thread::id thread_ = std::this_thread::get_id();
};

// The names of the entries that the archive's local headers hold, in order.
std::vector<std::string> entryNames(const QByteArray& archive)
{
    const auto field = [&](qsizetype at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(archive.at(at + i));
        return value;
    };
    std::vector<std::string> names;
    for (qsizetype at = 0; at + 30 <= archive.size() && field(at, 4) == 0x04034b50;) {
        const qsizetype nameLength = field(at + 26, 2);
        names.push_back(archive.sliced(at + 30, nameLength).toStdString());
        at += 30 + nameLength + field(at + 28, 2) + field(at + 18, 4);
    }
    return names;
}

// As much of a raw deflate stream as its bytes so far give.
std::string inflatedSoFar(const QByteArray& deflated)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    std::string text;
    std::string out(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = uInt(deflated.size());
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        result = inflate(&stream, Z_SYNC_FLUSH);
        text.append(out.data(), out.size() - stream.avail_out);
    } while (result == Z_OK && stream.avail_out == 0);
    inflateEnd(&stream);
    return text;
}

// What the output folder holds while the last image is placed: the entries of the archive being
// written, and the text of the parts written beside it so far.
class FolderWatch : public GenerationProgress {
public:
    explicit FolderWatch(QString folder)
        : folder_(std::move(folder))
    {
    }

    bool placing(qsizetype index, qsizetype total, const QString&) override
    {
        if (index + 1 < total)
            return true;
        for (const QFileInfo& file : QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden)) {
            const QByteArray bytes = fileBytes(file.filePath());
            if (bytes.startsWith("PK\x03\x04"))
                entries = entryNames(bytes);
            else
                written += inflatedSoFar(bytes);
        }
        return true;
    }

    std::vector<std::string> entries;
    std::string written;

private:
    QString folder_;
};

// Every generation runs with the temporary folder pointed at an empty folder of the test's
// own, which must be empty again afterwards: no prepared copy may outlive its generation.
class ParallelAssembly : public testing::Test {
protected:
    ParallelAssembly()
    {
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder(QStringLiteral("out"));
        options.time = TimeSource::Taken;
        options.quarterTurns = true;
        options.paper = paperNamed(QStringLiteral("A4"));
        options.orientation = PageOrientation::Portrait;
        options.pageTitle = QStringLiteral("写真一覧(%N)");
        options.pageTitleAlignment = TextAlignment::Center;
        options.caption = QStringLiteral("(%N) %F %Y-%m-%d %H:%M:%S");
        options.fileName = QStringLiteral("写真一覧");
    }

    ~ParallelAssembly() override
    {
        EXPECT_TRUE(temp.leftovers().isEmpty())
            << "left in the temporary folder: " << temp.leftovers().join(u' ').toStdString();
    }

    QString folder(const QString& name) const
    {
        const QString path = temp.sourcePath(name);
        QDir().mkpath(path);
        return path;
    }

    QString picture(const QString& name, const QImage& image, const char* format)
    {
        const QString path = temp.sourcePath(name);
        imagefixtures::writeFile(path, imagefixtures::encoded(image, format));
        return path;
    }

    QString gif(const QString& name, const QImage& image)
    {
        const QString path = temp.sourcePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        writeGif(image, file);
        return path;
    }

    QString jpeg(const QString& name, int orientation)
    {
        const QString path = picture(name, imagefixtures::markedPicture({320, 240}), "jpeg");
        imagefixtures::setOrientation(path, orientation);
        return path;
    }

    // JPEGs with each orientation that turns, and one of every other format; the noisy PNG is
    // large enough to be halved.
    QStringList mixedList()
    {
        const QImage marked = imagefixtures::markedPicture({300, 400});
        return {jpeg(QStringLiteral("o1.jpg"), 1),
                jpeg(QStringLiteral("o3.JPG"), 3),
                jpeg(QStringLiteral("o6.jpeg"), 6),
                jpeg(QStringLiteral("o8.jpg"), 8),
                picture(QStringLiteral("noise.png"), imagefixtures::noise({700, 700}), "png"),
                gif(QStringLiteral("tall.gif"), marked),
                picture(QStringLiteral("tall.tif"), marked, "tiff"),
                picture(QStringLiteral("tall.bmp"), marked, "bmp")};
    }

    // A turned JPEG too large to stay whole: halved after its turn.
    QString noisyJpeg()
    {
        const QString path =
            picture(QStringLiteral("noise.jpg"), imagefixtures::noise({1600, 1200}), "jpeg");
        imagefixtures::setOrientation(path, 8);
        return path;
    }

    // Copies of every lossless format too large to stay whole, so that each is halved after an
    // encoding cut short at the size bound.
    QStringList noisyLossless()
    {
        return {picture(QStringLiteral("noise.tif"), imagefixtures::noise({700, 640}, 2), "tiff"),
                picture(QStringLiteral("noise.bmp"), imagefixtures::noise({640, 700}, 3), "bmp"),
                gif(QStringLiteral("noise.gif"), imagefixtures::noise({1200, 1000}, 4))};
    }

    GenerationOutcome generate(int threads, GenerationProgress* progress = nullptr)
    {
        return runGeneration({options, entriesOf(paths)}, dialogs, progress, threads);
    }

    // The image that the failing generation names.
    QString failedImage(int threads)
    {
        try {
            generate(threads);
        } catch (const ImageFailure& failure) {
            return failure.file();
        }
        ADD_FAILURE() << "no image failed";
        return {};
    }

    TempFolder temp; // first: it points TMPDIR away before anything makes a temporary file
    GenerationOptions options;
    QStringList paths;
    ScriptedDialogs dialogs;
};

TEST_F(ParallelAssembly, givesThePackageThatOneThreadGivesEntryForEntry)
{
    paths = mixedList() + QStringList{noisyJpeg()} + noisyLossless() + mixedList().mid(0, 3);
    const GenerationOutcome one = generate(1);
    options.outputFolder = folder(QStringLiteral("parallel"));
    const GenerationOutcome many = generate(MANY_THREADS);
    ASSERT_EQ(one.status, Status::Saved);
    ASSERT_EQ(many.status, Status::Saved);

    const SavedPackage expected(fsPath(one.path));
    const SavedPackage actual(fsPath(many.path));
    ASSERT_EQ(actual.entries().size(), expected.entries().size());
    int pictures = 0;
    for (std::size_t i = 0; i < expected.entries().size(); ++i) {
        const docx::ZipEntry& want = expected.entries()[i];
        const docx::ZipEntry& got = actual.entries()[i];
        EXPECT_EQ(got.name, want.name);
        EXPECT_TRUE(got.data == want.data) << want.name << " differs";
        pictures += want.name.starts_with("word/media/") ? 1 : 0;
    }
    EXPECT_EQ(pictures, paths.size());
}

// Each worker prepares one image after another in the same memory: what an image before left
// there must not show in the next copy.
TEST_F(ParallelAssembly, reusedBuffersGiveTheCopiesThatFreshMemoryGives)
{
    QStringList paths = {noisyJpeg()};
    paths += mixedList() + noisyLossless();
    paths.append(paths.constFirst());
    PreparationBuffers buffers;
    for (const QString& path : paths) {
        for (const double boxWidth : {80.0, 113.0}) {
            const PreparedImage reused =
                process_image(path, boxWidth, 193 - boxWidth, true, buffers);
            const PreparedImage fresh = process_image(path, boxWidth, 193 - boxWidth, true);
            EXPECT_EQ(reused.pixelSize(), fresh.pixelSize()) << path.toStdString();
            EXPECT_TRUE(fileBytes(reused.path()) == fileBytes(fresh.path())) << path.toStdString();
        }
    }
    const PreparedImage noisy = process_image(paths.constFirst(), 80, 113, true);
    EXPECT_EQ(noisy.pixelSize(), QSize(600, 800)) << "turned, then halved once";
    for (const QString& path : noisyLossless()) {
        const QSize source = QImageReader(path).size();
        const PreparedImage halved = process_image(path, 80, 113, false);
        EXPECT_EQ(halved.pixelSize(), source / 2) << path.toStdString();
    }
}

// Pages and pictures go into the output folder as they are made, so that memory does not grow
// with the list: before the last image is placed, the archive holds every picture placed, and the
// start of the document's text is on disk beside it, as far as deflating it has come (a block of
// deflated text holds some hundreds of these pages).
TEST_F(ParallelAssembly, writesThePackageAsThePagesGo)
{
    constexpr int IMAGES = 1000;
    // Names that deflate cannot shorten much, so that the pages' text fills several of its
    // blocks.
    options.caption = QStringLiteral("%F");
    const QImage tiny = imagefixtures::markedPicture({16, 12});
    for (int n = 1; n <= IMAGES; ++n) {
        const QByteArray number = QByteArray::number(n);
        const QString scrambled = QString::fromLatin1(
            QCryptographicHash::hash(number, QCryptographicHash::Sha256).toHex());
        paths.append(
            picture(QStringLiteral("photo%1 %2.png").arg(n, 4, 10, QChar(u'0')).arg(scrambled),
                    tiny, "png"));
    }
    FolderWatch watch(options.outputFolder);
    ASSERT_EQ(generate(MANY_THREADS, &watch).status, Status::Saved);

    std::vector<std::string> media;
    for (const std::string& name : watch.entries) {
        if (name.starts_with("word/media/"))
            media.push_back(name);
    }
    EXPECT_EQ(media.size(), std::size_t(IMAGES - 1));
    EXPECT_TRUE(watch.written.starts_with("<?xml")) << watch.written.substr(0, 100);
    for (const char* caption : {"photo0001 ", "photo0500 "})
        EXPECT_NE(watch.written.find(caption), std::string::npos)
            << caption << " is not written yet";
    EXPECT_EQ(watch.written.find("photo1000 "), std::string::npos);
    EXPECT_EQ(QDir(options.outputFolder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    const SavedPackage saved(
        fsPath(QDir(options.outputFolder).filePath(QStringLiteral("写真一覧.docx"))));
    EXPECT_TRUE(saved.entry("word/document.xml").data.starts_with(watch.written));
}

class ParallelFailure : public ParallelAssembly, public testing::WithParamInterface<int> {};

TEST_P(ParallelFailure, reportsTheFirstUnreadableImageAndLeavesNothing)
{
    paths = mixedList();
    imagefixtures::writeFile(paths[2], "no picture at all");
    imagefixtures::writeFile(paths[6], "nor this one");
    EXPECT_EQ(failedImage(GetParam()), paths[2]);
    EXPECT_TRUE(QDir(options.outputFolder).isEmpty());
}

TEST_P(ParallelFailure, leavesThePreviousNameWhenAnImagesTimeCannotBeRead)
{
    paths = mixedList();
    options.time = TimeSource::Modified;
    QFile::remove(paths[2]);
    EXPECT_EQ(failedImage(GetParam()), paths[1]);
    EXPECT_TRUE(QDir(options.outputFolder).isEmpty());
}

TEST_P(ParallelFailure, stopsAtACancelWithoutWritingAnything)
{
    paths = mixedList();
    StoppingProgress progress(3);
    EXPECT_EQ(generate(GetParam(), &progress).status, Status::Cancelled);
    EXPECT_EQ(progress.indices, (std::vector<qsizetype>{0, 1, 2, 3}));
    EXPECT_TRUE(QDir(options.outputFolder).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelFailure, testing::Values(1, MANY_THREADS),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

} // namespace
