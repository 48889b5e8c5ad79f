// SPDX-License-Identifier: GPL-3.0-or-later
// The Excel workbook from the window: Excelで保存... in the list's context menu and
// Excelとして保存... in ページのプレビュー, each after a save dialog, with the success box.

#include "appfixture.h"
#include "savedpackage.h"

#include "app/preview/pagepreview.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

class ExcelTest : public AppTest {
protected:
    // The window with `count` pictures listed, shown and active, the files named `name`.
    MosaroApplication& startWith(int count, const QString& name)
    {
        QStringList images;
        for (int i = 0; i < count; ++i)
            images.append(makeImage(QStringLiteral("photo%1.png").arg(i), {80, 60}));
        MosaroApplication& app = startShown(images);
        takeMessages();
        app.combobox_16->lineEdit()->selectAll();
        QTest::keyClicks(app.combobox_16->lineEdit(), name);
        return app;
    }

    // Picks `item` in the menu that a right click on the list opens.
    static void pickFromListMenu(MosaroApplication& app, const QString& item)
    {
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* picked = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == item)
                    picked = action;
            ASSERT_NE(picked, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
        });
        QWidget* viewport = app.listbox_01->viewport();
        const QPoint at(20, 5);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &rightClick);
    }

    // The number of pictures in the workbook at `path`.
    static double picturesIn(const QString& path)
    {
        return SavedPackage(std::filesystem::path(path.toStdU16String()))
            .xml("xl/drawings/drawing1.xml")
            .number("count(/xdr:wsDr/xdr:twoCellAnchor)");
    }
};

TEST_F(ExcelTest, theListsMenuSavesTheWorkbookWhereThePersonChooses)
{
    MosaroApplication& app = startWith(5, QStringLiteral("site-photos"));
    // Cancelled at the dialog, nothing is written.
    dialogs.saveFileNames.push_back(QString());
    pickFromListMenu(app, QStringLiteral("Excelで保存..."));
    EXPECT_EQ(dialogs.lastSaveInitialFolder, desktopPath(QStringLiteral("site-photos.xlsx")));
    EXPECT_EQ(dialogs.lastSaveDefaultSuffix, QStringLiteral(".xlsx"));
    EXPECT_EQ(takeMessages(), QStringList{QString()}) << "the save dialog alone";

    const QString chosen = homePath(QStringLiteral("chosen.xlsx"));
    dialogs.saveFileNames.push_back(chosen);
    pickFromListMenu(app, QStringLiteral("Excelで保存..."));
    ASSERT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(picturesIn(chosen), 5);
    // The save dialog, then the success box.
    EXPECT_EQ(takeMessages(),
              (QStringList{QString(),
                           QStringLiteral("ファイル「%1」の保存に成功しました。").arg(chosen)}));
    // The Word document is ワード生成's alone.
    EXPECT_TRUE(QDir(homePath(QStringLiteral("Desktop"))).isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
}

TEST_F(ExcelTest, thePreviewSavesTheWorkbookOfThePagesItShows)
{
    MosaroApplication& app = startWith(3, QStringLiteral("preview"));
    app.listbox_01->setFocus();
    press(Qt::Key_P);
    auto* preview = root->findChild<PagePreview*>();
    ASSERT_NE(preview, nullptr);
    const QString chosen = homePath(QStringLiteral("from preview.xlsx"));
    dialogs.saveFileNames.push_back(chosen);

    QTest::mouseClick(preview->saveExcelButton, Qt::LeftButton);

    EXPECT_EQ(dialogs.lastSaveInitialFolder, desktopPath(QStringLiteral("preview.xlsx")));
    ASSERT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(picturesIn(chosen), 3);
    // The save dialog, then the success box.
    EXPECT_EQ(takeMessages(),
              (QStringList{QString(),
                           QStringLiteral("ファイル「%1」の保存に成功しました。").arg(chosen)}));
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();

    // ワード生成 still writes the Word document alone.
    QTest::mouseClick(app.button_05, Qt::LeftButton);
    EXPECT_EQ(QDir(homePath(QStringLiteral("Desktop"))).entryList(QDir::Files),
              QStringList{QStringLiteral("preview.docx")});
}

} // namespace
