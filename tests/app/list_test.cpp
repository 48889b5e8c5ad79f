// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "logcapture.h"
#include "permissions.h"
#include "photofixtures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

// Checks the image list through the window: filling it from the command line or a list file,
// previewing, deleting, moving, sorting and saving it. The preview follows the selection, and
// adding entries leaves the last one selected, so many tests read the title in label_22 and the
// thumbnail in label_18 to see which entry was previewed. An entry that cannot be previewed stays
// in the list, clears the title and leaves the old thumbnail. Answers for file dialogs are queued
// in dialogs before the command runs, and the boxes shown are read back afterwards.
class ListTest : public AppTest {
protected:
    // Settings stored before: no greeting.
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }
};

// Arguments that are not images are dropped without a box, and the suffix is matched in any case:
// notes.doc is left out while b.JPG is kept, so b becomes entry 2.
TEST_F(ListTest, listsCommandLineImagesAndPreviewsTheLastOne)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.JPG"), {30, 60}, Qt::blue);
    MosaroApplication& app = start({a, QStringLiteral("notes.doc"), b});

    EXPECT_EQ(app.get_file_list(), QStringList({a, b}));
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で2個です。"));
    EXPECT_EQ(app.imageList.selectedRows(), QList<int>{1});
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(2) b」"));
    // The thumbnail is a 50 by 50 square although b is 30 by 60, so its size does not depend on
    // the picture's proportions.
    EXPECT_EQ(app.label_18->pixmap().size(), QSize(50, 50));
    EXPECT_TRUE(app.button_04->isEnabled());
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ListTest, previewFollowsThePatternInTheTitleBoxAtTheNextRefresh)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    // The same file may be listed more than once; with three entries the last is selected, so %N
    // gives 3.
    MosaroApplication& app = start({a, a, a});
    app.combobox_15->setEditText(QStringLiteral("画像 #%N"));
    // Editing the text alone refreshes nothing: the old title stays until a selection handler
    // runs, and that handler also stores the pattern in the settings.
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(3) a」"));
    app.combobox_on_sel_change();
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「画像 #3」"));
    EXPECT_EQ(app.settings.value(SettingId::ImageTitle), QStringLiteral("画像 #%N"));

    // This choice appears in the title as it is written, and a selection change in the list
    // refreshes the title just as one in the box does.
    app.combobox_15->setEditText(QStringLiteral("(指定なし)"));
    app.listbox_on_sel_change();
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(指定なし)」"));
}

TEST_F(ListTest, aListedImageThatCannotBeReadKeepsTheOldThumbnailAndLeavesNoCopy)
{
    const QString good = makeImage(QStringLiteral("good.png"));
    const QString missing = homePath(QStringLiteral("missing.jpg"));
    MosaroApplication& app = start({good});
    // The cache key identifies the pixmap's content, so an equal key later means the thumbnail was
    // never replaced, not merely redrawn alike.
    const qint64 thumbnail = app.label_18->pixmap().cacheKey();

    const LogCapture log;
    app.insert(missing);
    settle();
    EXPECT_EQ(log.warnings().size(), 1) << "the failure is logged, not shown";
    EXPECT_TRUE(takeMessages().isEmpty());
    // The unreadable file is still listed and counted; only its preview is missing.
    EXPECT_EQ(app.get_file_list(), QStringList({good, missing}));
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で2個です。"));
    EXPECT_TRUE(app.label_22->text().isEmpty());
    EXPECT_TRUE(app.button_04->isEnabled());
    EXPECT_EQ(app.label_18->pixmap().cacheKey(), thumbnail);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ListTest, deletingEverythingClearsThePreview)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = start({a, a});
    // Start leaves row 1 selected, and the Select flag adds row 0 without clearing it, so both
    // entries are deleted.
    app.imageList.selectionModel()->select(app.imageList.model()->index(0),
                                           QItemSelectionModel::Select);
    app.commandDeleteItems();
    EXPECT_EQ(app.get_file_list(), QStringList());
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で0個です。"));
    EXPECT_TRUE(app.label_18->pixmap().isNull());
    EXPECT_TRUE(app.label_22->text().isEmpty());
    EXPECT_FALSE(app.button_04->isEnabled());
}

TEST_F(ListTest, savesTheListAndLoadsItBack)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    // The space and the non-ASCII name check that paths survive the trip through the list file.
    const QString b = makeImage(QStringLiteral("写真 b.png"));
    MosaroApplication& app = start({a, b});
    const QString listFile = homePath(QStringLiteral("list.txt"));
    dialogs.saveFileNames.push_back(listFile);
    app.commandSaveList();

    EXPECT_EQ(dialogs.lastSaveInitialFolder, QStringLiteral("."));
    EXPECT_EQ(dialogs.lastSaveDefaultSuffix, QStringLiteral(".txt"));
    ASSERT_EQ(dialogs.lastSaveTypes.size(), 2);
    EXPECT_EQ(dialogs.lastSaveTypes[0].name, QStringLiteral("テキストファイル"));
    EXPECT_EQ(dialogs.lastSaveTypes[1].pattern, QStringLiteral("*.*"));
    EXPECT_EQ(
        dialogs.shown.last().message,
        QStringLiteral("ファイル「%1」の保存に成功しました。\n\nファイルドロップで復元できます。")
            .arg(listFile));
    // Opened without the Text flag, so line ends are compared as stored: UTF-8, one path per line,
    // CRLF after every line including the last.
    QFile saved(listFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), (a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n")).toUtf8());

    restart({listFile});
    // Read through frame because app refers to the window from before the restart.
    EXPECT_EQ(frame->get_file_list(), QStringList({a, b}));
}

// A list file is previewed at the entry its last line leaves selected, and only there: an image
// that cannot be previewed before it stops nothing, while at the end it fails the load with the
// file's box and the old thumbnail stays.
TEST_F(ListTest, aListFileIsPreviewedAtItsLastLineOnly)
{
    QStringList lines;
    for (int i = 0; i < 8; ++i) {
        // Each picture has its own hue, 0 to 280 in steps of 40, and its own width, 40 to 47, so a
        // thumbnail tells which file it came from.
        const QColor colour = QColor::fromHsv(i * 40, 255, 255);
        lines.append(makeImage(QStringLiteral("%1.png").arg(i), {40 + i, 30}, colour));
    }
    const QString missing = homePath(QStringLiteral("missing.jpg"));
    const auto writeList = [&](const QStringList& listed) {
        const QString listFile = homePath(QStringLiteral("list.txt"));
        QFile file(listFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Lines end in a bare LF here, whereas the saved list uses CRLF; loading accepts both.
        file.write((listed.join(QStringLiteral("\n")) + QStringLiteral("\n")).toUtf8());
        return listFile;
    };

    QStringList brokenInside = lines;
    brokenInside[5] = missing;
    MosaroApplication& app = start({lines[7]});
    // Taken as an image before the restart, and compared by pixels, since the new window makes a
    // pixmap of its own with another cache key.
    const QImage last = app.label_18->pixmap().toImage();
    restart({writeList(brokenInside)});
    EXPECT_EQ(frame->get_file_list(), brokenInside);
    EXPECT_EQ(frame->label_18->pixmap().toImage(), last);
    // Entry 8 is the file 7.png, because positions count from 1 and the file names from 0.
    EXPECT_EQ(frame->label_22->text(), QStringLiteral("画像タイトル「(8) 7」"));
    EXPECT_TRUE(takeMessages().isEmpty());

    // A picture other than the list's last one is shown first, so that keeping the old thumbnail
    // can be told from previewing a neighbouring line.
    restart({lines[4]});
    const QImage fourth = frame->label_18->pixmap().toImage();
    QStringList brokenLast = lines;
    brokenLast[7] = missing;
    const QString listFile = writeList(brokenLast);
    frame->dnd_notify({listFile});
    settle();
    // The loaded list replaces the single entry that was there, and all eight lines stay even
    // though the box reports a failure.
    EXPECT_EQ(frame->get_file_list(), brokenLast);
    EXPECT_EQ(frame->label_18->pixmap().toImage(), fourth);
    EXPECT_TRUE(frame->label_22->text().isEmpty());
    EXPECT_EQ(
        takeMessages(),
        QStringList(QStringLiteral("ファイル「%1」の読み込みに失敗しました。").arg(listFile)));
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ListTest, aCancelledSaveDialogShowsNothing)
{
    MosaroApplication& app = start();
    // An empty file name is the scripted dialog's way of being cancelled.
    dialogs.saveFileNames.push_back(QString());
    app.button_01->click();
    // The save dialog, and no box after it.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.last().kind, ScriptedDialogs::Kind::SaveFile);
}

// A list that cannot be written whole leaves the old one as it was: here its folder takes no
// new file, so the old list cannot be replaced.
TEST_F(ListTest, aFailedSaveLeavesTheOldListUntouched)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = start({a});
    QDir(homePath({})).mkdir(QStringLiteral("lists"));
    const QString listFile = homePath(QStringLiteral("lists/list.txt"));
    {
        // The inner block closes the file, so its content is on disk before the folder is locked.
        QFile old(listFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old list\r\n");
    }
    // A process that may override permissions, such as one run by root, would write anyway, so the
    // test is skipped when they cannot be made to apply.
    const WithoutPermissionOverride asUser;
    if (!asUser.permissionsApply())
        GTEST_SKIP() << "file permissions cannot be made to apply to this thread";
    // Only the folder is locked; list.txt itself stays writable. Overwriting it in place would
    // succeed and lose the old list, so the failure expected below shows that saving goes through
    // a new file.
    ASSERT_TRUE(QFile::setPermissions(homePath(QStringLiteral("lists")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    dialogs.saveFileNames.push_back(listFile);
    app.button_01->click();
    // Write permission comes back before the checks, so that a failing ASSERT cannot leave a
    // folder that resists cleaning up.
    QFile::setPermissions(homePath(QStringLiteral("lists")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(dialogs.shown.last().message,
              QStringLiteral("ファイル「%1」の保存に失敗しました。").arg(listFile));
    QFile saved(listFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "the old list\r\n");
    // Hidden files are included so that a partly written temporary file left behind would be
    // noticed.
    EXPECT_EQ(QDir(homePath(QStringLiteral("lists"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
}

TEST_F(ListTest, movesTheSelectedEntriesAndKeepsThemSelected)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    const QString c = makeImage(QStringLiteral("c.png"));
    MosaroApplication& app = start({a, b, c});
    // Start selected the last entry, c, so moving up swaps it with b and the title follows it to
    // position 2.
    app.commandMoveUp();
    EXPECT_EQ(app.get_file_list(), QStringList({a, c, b}));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(2) c」"));
    app.commandMoveDown();
    // The first move brings c back to the end; the second finds it already there and changes
    // nothing.
    app.commandMoveDown();
    EXPECT_EQ(app.get_file_list(), QStringList({a, b, c}));
    EXPECT_EQ(app.imageList.selectedRows(), QList<int>{2});
}

TEST_F(ListTest, theListsContextMenuSortsByShootingTimeAndByFileName)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const auto taken = [](const char* time) {
        return photofixtures::exifBlock({{"Exif.Photo.DateTimeOriginal", "Ascii", time}});
    };
    const QString heic = homePath(QStringLiteral("IMG_10.HEIC"));
    photofixtures::writeHeif(heic, picture, photofixtures::HeifCodec::Hevc, 6,
                             taken("2020:05:01 08:00:00"));
    const QString webp = homePath(QStringLiteral("a.webp"));
    photofixtures::writeWebp(webp, picture, taken("2022:05:01 08:00:00"));
    // No shooting time: sorted at its creation time, today.
    const QString png = makeImage(QStringLiteral("img_2.png"));
    // The starting order differs from both sorted orders, so neither sort can pass by leaving the
    // list alone.
    MosaroApplication& app = start({png, webp, heic});
    root->show();

    const QStringList offered =
        pickFromListMenu(app.listbox_01, QStringLiteral("撮影日時順に並べ替え"));
    // The complete menu is compared in order, so adding, renaming or moving an item means changing
    // this list too.
    EXPECT_EQ(offered,
              QStringList({QStringLiteral("撮影日時順に並べ替え"),
                           QStringLiteral("ファイル名順に並べ替え"),
                           QStringLiteral("写真の説明を備考に取り込む"),
                           QStringLiteral("備考の読み込み..."), QStringLiteral("項目の書き出し..."),
                           QStringLiteral("台帳の項目..."), QStringLiteral("上と同じ"),
                           QStringLiteral("黒板情報を項目に取り込む"),
                           QStringLiteral("右に90°回転"), QStringLiteral("左に90°回転"),
                           QStringLiteral("作業の保存..."), QStringLiteral("名前を付けて保存..."),
                           QStringLiteral("作業を開く..."), QStringLiteral("最近使った作業"),
                           QStringLiteral("Excelで保存..."), QStringLiteral("サムネイルを表示")}));
    EXPECT_EQ(app.get_file_list(), QStringList({heic, webp, png}));

    pickFromListMenu(app.listbox_01, QStringLiteral("ファイル名順に並べ替え"));
    // Names are compared without regard to case and with digits as numbers: a.webp comes first,
    // then img_2 before IMG_10, because 2 is less than 10.
    EXPECT_EQ(app.get_file_list(), QStringList({webp, png, heic}));
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で3個です。"));
    EXPECT_TRUE(takeMessages().isEmpty());
}

} // namespace
