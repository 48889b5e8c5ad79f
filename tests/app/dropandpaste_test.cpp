// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "logcapture.h"
#include "permissions.h"

#include <algorithm>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// Exercises the two ways pictures reach the list from outside the window: files dropped on it and
// images pasted from the clipboard. A drop only queues its paths in dropPoll(); a poll, or a
// direct call of drop_check, takes the whole batch, lists the files and previews the last one. A
// paste saves the clipboard image as a numbered PNG in the temp folder and lists that file, with
// pastedImages() holding the last number used. Closing the window deletes the pasted files and
// sets the number to -1. Tests call start() before dropping or pasting, because the helpers work
// on frame.
class DropAndPasteTest : public AppTest {
protected:
    void SetUp() override
    {
        // With settings already stored no greeting box appears, so dialogs.shown holds only what
        // the test causes. The clipboard is shared by the whole process and would carry an earlier
        // test's content over.
        Settings builtIn;
        store->save_settings(builtIn);
        QGuiApplication::clipboard()->clear();
    }

    // Both events are handled before sendEvent returns, so the mime data can live on the stack. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &enter);
        // A real drop follows only an accepted enter, but sendEvent delivers the drop regardless,
        // so acceptance has to be checked here.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &drop);
    }

    void pasteImage(QColor color)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        QGuiApplication::clipboard()->setImage(image);
        frame->on_ctrl_v();
        settle();
    }

    QString pasted(int number) const
    {
        return QDir(tempFolder()).filePath(QStringLiteral("Image-%1.png").arg(number));
    }
};

TEST_F(DropAndPasteTest, droppedFilesJoinTheListAtTheNextPollAndFoldersAreIgnored)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    // The directory's name ends like an image's, so the suffix alone cannot tell it from a file.
    QDir(home.path()).mkdir(QStringLiteral("folder.png"));
    MosaroApplication& app = start();

    const QString folder = homePath(QStringLiteral("folder.png"));
    const QString gone = homePath(QStringLiteral("gone.png"));
    drop({a, folder, b, gone});
    // No events have been processed since the drop, so the poll has had no chance to run.
    EXPECT_TRUE(app.get_file_list().isEmpty()) << "taken only by the poll";
    EXPECT_EQ(app.dropPoll().waiting(), QStringList({a, folder, b, gone}))
        << "told apart from files only when the batch is worked out";

    app.drop_check();
    settle();
    EXPECT_EQ(app.get_file_list(), QStringList({a, b}));
    // Rows count from 0: of the two entries added, the last one, b, is left selected.
    EXPECT_EQ(app.imageList.selectedRows(), QList<int>{1});
    EXPECT_TRUE(app.dropPoll().waiting().isEmpty());
}

TEST_F(DropAndPasteTest, theFirstPollRunsOnceTheEventLoopIsIdleAndThenEvery600Milliseconds)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = start();
    EXPECT_EQ(DropPoll::interval, 600);
    drop({a});
    // One pass of the event loop is enough for the first poll; settle() then lets the listing
    // finish before the list is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.dropPoll().waiting().isEmpty()) << "taken by the first poll";
    settle();
    EXPECT_EQ(app.get_file_list(), QStringList({a}));
}

// Only the entry that a batch leaves selected is previewed: an image that cannot be previewed
// before it stops nothing; at its end, it leaves the title line empty and says nothing.
TEST_F(DropAndPasteTest, aDroppedBatchIsPreviewedAtItsLastEntryOnly)
{
    const QString good = makeImage(QStringLiteral("good.png"));
    const QString broken = homePath(QStringLiteral("broken.png"));
    // The name promises an image but the content is text, so the file exists and is listed, yet
    // has no preview.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no image");
    file.close();
    MosaroApplication& app = start();
    drop({broken, good});
    app.drop_check();
    settle();
    EXPECT_EQ(app.get_file_list(), QStringList({broken, good}));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(2) good」"));
    EXPECT_FALSE(app.label_18->pixmap().isNull());

    // Capturing starts after the first batch, so its warnings cannot satisfy the check below.
    const LogCapture log;
    drop({good, broken});
    app.drop_check();
    settle();
    // Files already listed are added again: two old entries plus two dropped ones make four, and
    // row 3 is selected.
    EXPECT_EQ(app.get_file_list(), QStringList({broken, good, good, broken}));
    EXPECT_EQ(app.imageList.selectedRows(), QList<int>{3});
    EXPECT_TRUE(app.label_22->text().isEmpty());
    // The preview's failure is the drop's own line; the EXIF reader and the rows' thumbnails log
    // theirs on other threads, in no fixed order.
    const QStringList warnings = log.warnings();
    // Both the prefix and the path must be in the same line, since other warnings may name the
    // same file.
    const auto previewFailed = [&](const QString& path) {
        return std::any_of(warnings.cbegin(), warnings.cend(), [&](const QString& line) {
            return line.startsWith(QLatin1String("dropped files not all added")) &&
                   line.contains(path);
        });
    };
    EXPECT_TRUE(previewFailed(broken)) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DropAndPasteTest, pastedImagesAreNumberedFromOne)
{
    MosaroApplication& app = start();
    pasteImage(Qt::red);
    pasteImage(Qt::green);
    EXPECT_EQ(frame->pastedImages().lastNumber(), 2);
    EXPECT_EQ(app.get_file_list(), QStringList({pasted(1), pasted(2)}));
    EXPECT_EQ(app.imageList.selectedRows(), QList<int>{1});
    // PNG is lossless, so the exact colour shows that the second paste wrote its own image and not
    // the first one's again.
    EXPECT_EQ(QImage(pasted(2)).pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(DropAndPasteTest, textOnTheClipboardPastesNothing)
{
    MosaroApplication& app = start();
    QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
    frame->on_ctrl_v();
    // Text does not use up a number, unlike the copied file names in the next test.
    EXPECT_EQ(frame->pastedImages().lastNumber(), 0);
    EXPECT_TRUE(app.get_file_list().isEmpty());
}

TEST_F(DropAndPasteTest, copiedFileNamesUseUpANumberButAddNothing)
{
    MosaroApplication& app = start();
    // Allocated on the heap because the clipboard takes ownership of the data.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(makeImage(QStringLiteral("a.png")))});
    QGuiApplication::clipboard()->setMimeData(data);
    frame->on_ctrl_v();
    EXPECT_EQ(frame->pastedImages().lastNumber(), 1);
    EXPECT_TRUE(app.get_file_list().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(DropAndPasteTest, aPasteThatCannotBeWrittenAddsNothingShowsNoBoxAndLogsWhy)
{
    MosaroApplication& app = start();
    const WithoutPermissionOverride asUser;
    if (!asUser.permissionsApply())
        GTEST_SKIP() << "file permissions cannot be made to apply to this thread";
    // Without write permission on the folder no file can be created in it, while it can still be
    // listed.
    ASSERT_TRUE(QFile::setPermissions(tempFolder(), QFile::ReadOwner | QFile::ExeOwner));
    const LogCapture log;
    pasteImage(Qt::red);
    // Restored before the checks, so that a failing ASSERT cannot leave the folder read-only.
    QFile::setPermissions(tempFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(app.get_file_list().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
    ASSERT_EQ(log.warnings().size(), 1);
    EXPECT_TRUE(log.warnings().front().contains(pasted(1))) << log.warnings().front().toStdString();
}

TEST_F(DropAndPasteTest, closingDeletesThePastedImagesThenExits)
{
    start();
    for (int i = 0; i < 3; ++i)
        pasteImage(Qt::blue);
    // Numbering starts at 1 in a fresh run, so a file numbered 0 matches the naming pattern
    // without having been pasted.
    QFile zero(pasted(0));
    ASSERT_TRUE(zero.open(QIODevice::WriteOnly));
    zero.close();
    // SetUp stored this file; with it removed, finding it at the end proves that closing wrote it.
    QFile::remove(settingsFile());

    root->close();
    // Image-0.png was not pasted by this run: it stays.
    EXPECT_EQ(tempFiles(), QStringList{QStringLiteral("Image-0.png")});
    // The next paste takes the number after this one, which is why it would be 0 and not 1.
    EXPECT_EQ(frame->pastedImages().lastNumber(), -1);
    EXPECT_TRUE(root->isDestroyed());
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

// The pasted files are deleted even though the bad field then stops the close: Image-1.png is gone
// while the window stays. The number was set to -1 as well, so the next paste becomes Image-0.png.
TEST_F(DropAndPasteTest, closingWithARejectedFieldKeepsTheWindowAndTheNextPasteIsNumberedZero)
{
    MosaroApplication& app = start();
    pasteImage(Qt::blue);
    app.combobox_02->setEditText(QStringLiteral("two"));
    root->close();
    EXPECT_FALSE(root->isDestroyed());
    EXPECT_FALSE(QFile::exists(pasted(1)));
    EXPECT_EQ(dialogs.shown.last().title, QStringLiteral("ERROR"));

    pasteImage(Qt::red);
    EXPECT_TRUE(QFile::exists(pasted(0)));
    EXPECT_EQ(app.get_file_list().last(), pasted(0));
}

// The exit button also destroys the window but does not delete the pasted files, in contrast to
// root->close().
TEST_F(DropAndPasteTest, theExitButtonLeavesThePastedImages)
{
    MosaroApplication& app = start();
    pasteImage(Qt::blue);
    app.button_06->click();
    EXPECT_TRUE(root->isDestroyed());
    EXPECT_TRUE(QFile::exists(pasted(1)));
}

} // namespace
