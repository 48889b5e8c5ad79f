// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "pdfreport.h"

#include "app/preview/pagepreview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using Kind = ScriptedDialogs::Kind;

// Runs the event loop until `done` holds or five seconds have passed.
bool waitFor(const std::function<bool()>& done)
{
    // The condition is tested before the first wait and once more after the loop, so one that
    // already holds costs no delay and one that comes true during the last wait still counts.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QTest::qWait(10);
    return done();
}

// The tests act through key presses and mouse clicks on the real window, then read the preview's
// labels, buttons and laid-out page. The preview is looked up under the root window, so a test
// must first cause it to be created.
class PreviewTest : public AppTest {
protected:
    // The window with `count` pictures listed, shown and active, as a person has it.
    MosaroApplication& startWith(int count, QColor color = Qt::red)
    {
        QStringList images;
        for (int i = 0; i < count; ++i)
            images.append(makeImage(QStringLiteral("photo%1.png").arg(i), {80, 60}, color));
        MosaroApplication& app = start(images);
        // Drops what starting up left behind, so that a test which counts messages sees only those
        // it caused.
        takeMessages();
        root->show();
        // QApplication::focusWidget() gives null while no window of the program is active, and
        // pressCtrlP needs a focused widget to send its keys to.
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        return app;
    }

    // Types `text` over a box's text, as a person does.
    static void type(QComboBox* box, const QString& text)
    {
        // With everything selected, the first key typed replaces the old text; otherwise the keys
        // would be inserted into it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }

    static void pressCtrlP()
    {
        QWidget* focused = QApplication::focusWidget();
        // A failed ASSERT returns from this helper only; the calling test goes on and has to check
        // the preview itself.
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier);
    }

    // Null until a preview exists among the root window's descendants.
    PagePreview* preview() const { return root->findChild<PagePreview*>(); }
};

TEST_F(PreviewTest, ctrlPShowsThePlannedPagesAndTheButtonsPageThroughThem)
{
    MosaroApplication& app = startWith(5);
    app.listbox_01->setFocus();
    type(app.combobox_02, QStringLiteral("1"));
    type(app.combobox_03, QStringLiteral("2"));

    pressCtrlP();
    PagePreview* shown = preview();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("ページのプレビュー"));
    // One row of two makes 2 pictures a page, so 5 pictures need 3 pages: 2, 2 and 1.
    EXPECT_EQ(shown->pageLabel->text(), QStringLiteral("1 / 3 ページ"));
    EXPECT_FALSE(shown->previousButton->isEnabled());
    EXPECT_TRUE(takeMessages().isEmpty());

    QTest::mouseClick(shown->nextButton, Qt::LeftButton);
    QTest::mouseClick(shown->nextButton, Qt::LeftButton);
    EXPECT_EQ(shown->pageLabel->text(), QStringLiteral("3 / 3 ページ"));
    EXPECT_FALSE(shown->nextButton->isEnabled());
    // Stops the test here if there is no page, as the next lines dereference it.
    ASSERT_TRUE(shown->view->page());
    EXPECT_EQ(shown->view->page()->pictures.size(), 1u);
    QTest::mouseClick(shown->previousButton, Qt::LeftButton);
    EXPECT_EQ(shown->pageLabel->text(), QStringLiteral("2 / 3 ページ"));
    EXPECT_EQ(shown->view->page()->pictures.size(), 2u);
}

TEST_F(PreviewTest, paintsEveryPictureInItsBoxOnceDecodedAndTheCaptionsUnderThem)
{
    MosaroApplication& app = startWith(2, Qt::red);
    type(app.combobox_15, QStringLiteral("Cap %N"));
    pressCtrlP();
    PagePreview* shown = preview();
    ASSERT_NE(shown, nullptr);
    // Decoding may finish after the window is shown, so a grab taken at once could miss the
    // pictures.
    ASSERT_TRUE(waitFor([&] { return shown->pagePicturesReady(); }));

    const LaidOutPage& page = *shown->view->page();
    ASSERT_EQ(page.pictures.size(), 2u);
    ASSERT_EQ(page.captions.size(), 2u);
    // %N becomes the picture's number, counted from 1.
    EXPECT_EQ(page.captions[0].text, QStringLiteral("Cap 1"));
    EXPECT_EQ(page.captions[1].text, QStringLiteral("Cap 2"));
    const QImage screen = shown->view->grab().toImage();
    const QRectF box = page.pictures[0].box;
    EXPECT_TRUE(page.pictures[0].sized);
    // Turned a quarter turn, as auto rotation is on and the cell is taller than wide.
    EXPECT_NEAR(box.width() / box.height(), 60.0 / 80.0, 0.03);
    // The picture's middle, where the view draws it.
    const double scale = shown->view->unitsPerMm();
    // The paper is centred in the view, so its corner lies at half the space left over. For
    // example, a 210 mm sheet at 2 units per mm in a view 500 wide starts at (500 - 420) / 2 = 40.
    const QPointF paper((shown->view->width() - page.size.width() * scale) / 2,
                        (shown->view->height() - page.size.height() * scale) / 2);
    const QPoint middle = (paper + box.center() * scale).toPoint();
    // The grabbed image is in device pixels: at a ratio of 2, the point (100, 150) of the view is
    // pixel (200, 300).
    const QColor painted = screen.pixelColor(middle * screen.devicePixelRatio());
    EXPECT_GT(painted.red(), 200);
    // Blank white paper is high in red too; low green is what tells the picture from it.
    EXPECT_LT(painted.green(), 60);
}

TEST_F(PreviewTest, opensFromTheWindowsContextMenuAnywhereOnTheWindow)
{
    MosaroApplication& app = startWith(3);
    // Queued before the right click, because a menu that runs its own event loop keeps the click
    // from returning until it is closed.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("ページのプレビュー")))
                action = a;
        ASSERT_NE(action, nullptr);
        // Clicks the entry where it is drawn instead of triggering the action, so the menu's own
        // mouse handling is exercised.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    // A right click on the count line, through the window as the system delivers it.
    const QPoint where = app.label_21->mapTo(root.get(), app.label_21->rect().center());
    QTest::mouseClick(root->windowHandle(), Qt::RightButton, {}, where);
    ASSERT_TRUE(waitFor([&] { return preview() && preview()->isVisible(); }));
    EXPECT_EQ(preview()->pageLabel->text(), QStringLiteral("1 / 1 ページ"));
}

TEST_F(PreviewTest, askingAgainShowsThePlanOfTheListAndFieldsAsTheyAreNow)
{
    MosaroApplication& app = startWith(4);
    pressCtrlP();
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->pageLabel->text(), QStringLiteral("1 / 1 ページ"));

    // The keys have to go to the main window again, not to the preview opened above, before the
    // fields are changed.
    QApplication::setActiveWindow(root.get());
    app.listbox_01->setFocus();
    type(app.combobox_02, QStringLiteral("1"));
    type(app.combobox_03, QStringLiteral("1"));
    pressCtrlP();
    // One picture a page now, so the same 4 pictures that shared a page take 4.
    EXPECT_EQ(preview()->pageLabel->text(), QStringLiteral("1 / 4 ページ"));
}

TEST_F(PreviewTest, checksTheFieldsAsWordGenerationDoesAndShowsNothingWhenTheyFail)
{
    struct Case {
        const char* name;
        int images;
        const char* rows;
        const char* box;
    };
    // Each case has a single fault: the first has pictures but bad rows, the second has valid rows
    // but no pictures.
    const Case cases[] = {
        {"rows not a number", 2, "x", "「行数」の欄が間違っています。"},
        {"empty list", 0, "2", "画像ファイルリストが空です。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MosaroApplication& app = startWith(c.images);
        type(app.combobox_02, QString::fromUtf8(c.rows));
        pressCtrlP();
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.front(), QString::fromUtf8(c.box));
        // A preview that was never created and one that stays hidden both count as showing
        // nothing.
        EXPECT_TRUE(preview() == nullptr || !preview()->isVisible());
        EXPECT_TRUE(QDir(homePath(QStringLiteral("Desktop"))).isEmpty());
    }
}

TEST_F(PreviewTest, zoomsToTheWholePageAndToTheRealSize)
{
    startWith(1);
    pressCtrlP();
    PagePreview* shown = preview();
    ASSERT_NE(shown, nullptr);
    // Small enough that a sheet at real size overflows it: 210 mm at 96 dpi is about 794 pixels
    // wide.
    shown->resize(500, 500);
    QTest::mouseClick(shown->actualSizeButton, Qt::LeftButton);
    // An inch is 25.4 mm, so 96 dpi gives about 3.78 units per mm.
    EXPECT_NEAR(shown->view->unitsPerMm(), shown->view->logicalDpiX() / 25.4, 1e-6);
    EXPECT_GT(shown->view->width(), 500);

    QTest::mouseClick(shown->fitButton, Qt::LeftButton);
    const QSizeF paper = shown->view->page()->size * shown->view->unitsPerMm();
    const QWidget* viewport = shown->view->parentWidget();
    EXPECT_LE(paper.width(), viewport->width());
    EXPECT_LE(paper.height(), viewport->height());
    // The upper bounds alone would accept a tiny page; this one demands that it nearly fills the
    // height.
    EXPECT_GT(paper.height(), viewport->height() - 40);
}

TEST_F(PreviewTest, savesThePdfUnderTheNameThePatternGivesOnTheDesktop)
{
    MosaroApplication& app = startWith(5);
    type(app.combobox_16, QStringLiteral("site-photos"));
    pressCtrlP();
    ASSERT_NE(preview(), nullptr);
    const QString chosen = homePath(QStringLiteral("chosen.pdf"));
    // The scripted answer must be queued before the click that opens the save dialog.
    dialogs.saveFileNames.push_back(chosen);

    QTest::mouseClick(preview()->savePdfButton, Qt::LeftButton);

    // The pattern only supplies the name offered; the file itself goes to the path chosen in the
    // dialog.
    EXPECT_EQ(dialogs.lastSaveInitialFolder, desktopPath(QStringLiteral("site-photos.pdf")));
    EXPECT_EQ(dialogs.lastSaveDefaultSuffix, QStringLiteral(".pdf"));
    ASSERT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(takeMessages().last(),
              QStringLiteral("ファイル「%1」の保存に成功しました。").arg(chosen));
    EXPECT_TRUE(tempFiles().isEmpty());
    if (const std::optional<PdfReport> report = readPdf(chosen)) {
        // Four pictures fit on one page with these fields, as an earlier test shows, so the fifth
        // starts a second.
        EXPECT_EQ(report->pages, 2);
        EXPECT_EQ(report->images.size(), 5u);
    }
}

} // namespace
