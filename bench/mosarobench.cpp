// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for the speed of generation and preview, run by hand on a photo corpus (see
// README.md). Each mode runs in a process of its own, so that the peak memory it prints is its
// own; run.sh runs them all and works out the ratios.
//
//   mosaro_bench generate FOLDER THREADS [KEEP]
//                                          the document of the photos in FOLDER, 2 x 2, captions,
//                                          turns; kept in the folder KEEP when one is given
//   mosaro_bench both FOLDER THREADS [KEEP]
//                                          the same document and its PDF, from one pass
//   mosaro_bench floor CORPUS              the codec work that document cannot do without
//   mosaro_bench preview CORPUS            the preview of each photo, and a list of 200 loaded
//   mosaro_bench phones CORPUS             the preview of one photo as JPEG, WebP, HEIC and AVIF

#include "core/dialogs.h"
#include "generation/generation.h"
#include "imagelist/imagelist.h"
#include "imagelist/imageorder.h"
#include "page/titles.h"
#include "photo/exif.h"
#include "photo/imagepreparation.h"
#include "photo/imagetime.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
#include <QTransform>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The images in `folder`, in name order.
QStringList photosIn(const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    const QStringList images = {QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"),
                                QStringLiteral("*.png"),  QStringLiteral("*.tif"),
                                QStringLiteral("*.tiff"), QStringLiteral("*.bmp"),
                                QStringLiteral("*.gif")};
    for (const QString& name : dir.entryList(images, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    if (paths.isEmpty())
        throw std::runtime_error("no photos in " + dir.path().toStdString() +
                                 ": make them with make-corpus.sh or make-corpora.sh");
    return paths;
}

// The corpus's 100 camera-like JPEGs, in name order.
QStringList corpusPhotos(const QString& corpus)
{
    return photosIn(corpus + QStringLiteral("/jpeg"));
}

struct Usage {
    double cpuSeconds;
    double systemSeconds;
    long peakKiB;
    long minorFaults;
};

Usage usage()
{
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(now.ru_utime) + seconds(now.ru_stime), seconds(now.ru_stime), now.ru_maxrss,
            now.ru_minflt};
}

void figure(const char* name, double value, const char* unit)
{
    std::printf("%-28s %12.3f %s\n", name, value, unit);
}

// Says nothing and keeps no file: the benchmark's output folder is fresh each time.
class SilentDialogs : public Dialogs {
public:
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString& message) override
    {
        throw std::runtime_error(message.toStdString());
    }
    Answer question(const QString&, const QString&) override { return Answer::No; }
    QString saveFileName(const QString&, const QString&, const QList<FileType>&,
                         const QString&) override
    {
        return {};
    }
};

// Notes when the last image is placed: what comes after it is the saving of the document.
class LastImageClock : public GenerationProgress {
public:
    explicit LastImageClock(const QElapsedTimer& wall)
        : wall_(wall)
    {
    }

    bool placing(qsizetype index, qsizetype total, const QString&) override
    {
        if (index == total - 1)
            lastImageNs = wall_.nsecsElapsed();
        return true;
    }

    qint64 lastImageNs = 0;

private:
    const QElapsedTimer& wall_;
};

int generate(const QString& folder, int threads, const QString& keep, Outputs outputs)
{
    QTemporaryDir output;
    GenerationOptions options;
    options.paper = paperNamed(QStringLiteral("A4"));
    options.orientation = PageOrientation::Portrait;
    options.rows = 2;
    options.columns = 2;
    options.time = TimeSource::Taken;
    options.pageTitle = QStringLiteral("写真一覧(%N)");
    options.pageTitleAlignment = TextAlignment::Center;
    options.caption = QStringLiteral("(%N) %F");
    options.fileName = QStringLiteral("写真一覧");
    options.quarterTurns = true;
    options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
    options.outputFolder = keep.isEmpty() ? output.path() : keep;
    const QStringList paths = photosIn(folder);
    SilentDialogs dialogs;

    const Usage before = usage();
    QElapsedTimer wall;
    LastImageClock lastImage(wall);
    wall.start();
    const GenerationOutcome outcome =
        runGeneration({options, entriesOf(paths), outputs}, dialogs, &lastImage, threads);
    const qint64 wallNs = wall.nsecsElapsed();
    const double seconds = double(wallNs) / 1e9;
    const Usage after = usage();
    if (outcome.status != GenerationOutcome::Status::Saved)
        throw std::runtime_error("the document was not saved");

    QStringList files;
    for (const auto& [output, name] :
         {std::pair(Output::Word, "the document"), std::pair(Output::Pdf, "the PDF"),
          std::pair(Output::Excel, "the workbook")}) {
        if (outputs.testFlag(output))
            files.append(QString::fromLatin1(name));
    }
    std::printf("generation of %lld photos with %d preparation thread(s), %s\n",
                static_cast<long long>(paths.size()), threads, qPrintable(files.join(u", ")));
    figure("wall", seconds, "s");
    figure("wall after the last image", double(wallNs - lastImage.lastImageNs) / 1e9, "s");
    figure("cpu", after.cpuSeconds - before.cpuSeconds, "s");
    figure("cpu of which system", after.systemSeconds - before.systemSeconds, "s");
    figure("minor page faults", double(after.minorFaults - before.minorFaults) / 1000, "thousand");
    figure("peak memory", double(after.peakKiB) / 1024, "MiB");
    figure("peak memory before start", double(before.peakKiB) / 1024, "MiB");
    if (!outcome.path.isEmpty()) {
        figure("document", double(QFileInfo(outcome.path).size()) / (1024 * 1024), "MiB");
        // The package's bytes depend on nothing but the photos and the settings: a change that
        // should leave the document alone shows here.
        QFile document(outcome.path);
        QCryptographicHash sha256(QCryptographicHash::Sha256);
        if (!document.open(QIODevice::ReadOnly) || !sha256.addData(&document))
            throw std::runtime_error("cannot read the document back");
        std::printf("%-28s %s\n", "document sha256", sha256.result().toHex().constData());
    }
    if (!outcome.pdfPath.isEmpty())
        figure("pdf", double(QFileInfo(outcome.pdfPath).size()) / (1024 * 1024), "MiB");
    if (!outcome.xlsxPath.isEmpty())
        figure("workbook", double(QFileInfo(outcome.xlsxPath).size()) / (1024 * 1024), "MiB");
    if (!keep.isEmpty()) {
        for (const QString& path : {outcome.path, outcome.pdfPath, outcome.xlsxPath}) {
            if (!path.isEmpty())
                std::printf("kept as %s\n", qPrintable(path));
        }
    }
    return 0;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The picture turned as generation turns it for a portrait cell: upright by its orientation, then
// a landscape picture a quarter turn clockwise. Untimed: the floor counts codec work only.
QImage turnedForCell(const QImage& decoded, const QByteArray& bytes)
{
    QImage picture;
    switch (ExifData::fromBytes(bytes).integer(ExifData::Orientation).value_or(1)) {
    case 3:
        picture = decoded.mirrored(true, true);
        break;
    case 6:
        picture = decoded.transformed(QTransform().rotate(90));
        break;
    case 8:
        picture = decoded.transformed(QTransform().rotate(270));
        break;
    default:
        picture = decoded.copy();
    }
    if (picture.width() > picture.height())
        picture = picture.transformed(QTransform().rotate(90));
    return picture;
}

void encodeJpeg(const QImage& picture, QByteArray& encoded)
{
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(picture))
        throw std::runtime_error("cannot encode: " + writer.errorString().toStdString());
}

// The processor time of the calling thread.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Times a stretch of work both by the clock and by the thread's processor time.
class Stopwatch {
public:
    template <typename Work> void time(Work&& work)
    {
        const double cpuStart = threadSeconds();
        QElapsedTimer wall;
        wall.start();
        work();
        wallSeconds += double(wall.nsecsElapsed()) / 1e9;
        cpuSeconds += threadSeconds() - cpuStart;
    }

    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// Single-threaded, with the pixel and byte buffers reused from photo to photo: decoding each
// photo once, encoding it at full size, and encoding it again halved for as long as the bytes
// exceed the bound.
int floor(const QString& corpus)
{
    const QStringList paths = corpusPhotos(corpus);
    // Every photo is decoded into the same memory, whatever its shape: Qt's decoder fills a
    // picture of the right size and format where it finds one.
    constexpr qsizetype LARGEST = qsizetype(4000) * 3000 * 4;
    const auto pixels = std::make_unique_for_overwrite<uchar[]>(std::size_t(LARGEST));
    QByteArray encoded;
    encoded.reserve(8 * 1024 * 1024);
    Stopwatch decoding;
    Stopwatch encoding;
    int encodes = 0;
    for (const QString& path : paths) {
        const QByteArray bytes = readFile(path);
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        QImageReader reader(&source);
        reader.setAutoTransform(false);
        const QSize size = reader.size();
        if (qsizetype(size.width()) * size.height() * 4 > LARGEST ||
            reader.imageFormat() != QImage::Format_RGB32)
            throw std::runtime_error("not a 12-megapixel colour photo: " + path.toStdString());
        QImage decoded(pixels.get(), size.width(), size.height(), size.width() * 4,
                       QImage::Format_RGB32);
        bool read = false;
        decoding.time([&] { read = reader.read(&decoded); });
        if (!read)
            throw std::runtime_error("cannot decode " + path.toStdString());

        QImage picture = turnedForCell(decoded, bytes);
        for (;;) {
            encoding.time([&] { encodeJpeg(picture, encoded); });
            ++encodes;
            if (encoded.size() <= PREPARED_IMAGE_MAX_BYTES)
                break;
            picture = picture.scaled(picture.width() / 2, picture.height() / 2,
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    std::printf("floor: %lld photos decoded once, %d encodes, one thread, buffers reused\n",
                static_cast<long long>(paths.size()), encodes);
    figure("floor wall", decoding.wallSeconds + encoding.wallSeconds, "s");
    figure("floor cpu", decoding.cpuSeconds + encoding.cpuSeconds, "s");
    figure("floor decode wall", decoding.wallSeconds, "s");
    figure("floor encode wall", encoding.wallSeconds, "s");
    return 0;
}

// As the window refreshes its preview after a change of the list: the thumbnail, the time and
// the caption of the selected entry.
void refreshPreview(const ImageList& list)
{
    const QList<int> selected = list.selectedRows();
    if (selected.isEmpty())
        return;
    const int position = selected.constFirst();
    const QString path = list.get_file_list().at(position);
    const QImage thumbnail = previewThumbnail(path);
    const QString title = convert_title(QStringLiteral("(%N) %F"), path, position,
                                        imageTime(TimeSource::Taken, path));
    if (thumbnail.isNull() || title.isEmpty())
        throw std::runtime_error("no preview for " + path.toStdString());
}

int preview(const QString& corpus)
{
    const QStringList paths = corpusPhotos(corpus);
    QElapsedTimer clock;
    double totalMs = 0;
    double slowestMs = 0;
    for (const QString& path : paths) {
        clock.start();
        previewThumbnail(path);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    const double thumbnailMs = totalMs / double(paths.size());

    QTemporaryDir folder;
    const QString listFile = folder.filePath(QStringLiteral("photos.txt"));
    {
        QFile file(listFile);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the list file");
        for (int round = 0; round < 2; ++round) {
            for (const QString& path : paths)
                file.write((QDir::toNativeSeparators(path) + u'\n').toUtf8());
        }
    }
    SilentDialogs dialogs;
    ImageList list(dialogs);
    // As the window adds it: the whole addition worked out, then one change and one refresh.
    list.setChangeHandler([&] { refreshPreview(list); });
    clock.start();
    list.insertAll({listFile});
    const double listSeconds = double(clock.nsecsElapsed()) / 1e9;

    // The list's two sorts over the 200 entries, as its context menu runs them.
    clock.start();
    sortedByShootingTime(list.get_file_list());
    const double takenSortMs = double(clock.nsecsElapsed()) / 1e6;
    clock.start();
    sortedByFileName(list.get_file_list());
    const double nameSortMs = double(clock.nsecsElapsed()) / 1e6;

    std::printf("preview of %lld photos, then a list file of %d loaded\n",
                static_cast<long long>(paths.size()), list.count());
    figure("preview thumbnail (mean)", thumbnailMs, "ms");
    figure("preview thumbnail (slowest)", slowestMs, "ms");
    figure("list of 200 loaded", listSeconds, "s");
    figure("sort of 200 by time taken", takenSortMs, "ms");
    figure("sort of 200 by file name", nameSortMs, "ms");
    return 0;
}

// The same 12-megapixel photo in the formats phones write, beside its JPEG, as make-corpora.sh
// makes them; the first preview of each is not counted, so that every file comes from the page
// cache and every decoder is loaded.
int phones(const QString& corpus)
{
    struct Format {
        const char* name;
        const char* file;
    };
    constexpr Format FORMATS[] = {
        {"JPEG", "photo.jpg"},
        {"WebP", "photo.webp"},
        {"HEIC, stored thumbnail", "thumbnail.heic"},
        {"HEIC, no thumbnail", "photo.heic"},
        {"AVIF, no thumbnail", "photo.avif"},
    };
    constexpr int RUNS = 5;
    const QDir folder(corpus + QStringLiteral("/phone"));
    std::printf("preview of one 12-megapixel photo in each format, the median of %d\n", RUNS);
    for (const Format& format : FORMATS) {
        const QString path = folder.filePath(QString::fromLatin1(format.file));
        if (!QFileInfo::exists(path))
            throw std::runtime_error("no " + path.toStdString() + ": run make-corpora.sh");
        previewThumbnail(path);
        std::vector<double> wallMs;
        const Usage before = usage();
        QElapsedTimer clock;
        for (int run = 0; run < RUNS; ++run) {
            clock.start();
            previewThumbnail(path);
            wallMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        const Usage after = usage();
        std::sort(wallMs.begin(), wallMs.end());
        std::printf("%-24s %9.1f ms wall, %9.1f ms processor time (all threads)\n", format.name,
                    wallMs[RUNS / 2], (after.cpuSeconds - before.cpuSeconds) * 1000 / RUNS);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // What each generating part writes.
    const std::map<std::string_view, Outputs> generating = {
        {"generate", Output::Word},
        {"both", Output::Word | Output::Pdf},
        {"xlsx", Output::Excel},
        {"all", Output::Word | Output::Pdf | Output::Excel},
    };
    const auto outputs = generating.find(argc > 1 ? std::string_view(argv[1]) : "");
    // As in mosaro-cli: the Word document and the workbook need Qt's core alone, the PDF's fonts
    // its GUI layer.
    const bool gui = outputs != generating.end() && outputs->second.testFlag(Output::Pdf);
    const std::unique_ptr<QCoreApplication> application =
        gui ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    const QString corpus = arguments.value(2);
    try {
        if (outputs != generating.end() && (arguments.size() == 4 || arguments.size() == 5))
            return generate(corpus, arguments.at(3).toInt(), arguments.value(4), outputs->second);
        if (mode == u"floor" && arguments.size() == 3)
            return floor(corpus);
        if (mode == u"preview" && arguments.size() == 3)
            return preview(corpus);
        if (mode == u"phones" && arguments.size() == 3)
            return phones(corpus);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mosaro_bench: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: mosaro_bench generate|both|xlsx|all FOLDER THREADS [KEEP] | floor "
                         "CORPUS | preview CORPUS | phones CORPUS\n");
    return 2;
}
