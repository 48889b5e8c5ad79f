// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "photofixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>

// Undo and redo of the list's changes, and the turns given by hand, as a person makes them:
// clicks on the entries and the buttons, the list's context menu, keys pressed where the focus
// is, files dropped on the window, an image pasted.
namespace {

// What a person sees of the list: the entries in order with their remarks and turns, and which
// are selected.
struct Shown {
    QStringList paths;
    QStringList remarks;
    // Quarter turns clockwise, kept within 0 to 3: one turn to the left from 0 shows as 3.
    std::vector<int> turns;
    QList<int> selected;

    // Compares the selection too; a check that is about content alone has to blank `selected` on
    // both sides first.
    bool operator==(const Shown&) const = default;
};

// Lets a failed comparison print both lists in readable form, with turns and rows as plain
// numbers.
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    QStringList turns;
    for (const int turn : shown.turns)
        turns.append(QString::number(turn));
    QStringList selected;
    for (const int row : shown.selected)
        selected.append(QString::number(row));
    return out << "[" << shown.paths.join(u',').toStdString() << "] remarks ["
               << shown.remarks.join(u',').toStdString() << "] turns ["
               << turns.join(u',').toStdString() << "] selected ["
               << selected.join(u',').toStdString() << "]";
}

class UndoTest : public AppTest {
protected:
    // Built-in settings are stored before a test opens the window, and the clipboard is emptied
    // because it belongs to the whole process and would carry an image over from an earlier test.
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
        QGuiApplication::clipboard()->clear();
    }

    // Starts the window with `arguments` and discards the messages taken up to then.
    MosaroApplication& open(const QStringList& arguments)
    {
        MosaroApplication& app = startShown(arguments);
        takeMessages();
        return app;
    }

    // Reduces the paths to file names, so expected values can be written without the test's
    // folder. Everything else is read from the same image list, so the parts line up row by row.
    Shown shown() const
    {
        QStringList paths;
        for (const QString& path : frame->get_file_list())
            paths.append(QFileInfo(path).fileName());
        return {paths, remarksOf(frame->imageList.entries()), turnsOf(frame->imageList.entries()),
                frame->imageList.selectedRows()};
    }

    // Picks `text` from the list's context menu; the window then has the keys again, as the
    // window manager gives them back when a menu closes.
    void pickFromMenu(const QString& text)
    {
        pickFromListMenu(frame->listbox_01, text);
        root->activateWindow();
        // An assertion that returns needs a void function, and it leaves only this helper: the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile out(homePath(name));
        // EXPECT rather than ASSERT, since a function with a return value cannot use the latter.
        // The file is closed as `out` goes out of scope, so the bytes are written before the
        // caller uses the path.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    QString pasted(int number) const
    {
        return QDir(tempFolder()).filePath(QStringLiteral("Image-%1.png").arg(number));
    }
};

// One kind of change as a person makes it, and the rows that undoing it selects: what it
// brought back or moved.
struct Change {
    // Labels a failure in the trace, and also picks out the one change that gets an extra check at
    // the end of the loop.
    const char* name;
    // Most of these capture the test's locals by reference, so they may run only while the test
    // body does.
    std::function<void()> make;
    // Rows as numbered after the undo. A change that only added entries has nothing to bring back,
    // so row 1, selected beforehand, is expected again.
    QList<int> selectedAfterUndo;
};

TEST_F(UndoTest, everyChangeIsUndoneAndRedoneByItsKeysWithItsRemarksTurnsAndSelection)
{
    // Opened as c, a, b, which is out of name order, so that sorting has something to move.
    const QString c = makeImage(QStringLiteral("c.png"));
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = homePath(QStringLiteral("b.jpg"));
    photofixtures::writeJpegWithExif(b, {{"Exif.Image.ImageDescription", "Ascii", "stored"}});
    // One path to a line, and both are already in the list: dropping the file still has to change
    // it.
    const QString listFile = writeFile(QStringLiteral("list.txt"), (b + u'\n' + c).toUtf8());
    const QString table =
        writeFile(QStringLiteral("remarks.csv"), QByteArrayLiteral("c.png,from the table\n"));
    const auto pick = [this](const char* text) { pickFromMenu(QString::fromUtf8(text)); };
    const auto click = [](QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    const std::vector<Change> changes = {
        {"paste", [] { press(Qt::Key_V); }, {1}},
        {"drop", [&] { dropFiles({a}); }, {1}},
        {"list file", [&] { dropFiles({listFile}); }, {1}},
        {"選択を削除",
         [&] {
             // Leaves a.png alone in the list; undo has to put two separate rows back, at 0 and 2.
             clickEntry(0);
             clickEntry(2, Qt::ControlModifier);
             click(frame->button_04);
         },
         {0, 2}},
        {"↑",
         [&] {
             clickEntry(2);
             click(frame->button_02);
         },
         {2}},
        {"↓",
         [&] {
             clickEntry(0);
             click(frame->button_03);
         },
         {0}},
        {"Ctrl+↓",
         [&] {
             clickEntry(0);
             press(Qt::Key_Down);
         },
         {0}},
        {"Ctrl+↑",
         [&] {
             // Two neighbouring rows move as a block: c, a, b becomes a, b, c, and undo selects
             // them where they were, at 1 and 2.
             clickEntry(1);
             clickEntry(2, Qt::ShiftModifier);
             press(Qt::Key_Up);
         },
         {1, 2}},
        {"drag below the last",
         [&] {
             clickEntry(0);
             QListView* list = frame->listbox_01;
             const QRect last = list->visualRect(list->model()->index(2, 0));
             // One row height below the last row's centre is half a row past its bottom edge, so
             // the drop lands on no entry. The carried data is a temporary that lives until the
             // whole statement ends, which covers the drop.
             dropOnList(list, *pickUpEntries(list, 0), last.center() + QPoint(0, last.height()));
         },
         {0}},
        {"ファイル名順に並べ替え",
         [&] {
             clickEntry(0);
             pick("ファイル名順に並べ替え");
         },
         {0}},
        {"remark typed", [&] { typeRemark(2, QStringLiteral("xyz")); }, {2}},
        {"備考の読み込み...",
         [&] {
             // The dialog's answer is queued before the menu entry that asks for it is picked.
             dialogs.openFileNames.push_back(table);
             pick("備考の読み込み...");
         },
         {1}},
        {"写真の説明を備考に取り込む",
         [&] {
             // Row 2 is b.jpg, the photo written with a description.
             clickEntry(2);
             pick("写真の説明を備考に取り込む");
         },
         {2}},
        {"Ctrl+R",
         [&] {
             clickEntry(0);
             press(Qt::Key_R);
         },
         {0}},
        {"左に90°回転",
         [&] {
             clickEntry(0);
             clickEntry(2, Qt::ControlModifier);
             pick("左に90°回転");
         },
         {0, 2}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A fresh window for each change, so that no undo steps are left over from the one before.
        open({c, a, b});
        // A remark and a turn that every change carries along or brings back.
        typeRemark(1, QStringLiteral("ab"));
        // Turns row 1, still selected from typing its remark.
        press(Qt::Key_R);
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
        const Shown before = shown();
        ASSERT_EQ(before, (Shown{{"c.png", "a.png", "b.jpg"}, {"", "ab", ""}, {0, 1, 0}, {1}}));

        change.make();
        settle();
        const Shown after = shown();
        // Selections are blanked here, so a change that merely selected other rows fails. Without
        // this, the undo checks below could pass for a change that did nothing.
        ASSERT_NE((Shown{after.paths, after.remarks, after.turns, {}}),
                  (Shown{before.paths, before.remarks, before.turns, {}}));
        // Content must return exactly as it was, but the selection is the change's own, not the
        // earlier one.
        Shown undone = before;
        undone.selected = change.selectedAfterUndo;

        press(Qt::Key_Z);
        EXPECT_EQ(shown(), undone);
        // Both redo keys are covered: Ctrl+Shift+Z in this round, Ctrl+Y in the next.
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(shown(), after);
        press(Qt::Key_Z);
        EXPECT_EQ(shown(), undone);
        press(Qt::Key_Y);
        EXPECT_EQ(shown(), after);
        // The step before it: the turn, then the remark, then nothing.
        press(Qt::Key_Z);
        press(Qt::Key_Z);
        EXPECT_EQ(shown().turns, std::vector<int>({0, 0, 0}));
        press(Qt::Key_Z);
        EXPECT_EQ(shown().remarks, QStringList({"", "", ""}));
        // Has to match the name in the table above, or the check inside is skipped.
        if (QString::fromUtf8(change.name) == QStringLiteral("paste")) {
            // Undone and no longer redoable after another change, the pasted file stays until
            // the window closes.
            press(Qt::Key_R);
            EXPECT_TRUE(QFile::exists(pasted(1)));
        }
    }
}

// Remarks typed in a row for the same entry merge: "two" and "more" vanish with one undo, while
// "one", typed for another entry, needs a second. The remark field has to follow the undone state
// as well.
TEST_F(UndoTest, typingARemarkIsOneStepForEachSelectionTypedFor)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    open({a, b});
    typeRemark(0, QStringLiteral("one"));
    typeRemark(1, QStringLiteral("two"));
    typeRemark(1, QStringLiteral("more"));
    EXPECT_EQ(shown().remarks, QStringList({"one", "twomore"}));
    press(Qt::Key_Z);
    EXPECT_EQ(shown().remarks, QStringList({"one", ""}));
    EXPECT_EQ(frame->remarkField->toPlainText(), QString());
    press(Qt::Key_Z);
    EXPECT_EQ(shown().remarks, QStringList({"", ""}));
    EXPECT_EQ(shown().selected, QList<int>{0});
    // Typed after an undo, a remark is a new step and the undone ones are gone.
    typeRemark(1, QStringLiteral("new"));
    // Nothing is left to redo, so the key must leave "new" in place and not bring "one" back.
    press(Qt::Key_Y);
    EXPECT_EQ(shown().remarks, QStringList({"", "new"}));
    press(Qt::Key_Z);
    EXPECT_EQ(shown().remarks, QStringList({"", ""}));
}

TEST_F(UndoTest, moreThanAHundredStepsAreUndone)
{
    open({makeImage(QStringLiteral("a.png"))});
    clickEntry(0);
    // 101 turns come to 101 % 4 = 1. If only 100 steps were kept, undoing would stop at 1 instead
    // of 0, so the final turn alone shows a lost step.
    const int steps = 101;
    for (int step = 0; step < steps; ++step)
        press(Qt::Key_R);
    EXPECT_EQ(shown().turns, std::vector<int>{steps % 4});
    for (int step = 0; step < steps; ++step)
        press(Qt::Key_Z);
    EXPECT_EQ(shown().turns, std::vector<int>{0});
    for (int step = 0; step < steps; ++step)
        press(Qt::Key_Y);
    EXPECT_EQ(shown().turns, std::vector<int>{steps % 4});
}

TEST_F(UndoTest, aSettingsTextFieldKeepsItsOwnUndoKey)
{
    open({makeImage(QStringLiteral("a.png"))});
    clickEntry(0);
    press(Qt::Key_R);
    // Null unless the combo box is editable, hence the assertion before it is used.
    QWidget* field = frame->combobox_01->lineEdit();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // The key went to the text field, so the list's turn is still there.
    EXPECT_EQ(shown().turns, std::vector<int>{1});
}

TEST_F(UndoTest, theThumbnailShowsTheTurnOfTheSelectedPhoto)
{
    // Red on the left, blue on the right: turned clockwise, red is on top.
    QImage halves(40, 40, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            halves.setPixelColor(x, y, Qt::red);
    // PNG is lossless, which allows the exact colour comparisons below.
    const QString path = homePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(path));
    open({path});
    clickEntry(0);
    settle();
    // Takes fractions of the shown picture, so the checks hold at whatever size it is scaled to.
    // Both must stay below 1, as 1.0 would fall just outside the image.
    const auto colourAt = [this](double x, double y) {
        const QImage shown = frame->label_18->pixmap().toImage();
        return shown.pixelColor(int(x * shown.width()), int(y * shown.height()));
    };
    EXPECT_EQ(colourAt(0.1, 0.5), QColor(Qt::red));
    press(Qt::Key_R);
    settle();
    EXPECT_EQ(colourAt(0.5, 0.1), QColor(Qt::red));
    EXPECT_EQ(colourAt(0.5, 0.9), QColor(Qt::blue));
    // Cancels the clockwise turn: red is back on the left.
    pickFromMenu(QStringLiteral("左に90°回転"));
    settle();
    EXPECT_EQ(colourAt(0.1, 0.5), QColor(Qt::red));
    // One more turn to the left, from upright: the left edge goes to the bottom, and the turn
    // wraps from 0 to 3 rather than becoming -1.
    press(Qt::Key_L);
    settle();
    EXPECT_EQ(colourAt(0.5, 0.9), QColor(Qt::red));
    EXPECT_EQ(shown().turns, std::vector<int>{3});
}

} // namespace
