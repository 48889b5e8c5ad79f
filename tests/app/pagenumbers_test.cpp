// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "savedpackage.h"

#include "app/preview/pagepreview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

// ページ番号 and レイアウト: as a person uses them: the box ticked with a click, the document of
// ワード生成, the preview of Ctrl+P, the layout picked from its drop-down, both kept between runs
// and brought back by 設定のリセット.
namespace {

class PageNumbers : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }

    MosaroApplication& open(const QStringList& arguments)
    {
        MosaroApplication& app = start(arguments);
        root->show();
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        takeMessages();
        return app;
    }

    static void click(QWidget* control)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }

    // Picks entry `entry` of レイアウト: from its drop-down, opened with a click.
    static void pickLayout(MosaroApplication& app, int entry)
    {
        click(app.layoutBox->lineEdit());
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        app.layoutBox->view()->setCurrentIndex(app.layoutBox->model()->index(entry, 0));
        QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
    }
};

TEST_F(PageNumbers, theTickedBoxNumbersThePagesOfTheDocumentAndThePreviewAndIsKept)
{
    QStringList photos;
    for (int i = 0; i < 5; ++i)
        photos.append(makeImage(QStringLiteral("photo%1.png").arg(i)));
    MosaroApplication& app = open(photos);
    EXPECT_FALSE(app.pageNumbersBox->isChecked());
    click(app.pageNumbersBox);
    ASSERT_TRUE(app.pageNumbersBox->isChecked());

    // The preview's pages carry the number in their footer, and paint it there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    PagePreview* preview = root->findChild<PagePreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->view->page());
    ASSERT_TRUE(preview->view->page()->pageNumber);
    EXPECT_EQ(preview->view->page()->pageNumber->text, QStringLiteral("1 / 2"));
    const LaidOutText number = *preview->view->page()->pageNumber;
    EXPECT_GT(number.box.top(), preview->view->page()->size.height() * 0.8);
    const QImage painted = preview->view->grab().toImage();
    const double scale = preview->view->unitsPerMm();
    const QSizeF paper = preview->view->page()->size * scale;
    const QPointF origin((preview->view->width() - paper.width()) / 2,
                         (preview->view->height() - paper.height()) / 2);
    const QRect footer =
        QRectF(origin + number.box.topLeft() * scale, number.box.size() * scale).toAlignedRect();
    int dark = 0;
    for (int y = footer.top(); y <= footer.bottom(); ++y)
        for (int x = footer.left(); x <= footer.right(); ++x)
            dark += qGray(painted.pixel(QPoint(x, y) * painted.devicePixelRatio())) < 240;
    EXPECT_GT(dark, 0);
    QTest::mouseClick(preview->nextButton, Qt::LeftButton);
    EXPECT_EQ(preview->view->page()->pageNumber->text, QStringLiteral("2 / 2"));
    preview->close();

    click(app.button_05); // ワード生成
    const QString document = desktopPath(QStringLiteral("写真一覧.docx"));
    ASSERT_TRUE(QFile::exists(document));
    const SavedPackage package(std::filesystem::path(document.toStdU16String()));
    ASSERT_TRUE(package.has("word/footer1.xml"));
    EXPECT_EQ(package.xml("word/footer1.xml").texts("//w:instrText"),
              (std::vector<std::string>{" PAGE ", " NUMPAGES "}));
    Settings stored;
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::PageNumbers), QStringLiteral("1"));

    MosaroApplication& again = restart(photos);
    root->show();
    EXPECT_TRUE(again.pageNumbersBox->isChecked());
    click(again.button_07); // 設定のリセット
    EXPECT_FALSE(again.pageNumbersBox->isChecked());
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::PageNumbers), QStringLiteral("0"));
}

// Unticked, as it starts, the document has no footer of its own: the grid of before.
TEST_F(PageNumbers, theUntickedBoxLeavesTheDocumentWithoutAFooter)
{
    MosaroApplication& app = open({makeImage(QStringLiteral("a.png"))});
    click(app.button_05);
    const QString document = desktopPath(QStringLiteral("写真一覧.docx"));
    ASSERT_TRUE(QFile::exists(document));
    const SavedPackage package(std::filesystem::path(document.toStdU16String()));
    EXPECT_FALSE(package.has("word/footer1.xml"));
    EXPECT_EQ(package.xml("word/document.xml").number("count(//w:footerReference)"), 0);
}

// The ledger has no columns: ページのヨコ割り is greyed out while 台帳 is chosen, and keeps its
// value for the grid.
TEST_F(PageNumbers, choosingTheLedgerDisablesTheColumnsAndKeepsThemForTheGrid)
{
    MosaroApplication& app = open({makeImage(QStringLiteral("a.png"))});
    EXPECT_EQ(app.layoutBox->currentText(), QStringLiteral("写真のみ"));
    EXPECT_TRUE(app.combobox_03->isEnabled());
    app.combobox_03->setEditText(QStringLiteral("3"));

    pickLayout(app, 1);
    EXPECT_EQ(app.layoutBox->currentText(), QStringLiteral("台帳"));
    EXPECT_FALSE(app.combobox_03->isEnabled());
    EXPECT_EQ(app.combobox_03->currentText(), QStringLiteral("3"));

    click(app.button_06); // 終了 stores the settings
    Settings stored;
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::Layout), QStringLiteral("台帳"));
    EXPECT_EQ(stored.value(SettingId::Retsusuu), QStringLiteral("3"));

    MosaroApplication& again = restart({});
    root->show();
    EXPECT_EQ(again.layoutBox->currentText(), QStringLiteral("台帳"));
    EXPECT_FALSE(again.combobox_03->isEnabled());
    click(again.button_07); // 設定のリセット
    EXPECT_EQ(again.layoutBox->currentText(), QStringLiteral("写真のみ"));
    EXPECT_TRUE(again.combobox_03->isEnabled());
}

// Chosen, the ledger is what the preview shows, what its PDFとして保存... saves and what ワード生成
// writes: a picture to a row with its fields beside it.
TEST_F(PageNumbers, theChosenLedgerIsWhatThePreviewShowsAndTheDocumentsHold)
{
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos.append(makeImage(QStringLiteral("photo%1.png").arg(i)));
    MosaroApplication& app = open(photos);
    app.combobox_02->setEditText(QStringLiteral("3")); // ページのタテ割り
    pickLayout(app, 1);
    ASSERT_EQ(app.layoutBox->currentText(), QStringLiteral("台帳"));

    // Back in the list, as a person goes on, for Ctrl+P.
    // The window is active again once the drop-down has closed, as a window manager makes it;
    // the person goes back to the list for Ctrl+P.
    QApplication::setActiveWindow(root.get());
    click(app.listbox_01->viewport());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    PagePreview* preview = root->findChild<PagePreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->view->page());
    const LaidOutPage& first = *preview->view->page();
    EXPECT_EQ(first.pictures.size(), 3u);
    EXPECT_TRUE(first.cells.empty()) << "a ledger is ruled, not a grid";
    QStringList texts;
    for (const LaidOutText& field : first.fields)
        texts.append(field.text);
    for (const char* label : {"番号", "ワード生成日時", "備考"})
        EXPECT_EQ(texts.count(QString::fromUtf8(label)), 3) << label;
    EXPECT_TRUE(texts.contains(QStringLiteral("3")));
    // A row's two cells and its fields' cells, ruled.
    EXPECT_GT(first.rules.size(), 3u * 2);
    QTest::mouseClick(preview->nextButton, Qt::LeftButton);
    EXPECT_EQ(preview->view->page()->pictures.size(), 1u);

    const QString pdf = homePath(QStringLiteral("ledger.pdf"));
    dialogs.saveFileNames.push_back(pdf);
    click(preview->savePdfButton);
    EXPECT_TRUE(QFile::exists(pdf));
    preview->close();

    click(app.button_05); // ワード生成
    const QString document = desktopPath(QStringLiteral("写真一覧.docx"));
    ASSERT_TRUE(QFile::exists(document));
    const PartXml body =
        SavedPackage(std::filesystem::path(document.toStdU16String())).xml("word/document.xml");
    EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl)"), 2);
    EXPECT_EQ(body.number("count(/w:document/w:body/w:tbl/w:tr/w:tc[2]/w:tbl)"), 4);
    EXPECT_EQ(body.number("count(//w:tbl/w:tr/w:tc[1]//w:drawing)"), 4);
}

} // namespace
