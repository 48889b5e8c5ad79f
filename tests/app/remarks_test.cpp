// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "documentparts.h"
#include "photofixtures.h"

#include "app/remarks/remarkfield.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

// The remarks of the list's photos as a person gives them: typed into 備考: for the entries
// clicked in the list, taken from the descriptions stored in the photos, read from a table
// through the list's context menu. Each test checks what the person then sees: the field, the
// note under it, the marks in the list, the boxes, the document.
namespace {

class Remarks : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }

    // Starts the program with `arguments` and waits until its window is on the screen.
    MosaroApplication& open(const QStringList& arguments)
    {
        MosaroApplication& app = startShown(arguments);
        takeMessages();
        return app;
    }

    void clickRemarkField()
    {
        QWidget* viewport = frame->remarkField->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), frame->remarkField);
    }

    // Clicks an entry, clicks into 備考: and types its remark after whatever it holds.
    void typeRemarkOf(int row, const QString& remark)
    {
        clickEntry(row);
        clickRemarkField();
        QTest::keyClick(frame->remarkField, Qt::Key_End, Qt::ControlModifier);
        typeText(remark);
    }

    // Which entries the list marks as having a remark.
    QList<bool> marked() const
    {
        QList<bool> marks;
        const QAbstractItemModel* model = frame->listbox_01->model();
        for (int row = 0; row < model->rowCount(); ++row)
            marks.append(
                model->index(row, 0).data().toString().endsWith(ImageListModel::REMARK_MARK));
        return marks;
    }

    QString writeTable(const QString& name, const QByteArray& bytes) const
    {
        const QString path = homePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Picks 備考の読み込み... from the list's menu and chooses `table` in the open dialog.
    void readTable(const QString& table)
    {
        dialogs.openFileNames.push_back(table);
        pickFromListMenu(frame->listbox_01, QStringLiteral("備考の読み込み..."));
    }
};

TEST_F(Remarks, aRemarkTypedForTheSelectedPhotoIsItsOwnAndShowsWhenItIsSelectedAgain)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    MosaroApplication& app = open({a, b});

    typeRemarkOf(1, QStringLiteral("北側の壁\nひび割れ 2mm"));
    EXPECT_EQ(remarksOf(app.imageList.entries()),
              QStringList({QString(), "北側の壁\nひび割れ 2mm"}));
    EXPECT_EQ(marked(), QList<bool>({false, true}));
    // The preview's label still shows the caption.
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(2) b」"));

    // Tab leaves the field and types nothing into it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), app.remarkField);
    EXPECT_EQ(remarksOf(app.imageList.entries()).at(1), QStringLiteral("北側の壁\nひび割れ 2mm"));

    clickEntry(0);
    EXPECT_TRUE(app.remarkField->toPlainText().isEmpty());
    clickEntry(1);
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("北側の壁\nひび割れ 2mm"));
    EXPECT_TRUE(takeMessages().isEmpty());
}

// The same photo is listed twice: each entry has a remark of its own.
TEST_F(Remarks, aRemarkTypedForThreeSelectedPhotosGoesToEachOfThemAndNoOther)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    MosaroApplication& app = open({a, b, a, b});
    typeRemarkOf(0, QStringLiteral("one"));
    typeRemarkOf(3, QStringLiteral("four"));

    clickEntry(0);
    clickEntry(2, Qt::ShiftModifier);
    ASSERT_EQ(app.imageList.selectedRows(), QList<int>({0, 1, 2}));
    // Their remarks differ: the field shows none of them.
    EXPECT_TRUE(app.remarkField->toPlainText().isEmpty());
    clickRemarkField();
    typeText(QStringLiteral("共通"));
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"共通", "共通", "共通", "four"}));

    clickEntry(3);
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("four"));
    clickEntry(2, Qt::ControlModifier);
    EXPECT_TRUE(app.remarkField->toPlainText().isEmpty());
    clickEntry(0);
    clickEntry(1, Qt::ControlModifier);
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("共通"));

    // With nothing selected there is nothing to type for.
    clickEntry(1, Qt::ControlModifier);
    clickEntry(0, Qt::ControlModifier);
    ASSERT_TRUE(app.imageList.selectedRows().isEmpty());
    EXPECT_FALSE(app.remarkField->isEnabled());
    EXPECT_TRUE(app.remarkField->toPlainText().isEmpty());
}

// Two entries of the same photo keep their own remarks through every change of order.
TEST_F(Remarks, aRemarkStaysWithItsEntryThroughMovesSortsAndTheDeletionOfAnother)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    const QString c = makeImage(QStringLiteral("c.png"));
    MosaroApplication& app = open({c, a, b, a});
    typeRemarkOf(0, QStringLiteral("C"));
    typeRemarkOf(1, QStringLiteral("first a"));
    typeRemarkOf(3, QStringLiteral("second a"));

    clickEntry(1);
    QTest::mouseClick(app.button_02, Qt::LeftButton); // ↑
    EXPECT_EQ(app.get_file_list(), QStringList({a, c, b, a}));
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"first a", "C", "", "second a"}));
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("first a"));

    pickFromListMenu(app.listbox_01, QStringLiteral("ファイル名順に並べ替え"));
    EXPECT_EQ(app.get_file_list(), QStringList({a, a, b, c}));
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"first a", "second a", "", "C"}));

    clickEntry(2);
    QTest::mouseClick(app.button_04, Qt::LeftButton); // 選択を削除
    EXPECT_EQ(app.get_file_list(), QStringList({a, a, c}));
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"first a", "second a", "C"}));
    EXPECT_EQ(marked(), QList<bool>({true, true, true}));

    clickEntry(0);
    QTest::mouseClick(app.button_03, Qt::LeftButton); // ↓
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"second a", "first a", "C"}));
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("first a"));
}

TEST_F(Remarks, theNoteTellsWhenARemarkHasMoreLinesThanThePageHoldsAndNothingIsCut)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    MosaroApplication& app = open({a, b});
    typeRemarkOf(0, QStringLiteral("1\n2\n3"));
    EXPECT_TRUE(app.remarkNote->text().isEmpty());

    typeText(QStringLiteral("\nfour"));
    EXPECT_EQ(app.remarkNote->text(), QStringLiteral("3行を超える分は載りません"));
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("1\n2\n3\nfour"));
    EXPECT_EQ(remarksOf(app.imageList.entries()).at(0), QStringLiteral("1\n2\n3\nfour"));

    clickEntry(1);
    EXPECT_TRUE(app.remarkNote->text().isEmpty());
    clickEntry(0, Qt::ControlModifier);
    EXPECT_EQ(app.remarkNote->text(), QStringLiteral("3行を超える分は載りません"));

    clickEntry(0);
    clickRemarkField();
    QTest::keyClick(app.remarkField, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(remarksOf(app.imageList.entries()).at(0), QStringLiteral("1\n2\n3"));
    EXPECT_TRUE(app.remarkNote->text().isEmpty());
}

// A line with no break of its own wraps at the width of its cell: 150 letters take more than
// three lines with two pictures across the page, and fewer with one.
TEST_F(Remarks, theNoteWeighsALongLineByTheWidthOfItsCell)
{
    MosaroApplication& app = open({makeImage(QStringLiteral("a.png"))});
    typeRemarkOf(0, QString(150, u'x'));
    EXPECT_EQ(app.remarkNote->text(), QStringLiteral("3行を超える分は載りません"));

    QLineEdit* columns = app.combobox_03->lineEdit();
    QTest::mouseClick(columns, Qt::LeftButton, {}, columns->rect().center());
    QTest::keyClick(columns, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("1"));
    EXPECT_TRUE(app.remarkNote->text().isEmpty());

    typeText(QStringLiteral("\b"));
    QTest::keyClick(columns, Qt::Key_Backspace);
    typeText(QStringLiteral("3"));
    EXPECT_EQ(app.remarkNote->text(), QStringLiteral("3行を超える分は載りません"));
}

// The ledger gives a remark the rest of its row, many more lines than the grid's three, and the
// note then speaks of the ledger's field.
TEST_F(Remarks, theNoteWeighsARemarkByTheLedgersFieldWhenTheLedgerIsChosen)
{
    MosaroApplication& app = open({makeImage(QStringLiteral("a.png"))});
    typeRemarkOf(0, QStringLiteral("1\n2\n3\n4"));
    EXPECT_EQ(app.remarkNote->text(), RemarkField::CUT_NOTE);

    // 台帳, the entry after 写真のみ in レイアウト:'s drop-down, opened with a click.
    QLineEdit* layout = app.layoutBox->lineEdit();
    QTest::mouseClick(layout, Qt::LeftButton, {}, layout->rect().center());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Down);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(app.layoutBox->currentText(), QStringLiteral("台帳"));
    EXPECT_TRUE(app.remarkNote->text().isEmpty());

    clickEntry(0);
    clickRemarkField();
    QTest::keyClick(frame->remarkField, Qt::Key_End, Qt::ControlModifier);
    for (int line = 5; line <= 60; ++line)
        typeText(QStringLiteral("\n%1").arg(line));
    EXPECT_EQ(app.remarkNote->text(), RemarkField::LEDGER_CUT_NOTE.arg(QStringLiteral("備考")));
    EXPECT_EQ(remarksOf(app.imageList.entries()).at(0).count(u'\n'), 59);
}

TEST_F(Remarks, theDescriptionsStoredInTheSelectedPhotosBecomeTheRemarksOfThoseWithout)
{
    using photofixtures::writeJpegWithExif;
    const auto describedAs = [&](const char* name, const char* description) {
        const QString path = homePath(QString::fromUtf8(name));
        writeJpegWithExif(path, {{"Exif.Image.ImageDescription", "Ascii", description}});
        return path;
    };
    const QString described = describedAs("described.jpg", "北側の壁のひび");
    const QString boilerplate = describedAs("camera.jpg", "OLYMPUS DIGITAL CAMERA");
    const QString typed = describedAs("typed.jpg", "stored in the file");
    const QString unselected = describedAs("unselected.jpg", "not asked for");
    MosaroApplication& app = open({described, boilerplate, typed, unselected});
    // Nothing is read until it is asked for.
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"", "", "", ""}));
    typeRemarkOf(2, QStringLiteral("typed by hand"));

    clickEntry(0);
    clickEntry(2, Qt::ShiftModifier);
    pickFromListMenu(app.listbox_01, QStringLiteral("写真の説明を備考に取り込む"));

    EXPECT_EQ(remarksOf(app.imageList.entries()),
              QStringList({"北側の壁のひび", "", "typed by hand", ""}));
    EXPECT_EQ(marked(), QList<bool>({true, false, true, false}));
    clickEntry(0);
    EXPECT_EQ(app.remarkField->toPlainText(), QStringLiteral("北側の壁のひび"));
    EXPECT_TRUE(takeMessages().isEmpty());
}

struct TableCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    QStringList remarks;  // of the entries 写真1.jpg, 写真2.png, b.png
    QStringList messages; // the boxes after the open dialog
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray shiftJis(const QString& text)
{
    QStringEncoder encoder("Shift_JIS");
    return encoder.encode(text);
}

const QString TABLE = QStringLiteral("ファイル名,備考\r\n"
                                     "写真1.jpg,北側の壁\r\n"
                                     "b.png,\"1行目\r\n2行目, \"\"引用\"\"\"\r\n");
const QStringList TABLE_REMARKS = {"北側の壁", "", "1行目\n2行目, \"引用\""};

class ReadingATable : public Remarks, public testing::WithParamInterface<TableCase> {};

TEST_P(ReadingATable, givesTheRemarksToTheEntriesItNamesAndTellsOfTheRowsThatNameNone)
{
    const TableCase& c = GetParam();
    QDir(homePath({})).mkdir(QStringLiteral("photos"));
    const QString first = makeImage(QStringLiteral("photos/写真1.jpg"));
    const QString second = makeImage(QStringLiteral("photos/写真2.png"));
    const QString b = makeImage(QStringLiteral("photos/b.png"));
    MosaroApplication& app = open({first, second, b});
    const QString table = writeTable(QString::fromUtf8(c.fileName), c.bytes);

    readTable(table);

    EXPECT_EQ(remarksOf(app.imageList.entries()), c.remarks);
    // The dialog opens in the photos' folder, offering tables first.
    EXPECT_EQ(dialogs.lastOpenInitialFolder, homePath(QStringLiteral("photos")));
    ASSERT_FALSE(dialogs.lastOpenTypes.isEmpty());
    EXPECT_EQ(dialogs.lastOpenTypes.first().pattern, QStringLiteral("*.csv *.tsv *.txt"));
    QStringList messages = takeMessages();
    ASSERT_FALSE(messages.isEmpty());
    messages.removeFirst(); // the open dialog
    EXPECT_EQ(messages, c.messages);
    clickEntry(2);
    EXPECT_EQ(app.remarkField->toPlainText(), c.remarks.at(2));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReadingATable,
    testing::Values(
        TableCase{"utf8WithBom", "備考.csv", "\xEF\xBB\xBF" + TABLE.toUtf8(), TABLE_REMARKS, {}},
        TableCase{"cp932", "remarks.csv", shiftJis(TABLE), TABLE_REMARKS, {}},
        TableCase{"tsv",
                  "remarks.tsv",
                  QStringLiteral("写真2.png\t南側\nb.png\t\"二行\n目\"\n").toUtf8(),
                  {"", "南側", "二行\n目"},
                  {}},
        TableCase{"unmatchedRows",
                  "remarks.csv",
                  QStringLiteral("写真1.jpg,北側\nnowhere.jpg,x\n,no name\nIMG_1.JPG,y\n").toUtf8(),
                  {"北側", "", ""},
                  {QStringLiteral("表の3行は、リストのどの画像にも当たりませんでした:\n\n"
                                  "nowhere.jpg\n（空欄）\nIMG_1.JPG")}}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

struct ReplacingCase {
    const char* name;
    Dialogs::Answer answer;
    QStringList remarks; // of a.png with a remark typed, and b.png without
};

void PrintTo(const ReplacingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacingTypedRemarks : public Remarks, public testing::WithParamInterface<ReplacingCase> {};

TEST_P(ReplacingTypedRemarks, isAskedOnceAndDoneAsAnswered)
{
    const ReplacingCase& c = GetParam();
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    MosaroApplication& app = open({a, b});
    typeRemarkOf(0, QStringLiteral("typed"));
    const QString table =
        writeTable(QStringLiteral("remarks.csv"), "a.png,from the table\nb.png,for b\n");
    dialogs.answers.push_back(c.answer);

    readTable(table);

    EXPECT_EQ(remarksOf(app.imageList.entries()), c.remarks);
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 2); // the open dialog and the question
    EXPECT_EQ(messages.at(1), QStringLiteral("表には、備考が入力済みの画像1個の備考もあります。\n"
                                             "入力済みの備考を表の備考で置き換えますか？\n\n"
                                             "「いいえ」を選ぶと、入力済みの備考は残ります。"));
    clickEntry(0);
    EXPECT_EQ(app.remarkField->toPlainText(), c.remarks.at(0));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplacingTypedRemarks,
    testing::Values(ReplacingCase{"yes", Dialogs::Answer::Yes, {"from the table", "for b"}},
                    ReplacingCase{"no", Dialogs::Answer::No, {"typed", "for b"}},
                    ReplacingCase{"cancel", Dialogs::Answer::Cancel, {"typed", ""}}),
    [](const testing::TestParamInfo<ReplacingCase>& info) { return std::string(info.param.name); });

TEST_F(Remarks, aTableThatRepeatsTheTypedRemarksAsksNothing)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = open({a});
    typeRemarkOf(0, QStringLiteral("same"));
    readTable(writeTable(QStringLiteral("remarks.csv"), "a.png,same\n"));
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"same"}));
    EXPECT_EQ(takeMessages().size(), 1); // the open dialog alone
}

TEST_F(Remarks, aTableThatCannotBeReadLeavesTheRemarksWithTheFailureBox)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = open({a});
    typeRemarkOf(0, QStringLiteral("typed"));
    const QString workbook =
        writeTable(QStringLiteral("remarks.xlsx"), QByteArrayLiteral("PK\x03\x04\0\0binary"));
    const QString missing = homePath(QStringLiteral("missing.csv"));

    for (const QString& table : {workbook, missing}) {
        readTable(table);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_EQ(dialogs.shown.last().kind, ScriptedDialogs::Kind::Error);
        EXPECT_EQ(dialogs.shown.last().message,
                  QStringLiteral("ファイル「%1」の読み込みに失敗しました。")
                      .arg(QDir::toNativeSeparators(table)));
        EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"typed"}));
    }

    // A cancelled dialog reads nothing and shows nothing after it.
    dialogs.shown.clear();
    readTable(QString());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"typed"}));
}

// Each entry's values of 工種 and 測点 and its remark, in list order.
QStringList valuesOf(const ListEntries& entries)
{
    QStringList values;
    for (const ListEntry& entry : entries)
        values.append(entry.fields.value("工種") + u'|' + entry.fields.value("測点") + u'|' +
                      entry.remark);
    return values;
}

// A table of fields read through the list's menu gives the entries their values and the list the
// fields it lacked; 項目の書き出し... writes them back; one Ctrl+Z takes the table's values back
// from every entry, and reading the written table gives them all again.
TEST_F(Remarks, fieldsReadFromATableWrittenBackAndReadAgainAreTheSame)
{
    QDir(homePath({})).mkdir(QStringLiteral("photos"));
    const QString a = makeImage(QStringLiteral("photos/a, \"1\".png"));
    const QString b = makeImage(QStringLiteral("photos/写真.png"));
    const QString c = makeImage(QStringLiteral("photos/c.png"));
    MosaroApplication& app = open({a, b, c});
    typeRemarkOf(0, QStringLiteral("北側, \"X1\"\n2行目"));
    dialogs.saveFileNames.push_back(homePath(QStringLiteral("site")));
    press(Qt::Key_S);
    const QString table =
        writeTable(QStringLiteral("fields.csv"),
                   shiftJis(QStringLiteral("ファイル名,工種,測点,備考\r\n"
                                           "写真.png,基礎工,No.1,\r\n"
                                           "c.png,\"配筋,型枠\",,\"二行\r\n目\"\r\n")));
    const QStringList before = {"||北側, \"X1\"\n2行目", "||", "||"};
    const QStringList read = {"||北側, \"X1\"\n2行目", "基礎工|No.1|", "配筋,型枠||二行\n目"};

    readTable(table);
    EXPECT_EQ(valuesOf(app.imageList.entries()), read);
    EXPECT_EQ(app.text(SettingId::LedgerFields),
              QStringLiteral("番号,日時,タイトル,備考,工種,測点"));
    EXPECT_TRUE(root->windowHandle()->title().startsWith(QStringLiteral("site* - ")));

    const QString exported = homePath(QStringLiteral("photos/書き出し.csv"));
    dialogs.saveFileNames.push_back(exported);
    pickFromListMenu(frame->listbox_01, QStringLiteral("項目の書き出し..."));
    EXPECT_EQ(dialogs.lastSaveInitialFolder, homePath(QStringLiteral("photos")));
    EXPECT_EQ(dialogs.lastSaveDefaultSuffix, QStringLiteral(".csv"));
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              "\xEF\xBB\xBF" + QStringLiteral("ファイル名,備考,工種,測点\r\n"
                                              "\"%1\",\"北側, \"\"X1\"\"\n2行目\",,\r\n"
                                              "%2,,基礎工,No.1\r\n"
                                              "%3,\"二行\n目\",\"配筋,型枠\",\r\n")
                                   .arg(QString(a).replace(u'"', QStringLiteral("\"\"")), b, c)
                                   .toUtf8());

    // Back in the window after the menus, as a person clicks into it.
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    clickEntry(1);
    press(Qt::Key_Z);
    EXPECT_EQ(valuesOf(app.imageList.entries()), before);
    readTable(exported);
    EXPECT_EQ(valuesOf(app.imageList.entries()), read);
    // The dialogs alone: the project's, the table's, the export's and the table's again.
    EXPECT_EQ(takeMessages().size(), 4);
}

// A value given before, by a table or typed, is replaced only when the person says so.
TEST_F(Remarks, aTableThatWouldReplaceFieldValuesAsksOnce)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    MosaroApplication& app = open({a, b});
    readTable(writeTable(QStringLiteral("first.csv"), "file,工種\na.png,x\n"));
    takeMessages();
    dialogs.answers.push_back(Dialogs::Answer::No);

    readTable(writeTable(QStringLiteral("second.csv"), "file,工種\na.png,y\nb.png,z\n"));

    EXPECT_EQ(valuesOf(app.imageList.entries()), (QStringList{"x||", "z||"}));
    EXPECT_EQ(takeMessages(),
              (QStringList{QString(), // the open dialog
                           QStringLiteral("表には、項目が入力済みの画像1個の値もあります。\n"
                                          "入力済みの値を表の値で置き換えますか？\n\n"
                                          "「いいえ」を選ぶと、入力済みの値は残ります。")}));
}

// The remarks live as long as the list: no setting keeps them and closing asks nothing.
// Remarks are kept in a project, never in the settings: closing asks whether to save them as one.
TEST_F(Remarks, remarksAreNotStoredWithTheSettingsAndClosingAsksToSaveThem)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    open({a});
    typeRemarkOf(0, QStringLiteral("only while running"));
    dialogs.answers.push_back(Dialogs::Answer::No);
    root->close();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.last().kind, ScriptedDialogs::Kind::SaveQuestion);
    QFile settings(settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("only while running"));

    MosaroApplication& again = restart({a});
    EXPECT_EQ(remarksOf(again.imageList.entries()), QStringList({""}));
}

// ワード生成 clicked in the window: the document and the entries' remarks.
class GeneratingWithRemarks : public Remarks {
protected:
    // Each part's name and bytes, in the package's order.
    static std::vector<std::pair<std::string, std::string>> parts(const QString& document)
    {
        std::vector<std::pair<std::string, std::string>> named;
        for (const docx::ZipEntry& part : partsWithoutWritingTimes(document))
            named.emplace_back(part.name, part.data);
        return named;
    }

    static std::string documentXml(const QString& document)
    {
        for (auto& [name, data] : parts(document)) {
            if (name == "word/document.xml")
                return data;
        }
        return {};
    }

    QString generate()
    {
        QTest::mouseClick(frame->button_05, Qt::LeftButton);
        const QString document = desktopPath(QStringLiteral("写真一覧.docx"));
        EXPECT_TRUE(QFile::exists(document));
        const QString kept = homePath(QStringLiteral("generated%1.docx").arg(++generated_));
        EXPECT_TRUE(QFile::rename(document, kept));
        return kept;
    }

private:
    int generated_ = 0;
};

TEST_F(GeneratingWithRemarks, remarksTypedAndErasedAgainGiveTheDocumentOfAListWithoutRemarks)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    open({a, b});
    const QString without = generate();
    typeRemarkOf(1, QStringLiteral("xy"));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    ASSERT_EQ(remarksOf(frame->imageList.entries()), QStringList({"", ""}));
    const QString erased = generate();
    EXPECT_EQ(parts(erased), parts(without));
}

// The page prints what the window hands the generation, each entry's own remark under its
// picture, in the list's order.
TEST_F(GeneratingWithRemarks, theDocumentHoldsEachEntrysRemark)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    open({a, b, a});
    typeRemarkOf(0, QStringLiteral("first remark"));
    typeRemarkOf(2, QStringLiteral("third remark"));
    clickEntry(0);
    QTest::mouseClick(frame->button_03, Qt::LeftButton); // ↓

    const std::string body = documentXml(generate());
    const auto first = body.find("first remark");
    const auto third = body.find("third remark");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, third);
}

} // namespace
