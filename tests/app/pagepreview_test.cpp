// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/pagepreview.h"

#include "page/pageplan.h"
#include "photo/imagetime.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Runs the event loop until `done` holds or ten seconds have passed.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QTest::qWait(10);
    return done();
}

// The colour that picture `image` is decoded in, so that what the page shows tells whose
// pictures they are.
QColor colourOf(qsizetype image)
{
    return QColor::fromHsv(int(image * 37 % 360), 255, 255);
}

// Stands in for the decoding of photos: notes each picture it begins and holds it until the
// test opens the gate.
class GatedDecoder {
public:
    PreviewDecoder decoder()
    {
        return [this](const QString& path, double, double, bool, int, QSize) {
            std::unique_lock lock(mutex_);
            begun_.insert(path);
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(colourOf(path.mid(1).section(u'.', 0, 0).toInt()));
            return PreviewPicture{picture, QSize(400, 300)};
        };
    }

    void open()
    {
        const std::scoped_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    bool hasBegun(const QString& path)
    {
        const std::scoped_lock lock(mutex_);
        return begun_.contains(path);
    }

    qsizetype begunCount()
    {
        const std::scoped_lock lock(mutex_);
        return begun_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    QSet<QString> begun_;
};

class PagePreviewPictures : public testing::Test {
protected:
    // As many pictures to a page as the preview has workers, and never fewer than two.
    PagePreviewPictures()
        : perPage(std::max(2, QThread::idealThreadCount()))
    {
    }

    ~PagePreviewPictures() override
    {
        // The workers finish what they hold before the window goes.
        gate.open();
        preview.reset();
    }

    // The preview of `pages` pages of pictures "p0.jpg" ..., one row of `perPage` to a page, open
    // on the screen.
    PagePreview& open(int pages, const QStringList& remarks = {})
    {
        GenerationOptions options;
        options.rows = 1;
        options.columns = perPage;
        options.time = TimeSource::Now;
        const PageFrame frame{297, 420, PageOrientation::Portrait, {20, 20, 20, 20}, 0, {{}, 4}};
        QStringList paths;
        for (int i = 0; i < pages * perPage; ++i)
            paths.append(QStringLiteral("p%1.jpg").arg(i));
        ListEntries entries = entriesOf(paths);
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries[i].remark = remarks.value(i);
        PagePlan plan = planPages(frame, computeGeometry(frame, options, remarks), options, entries,
                                  readTimes(paths, TimeSource::Now).times);
        preview = std::make_unique<PagePreview>(
            nullptr, [](const PreviewContent&, Output) {}, gate.decoder());
        preview->showContent({std::move(plan), options, entries, {}});
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        return *preview;
    }

    // The pictures of page `page`, as their names.
    QStringList picturesOf(int page) const
    {
        QStringList names;
        for (int i = page * perPage; i < (page + 1) * perPage; ++i)
            names.append(QStringLiteral("p%1.jpg").arg(i));
        return names;
    }

    // Whether the page shown has the pictures of page `page` painted at its boxes.
    bool showsPicturesOf(int page) const
    {
        const QImage shown = preview->view->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        for (int i = page * perPage; i < (page + 1) * perPage; ++i)
            if (!colours.contains(colourOf(i).rgb()))
                return false;
        return true;
    }

    const int perPage;
    GatedDecoder gate;
    std::unique_ptr<PagePreview> preview;
};

TEST_F(PagePreviewPictures, aPagesPicturesArePaintedWhenDecodedAndTheNextPagesAreMadeAhead)
{
    PagePreview& shown = open(3);
    EXPECT_FALSE(shown.pagePicturesReady());
    EXPECT_FALSE(showsPicturesOf(0));

    gate.open();
    ASSERT_TRUE(waitFor([&] { return shown.pagePicturesReady(); }));
    EXPECT_TRUE(showsPicturesOf(0));
    for (const QString& picture : picturesOf(1))
        EXPECT_TRUE(waitFor([&] { return gate.hasBegun(picture); })) << picture.toStdString();

    QTest::mouseClick(shown.nextButton, Qt::LeftButton);
    EXPECT_EQ(shown.pageIndex(), 1);
    ASSERT_TRUE(waitFor([&] { return shown.pagePicturesReady(); }));
    EXPECT_TRUE(showsPicturesOf(1));
}

// With every worker busy on the first page, paging three pages ahead leaves the pictures of the
// pages passed on the way undecoded, and the page reached gets its own.
TEST_F(PagePreviewPictures, pagingAheadDropsThePicturesOfThePagesLeftBehind)
{
    PagePreview& shown = open(6);
    const int workers = std::max(1, QThread::idealThreadCount());
    ASSERT_TRUE(waitFor([&] { return gate.begunCount() == workers; }));

    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(shown.nextButton, Qt::LeftButton);
    ASSERT_EQ(shown.pageIndex(), 3);
    gate.open();

    ASSERT_TRUE(waitFor([&] { return shown.pagePicturesReady(); }));
    EXPECT_TRUE(showsPicturesOf(3));
    for (const QString& picture : picturesOf(4))
        EXPECT_TRUE(waitFor([&] { return gate.hasBegun(picture); })) << picture.toStdString();
    for (const int left : {1, 2})
        for (const QString& picture : picturesOf(left))
            EXPECT_FALSE(gate.hasBegun(picture)) << picture.toStdString();
}

// Each page shows the remarks of its pictures, line by line, as the document has them.
TEST_F(PagePreviewPictures, showsTheRemarkLinesOfEachPage)
{
    QStringList remarks(2 * perPage);
    remarks[0] = QStringLiteral("北側\n外壁");
    remarks[perPage + 1] = QStringLiteral("crack");
    PagePreview& shown = open(2, remarks);
    gate.open();
    const auto shownRemarks = [&] {
        QStringList lines;
        for (const LaidOutText& line : shown.view->page()->remarks)
            lines.append(line.text);
        return lines;
    };
    EXPECT_EQ(shownRemarks(), QStringList({QStringLiteral("北側"), QStringLiteral("外壁")}));
    QTest::mouseClick(shown.nextButton, Qt::LeftButton);
    EXPECT_EQ(shownRemarks(), QStringList({QStringLiteral("crack")}));
}

} // namespace
