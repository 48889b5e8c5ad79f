// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "imagefixtures.h"
#include "logcapture.h"

#include "app/list/rowthumbnails.h"
#include "app/list/thumbnaildelegate.h"

#include <QAccessible>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

// The thumbnails before the list's paths, as a person sees them in the painted rows.
namespace {

using imagefixtures::Corner;

// The photos whose thumbnails the window's list made, in the order it made them.
struct MadeThumbnails {
    QMutex mutex;
    QStringList paths;

    QStringList taken()
    {
        const QMutexLocker lock(&mutex);
        return std::exchange(paths, {});
    }
};

class ThumbnailsTest : public AppTest {
public:
    // Runs the event loop until `done` holds, for at most 30 seconds.
    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return done();
    }

protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
        rowThumbnails = [made = made](const QString& path, int turn, int side) {
            {
                const QMutexLocker lock(&made->mutex);
                made->paths.append(path);
            }
            return rowThumbnail(path, turn, side);
        };
    }

    EntryListView* list() const { return frame->listbox_01; }

    // Waits until the rows in view and near them have their thumbnails, and they are painted.
    void waitForThumbnails() const
    {
        EXPECT_TRUE(waitFor([&] { return !list()->makingThumbnails(); }));
        QCoreApplication::processEvents();
    }

    // The row at `row` as the list paints it now.
    QImage paintedRow(int row) const
    {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        return list()->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The picture before the path in the row at `row`: in the square at the row's start, what
    // differs from the row's background (which a selected row shades from top to bottom), up to
    // where a selected row's frame or the text begins. Null when the square is empty.
    QImage shownThumbnail(int row) const
    {
        const QImage painted = paintedRow(row);
        int end = ThumbnailDelegate::THUMBNAIL_SIDE + 6;
        for (int x = 2; x < end; ++x)
            if (painted.pixel(x, 0) != painted.pixel(1, 0))
                end = x;
        QRect found;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 2; x < end; ++x)
                if (painted.pixel(x, y) != painted.pixel(1, y))
                    found |= QRect(x, y, 1, 1);
        return found.isEmpty() ? QImage() : painted.copy(found);
    }

    QColor thumbnailColour(int row) const
    {
        const QImage shown = shownThumbnail(row);
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    // A JPEG of the blue picture with the red corner, stored to be shown turned by `orientation`.
    QString markedPhoto(const QString& name, int orientation) const
    {
        const QString path = homePath(name);
        imagefixtures::writeFile(
            path, imagefixtures::encoded(imagefixtures::markedPicture({120, 90}), "JPEG"));
        imagefixtures::setOrientation(path, orientation);
        return path;
    }

    std::shared_ptr<MadeThumbnails> made = std::make_shared<MadeThumbnails>();
};

bool near(const QColor& shown, const QColor& expected)
{
    return std::abs(shown.red() - expected.red()) < 24 &&
           std::abs(shown.green() - expected.green()) < 24 &&
           std::abs(shown.blue() - expected.blue()) < 24;
}

TEST_F(ThumbnailsTest, theRowsInViewShowTheirPhotosUprightAndAsTurnedByHand)
{
    const QStringList photos = {markedPhoto(QStringLiteral("upright.jpg"), 1),
                                markedPhoto(QStringLiteral("right.jpg"), 6),
                                markedPhoto(QStringLiteral("over.jpg"), 3)};
    startShown(photos);
    list()->setFocus();
    press(Qt::Key_Home, Qt::NoModifier);
    // Each row in turn brought into view with ↓, as a person goes down the list, and turned once
    // with Ctrl+R.
    const struct {
        Corner upright;
        Corner turned;
    } rows[] = {{Corner::TopLeft, Corner::TopRight},
                {Corner::TopRight, Corner::BottomRight},
                {Corner::BottomRight, Corner::BottomLeft}};
    for (int row = 0; row < 3; ++row) {
        if (row > 0)
            press(Qt::Key_Down, Qt::NoModifier);
        waitForThumbnails();
        const QImage upright = shownThumbnail(row);
        EXPECT_EQ(imagefixtures::redCorner(upright), rows[row].upright) << row;
        EXPECT_EQ(upright.size(), row == 1 ? QSize(48, 64) : QSize(64, 48)) << row;
        press(Qt::Key_R);
        waitForThumbnails();
        EXPECT_EQ(imagefixtures::redCorner(shownThumbnail(row)), rows[row].turned) << row;
    }
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(ThumbnailsTest, rowsHaveOneHeightAndKeepTheirPathsForScreenReaders)
{
    const QString photo = makeImage(QStringLiteral("a.png"), {40, 30}, Qt::darkGreen);
    const QString missing = homePath(QStringLiteral("missing.png"));
    startShown({photo, photo});
    typeRemark(0, QStringLiteral("x"));
    frame->insert(missing);
    settle();
    waitForThumbnails();

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(view, nullptr);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = list()->model()->index(row, 0);
        EXPECT_EQ(list()->visualRect(index).height(),
                  list()->visualRect(index.siblingAtRow(0)).height());
        EXPECT_GE(list()->visualRect(index).height(), ThumbnailDelegate::THUMBNAIL_SIDE);
        ASSERT_NE(view->child(row), nullptr);
        EXPECT_EQ(view->child(row)->text(QAccessible::Name), index.data().toString()) << row;
    }
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), photo + ImageListModel::REMARK_MARK);
}

// Rows scrolled past in one jump were never in view: nothing is made for them.
TEST_F(ThumbnailsTest, aFarJumpMakesNothingForTheRowsSkippedOver)
{
    const QString photo = makeImage(QStringLiteral("photo.png"), {40, 30}, Qt::darkYellow);
    QStringList photos;
    for (int i = 0; i < 200; ++i) {
        const QString copy = homePath(QStringLiteral("photo%1.png").arg(i, 3, 10, QChar(u'0')));
        ASSERT_TRUE(QFile::copy(photo, copy));
        photos.append(copy);
    }
    startShown(photos);
    list()->setFocus();
    press(Qt::Key_Home, Qt::NoModifier);
    waitForThumbnails();
    press(Qt::Key_End, Qt::NoModifier);
    waitForThumbnails();

    EXPECT_TRUE(near(thumbnailColour(199), Qt::darkYellow));
    const int page =
        list()->viewport()->height() / list()->visualRect(list()->currentIndex()).height() + 1;
    for (const QString& path : made->taken()) {
        const int row = int(photos.indexOf(path));
        EXPECT_TRUE(row < 3 * page || row >= 200 - 3 * page) << row;
    }
}

TEST_F(ThumbnailsTest, aPhotoReplacedOnDiskGetsANewThumbnail)
{
    const QString photo = makeImage(QStringLiteral("photo.png"), {40, 30}, Qt::red);
    const QString other = makeImage(QStringLiteral("other.png"), {80, 60}, Qt::blue);
    startShown({photo, other});
    waitForThumbnails();
    ASSERT_TRUE(near(thumbnailColour(0), Qt::red));

    makeImage(QStringLiteral("photo.png"), {60, 30}, Qt::green);
    clickEntry(0);
    EXPECT_TRUE(waitFor([&] { return near(thumbnailColour(0), Qt::green); }));
    EXPECT_EQ(shownThumbnail(0).size(), QSize(60, 30)) << "fitted, never enlarged";
}

TEST_F(ThumbnailsTest, aPhotoThatCannotBeReadShowsThePlaceholderAndItsPath)
{
    const QString good = makeImage(QStringLiteral("good.png"), {40, 30}, Qt::red);
    const QString broken = makeFile(QStringLiteral("broken.jpg"), "not a photo at all");
    const LogCapture log;
    startShown({broken, good});
    waitForThumbnails();

    // The placeholder's grey frame, crossed out, where the thumbnail would be.
    const QImage shown = shownThumbnail(0);
    ASSERT_FALSE(shown.isNull());
    EXPECT_NEAR(shown.width(), ThumbnailDelegate::THUMBNAIL_SIDE * 3 / 4, 5);
    EXPECT_NEAR(shown.height(), ThumbnailDelegate::THUMBNAIL_SIDE * 3 / 4, 5);
    const QImage placeholder = ThumbnailDelegate::placeholder(ThumbnailDelegate::THUMBNAIL_SIDE);
    const int side = ThumbnailDelegate::THUMBNAIL_SIDE;
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 4),
              placeholder.pixel(side / 2, side / 8 + shown.height() / 4));
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2),
              placeholder.pixel(side / 2, side / 2));
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), broken);
    EXPECT_TRUE(near(thumbnailColour(1), Qt::red));
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(log.warnings().filter(QStringLiteral("list thumbnail not made")).size(), 1);
}

// Off, the rows are a plain list view's rows of the same entries; the choice is stored.
TEST_F(ThumbnailsTest, switchedOffTheRowsAreThePathsAloneAsStored)
{
    const QString photo = makeImage(QStringLiteral("a.png"), {40, 30}, Qt::red);
    startShown({photo, photo});
    waitForThumbnails();
    ASSERT_TRUE(near(thumbnailColour(0), Qt::red));

    pickFromListMenu(list(), QStringLiteral("サムネイルを表示"));
    QListView plain;
    plain.setModel(list()->model());
    plain.setUniformItemSizes(true);
    plain.setFont(list()->font());
    const QModelIndex first = list()->model()->index(0, 0);
    EXPECT_EQ(list()->visualRect(first).height(), plain.visualRect(first).height());
    EXPECT_TRUE(shownThumbnail(0).isNull() || !near(thumbnailColour(0), Qt::red));
    const QImage off = list()->viewport()->grab().toImage();

    startShown({photo, photo});
    EXPECT_FALSE(list()->thumbnailsShown());
    EXPECT_EQ(list()->viewport()->grab().toImage(), off);

    pickFromListMenu(list(), QStringLiteral("サムネイルを表示"));
    waitForThumbnails();
    EXPECT_TRUE(near(thumbnailColour(0), Qt::red));
    startShown({photo});
    EXPECT_TRUE(list()->thumbnailsShown());
}

// A dragged entry takes its thumbnail along; undo brings both back.
TEST_F(ThumbnailsTest, draggedEntriesTakeTheirThumbnailsAlong)
{
    const QString red = makeImage(QStringLiteral("red.png"), {40, 30}, Qt::red);
    const QString blue = makeImage(QStringLiteral("blue.png"), {40, 30}, Qt::blue);
    startShown({red, blue});
    waitForThumbnails();
    const std::unique_ptr<QMimeData> carried = pickUpEntries(list(), 0);
    const QRect second = list()->visualRect(list()->model()->index(1, 0));
    EXPECT_TRUE(dropOnList(list(), *carried, second.center() + QPoint(0, second.height() / 4)));
    waitForThumbnails();
    EXPECT_EQ(frame->get_file_list(), QStringList({blue, red}));
    EXPECT_TRUE(near(thumbnailColour(0), Qt::blue));
    EXPECT_TRUE(near(thumbnailColour(1), Qt::red));
    EXPECT_EQ(frame->imageList.selectedRows(), QList<int>{1});

    press(Qt::Key_Z);
    waitForThumbnails();
    EXPECT_EQ(frame->get_file_list(), QStringList({red, blue}));
    EXPECT_TRUE(near(thumbnailColour(0), Qt::red));
    EXPECT_TRUE(near(thumbnailColour(1), Qt::blue));
}

} // namespace

namespace {

// However many rows a list has, what is kept stays within the bound: the least recently shown
// go first, and a row asked for again is made again.
TEST(RowThumbnailsBound, keepsNoMoreThanItsBoundAndMakesAgainWhatWentFirst)
{
    QTemporaryDir folder;
    QAtomicInt calls;
    const qint64 bound = 1024 * 1024;
    RowThumbnails thumbnails(
        [&calls](const QString&, int, int side) {
            calls.fetchAndAddRelaxed(1);
            QImage picture(side, side, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture;
        },
        bound);
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    imagefixtures::writeFile(photo, "a photo");
    const auto request = [&](int i) {
        // One photo as many entries: each turn and side is a thumbnail of its own.
        return RowThumbnailRequest{photo, i % 4, 100 + i};
    };
    for (int i = 0; i < 100; ++i) {
        thumbnails.want({request(i)});
        ASSERT_TRUE(ThumbnailsTest::waitFor([&] { return !thumbnails.busy(); }));
        ASSERT_TRUE(thumbnails.find(request(i)).has_value());
        EXPECT_LE(thumbnails.keptBytes(), bound);
    }
    EXPECT_FALSE(thumbnails.find(request(0)).has_value());
    thumbnails.want({request(0)});
    ASSERT_TRUE(ThumbnailsTest::waitFor([&] { return !thumbnails.busy(); }));
    EXPECT_TRUE(thumbnails.find(request(0)).has_value());
    EXPECT_EQ(calls.loadRelaxed(), 101);
}

} // namespace
