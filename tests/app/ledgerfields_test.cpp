// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include "app/form/fieldlistbutton.h"
#include "app/form/ledgerfieldsdialog.h"
#include "core/ledgerfields.h"
#include "imagelist/imagelistmodel.h"
#include "photofixtures.h"
#include "project/projectfile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

// 台帳の項目 as a person uses them: the dialog's name box typed into and its buttons clicked,
// the button beside レイアウト: and the list's context menu opening it, the names kept with the
// settings and in projects.
namespace {

using Kind = ScriptedDialogs::Kind;

void click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

QPushButton* buttonNamed(const QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void clickRow(QListWidget* list, int row)
{
    const QRect item = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

TEST(LedgerFieldsDialog, namesAreAddedRefusedRemovedAndMovedAsTyped)
{
    LedgerFieldsDialog dialog(defaultLedgerFields(), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* name = dialog.findChild<QLineEdit*>();
    auto* list = dialog.findChild<QListWidget*>();
    QLabel* problem = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        problem = label;
    ASSERT_TRUE(name && list && problem);

    const auto type = [&](const QString& text) {
        click(name);
        name->selectAll();
        typeText(text + u'\n');
    };
    type(QStringLiteral(" 工種 "));
    EXPECT_TRUE(dialog.isVisible()); // Return adds; it does not close the dialog
    EXPECT_EQ(dialog.fields(), defaultLedgerFields() + QStringList{QStringLiteral("工種")});
    EXPECT_TRUE(name->text().isEmpty());

    const struct {
        QString typed;
        QString problem;
    } refused[] = {
        {QStringLiteral("工種"), QStringLiteral("「工種」はすでにあります。")},
        {QStringLiteral("番号"), QStringLiteral("「番号」はすでにあります。")},
        {QStringLiteral("   "), QStringLiteral("項目名を入力してください。")},
        {QString(21, QChar(u'あ')), QStringLiteral("項目名は20文字までです。")},
        {QStringLiteral("工種,種別"), QStringLiteral("項目名に「,」や改行は使えません。")},
    };
    for (const auto& name : refused) {
        SCOPED_TRACE(name.typed.toStdString());
        type(name.typed);
        EXPECT_EQ(problem->text(), name.problem);
        EXPECT_EQ(dialog.fields().size(), 5);
    }
    type(QString(20, QChar(u'あ'))); // twenty characters are a name
    EXPECT_EQ(dialog.fields().size(), 6);
    EXPECT_TRUE(problem->text().isEmpty());

    clickRow(list, 0); // 番号
    click(buttonNamed(dialog, QStringLiteral("削除")));
    clickRow(list, 3); // 工種
    click(buttonNamed(dialog, QStringLiteral("上へ")));
    click(buttonNamed(dialog, QStringLiteral("上へ")));
    EXPECT_EQ(dialog.fields(), (QStringList{QStringLiteral("日時"), QStringLiteral("工種"),
                                            QStringLiteral("タイトル"), QStringLiteral("備考"),
                                            QString(20, QChar(u'あ'))}));

    // The last field stays: a ledger shows at least one.
    for (int presses = 0; presses < 6; ++presses) {
        clickRow(list, 0);
        click(buttonNamed(dialog, QStringLiteral("削除")));
    }
    EXPECT_EQ(dialog.fields().size(), 1);
    EXPECT_FALSE(buttonNamed(dialog, QStringLiteral("削除"))->isEnabled());

    click(name);
    QTest::keyClick(name, Qt::Key_Return); // nothing typed: OK
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

class LedgerFieldsInWindow : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }

    // Picks `text` from the list's context menu; the window then has the keys again, as the
    // window manager gives them back when a menu closes.
    QStringList pickFromMenu(const QString& text)
    {
        const QStringList offered = pickFromListMenu(frame->listbox_01, text);
        root->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        return offered;
    }

    // Picks 台帳 on レイアウト: with the keys, the box focused as Tab would focus it.
    static void chooseLedger(MosaroApplication& app)
    {
        app.layoutBox->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), app.layoutBox);
        press(Qt::Key_Down, Qt::NoModifier);
        ASSERT_EQ(app.layoutBox->currentText(), QStringLiteral("台帳"));
    }
};

// The button beside レイアウト: is of use under 台帳 only, where 余白が小さくなるように画像を回転
// is greyed out instead, keeping its tick for the grid. The names the dialog is left with are
// the ledger's, kept in projects and with the settings; cancelling keeps them as they were.
TEST_F(LedgerFieldsInWindow, theButtonAndTheMenuEditTheFieldsWhichProjectsAndSettingsKeep)
{
    MosaroApplication& app = startShown({makeImage(QStringLiteral("a.png"))});
    EXPECT_FALSE(app.ledgerFieldsButton->isEnabled());
    EXPECT_TRUE(app.checkbox_01->isEnabled());
    EXPECT_TRUE(app.checkbox_01->isChecked());
    chooseLedger(app);
    EXPECT_TRUE(app.ledgerFieldsButton->isEnabled());
    EXPECT_FALSE(app.checkbox_01->isEnabled());
    EXPECT_TRUE(app.checkbox_01->isChecked());

    const QStringList fields = {QStringLiteral("番号"), QStringLiteral("工種"),
                                QStringLiteral("撮影箇所"), QStringLiteral("備考")};
    dialogs.ledgerFieldAnswers = {fields};
    click(app.ledgerFieldsButton);
    EXPECT_EQ(dialogs.lastLedgerFields, defaultLedgerFields());
    EXPECT_EQ(app.ledgerFieldsButton->fields(), fields);

    dialogs.ledgerFieldAnswers = {std::nullopt};
    const QStringList offered = pickFromMenu(QStringLiteral("台帳の項目..."));
    EXPECT_TRUE(offered.contains(QStringLiteral("台帳の項目...")));
    EXPECT_EQ(dialogs.lastLedgerFields, fields);
    EXPECT_EQ(app.ledgerFieldsButton->fields(), fields);

    const QString project = homePath(QStringLiteral("report.mosaro"));
    dialogs.saveFileNames.push_back(project);
    clickEntry(0);
    press(Qt::Key_S);
    EXPECT_EQ(readProject(project).settings.at(SettingId::LedgerFields),
              QStringLiteral("番号,工種,撮影箇所,備考"));

    click(app.button_06); // 終了 stores the settings
    Settings stored;
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::LedgerFields), QStringLiteral("番号,工種,撮影箇所,備考"));
    MosaroApplication& again = restart({});
    EXPECT_EQ(again.ledgerFieldsButton->fields(), fields);
    click(again.button_07); // 設定のリセット
    EXPECT_EQ(again.ledgerFieldsButton->fields(), defaultLedgerFields());
}

// Values typed once for many photos: a value typed into 工種 with three entries selected goes to
// all three as one undo step, which Ctrl+Z takes back from all three; 上と同じ gives the selected
// entries the values of the entry above; entries whose values differ show none, with the
// placeholder. The list marks the entries that have values.
TEST_F(LedgerFieldsInWindow, aValueTypedForSeveralEntriesIsOneStepAndSameAsAboveCopiesValues)
{
    QStringList photos;
    for (const char* name : {"a.png", "b.png", "c.png"})
        photos.append(makeImage(QString::fromUtf8(name)));
    MosaroApplication& app = startShown(photos);
    chooseLedger(app);
    EXPECT_FALSE(app.fieldsArea->isVisible()); // today's fields have no boxes of their own
    dialogs.ledgerFieldAnswers = {defaultLedgerFields() +
                                  QStringList{QStringLiteral("工種"), QStringLiteral("撮影箇所")}};
    click(app.ledgerFieldsButton);
    ASSERT_TRUE(app.fieldsArea->isVisible());
    QLineEdit* kind = nullptr;
    for (QLineEdit* box : app.fieldBoxes->findChildren<QLineEdit*>()) {
        if (box->accessibleName() == QStringLiteral("工種"))
            kind = box;
    }
    ASSERT_NE(kind, nullptr);
    const auto values = [&](const QString& field) {
        QStringList shown;
        for (const ListEntry& entry : app.imageList.entries())
            shown.append(entry.fields.value(field));
        return shown;
    };

    clickEntry(0);
    clickEntry(2, Qt::ShiftModifier);
    click(kind);
    ASSERT_EQ(QApplication::focusWidget(), kind);
    typeText(QStringLiteral("基礎工"));
    EXPECT_EQ(values(QStringLiteral("工種")), QStringList(3, QStringLiteral("基礎工")));
    const QString marked = app.listbox_01->model()->index(1, 0).data().toString();
    EXPECT_TRUE(marked.endsWith(ImageListModel::FIELDS_MARK)) << marked.toStdString();
    press(Qt::Key_Z);
    EXPECT_EQ(values(QStringLiteral("工種")), QStringList(3, QString()));
    EXPECT_FALSE(app.listbox_01->model()->index(1, 0).data().toString().endsWith(
        ImageListModel::FIELDS_MARK));
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(values(QStringLiteral("工種")), QStringList(3, QStringLiteral("基礎工")));

    clickEntry(0);
    click(kind);
    kind->selectAll();
    typeText(QStringLiteral("型枠工"));
    clickEntry(0);
    clickEntry(2, Qt::ShiftModifier);
    EXPECT_TRUE(kind->text().isEmpty());
    EXPECT_EQ(kind->placeholderText(), QStringLiteral("（複数の値）"));

    clickEntry(1);
    clickEntry(2, Qt::ShiftModifier);
    press(Qt::Key_D); // 上と同じ
    EXPECT_EQ(values(QStringLiteral("工種")), QStringList(3, QStringLiteral("型枠工")));
    EXPECT_EQ(kind->text(), QStringLiteral("型枠工"));
    press(Qt::Key_Z);
    EXPECT_EQ(values(QStringLiteral("工種")),
              (QStringList{QStringLiteral("型枠工"), QStringLiteral("基礎工"),
                           QStringLiteral("基礎工")}));

    // A value longer than its field's room on the page is named in the note under the values.
    EXPECT_TRUE(app.remarkNote->text().isEmpty());
    clickEntry(1);
    click(kind);
    kind->selectAll();
    typeText(QString(300, QChar(u'長')));
    EXPECT_EQ(app.remarkNote->text(), QStringLiteral("台帳の工種欄に収まらない分は載りません"));
}

// 黒板情報を項目に取り込む reads the selected photos only: the fields their blackboards fill are
// added after the list's, 備考 fills only a photo without a remark, a value typed before that the
// blackboard differs from is asked about once (キャンセル changes nothing, いいえ keeps it), and
// a photo without a blackboard gives nothing and no box. The whole reading is one undo step.
TEST_F(LedgerFieldsInWindow, theBlackboardFillsTheSelectedEntriesAfterOneQuestion)
{
    const QString boarded = homePath(QStringLiteral("boarded.jpg"));
    photofixtures::writeJpegWithXmp(
        boarded,
        photofixtures::blackboardPacket("<photo:ConstructionType>基礎工</photo:ConstructionType>"
                                        "<photo:ShootingSpot>北側通り芯X1</photo:ShootingSpot>"
                                        "<photo:Remarks>配筋検査</photo:Remarks>"));
    const QString other = homePath(QStringLiteral("other.jpg"));
    photofixtures::writeJpegWithXmp(
        other,
        photofixtures::blackboardPacket("<photo:ConstructionType>型枠工</photo:ConstructionType>"));
    const QString plain = makeImage(QStringLiteral("plain.png"));
    MosaroApplication& app = startShown({boarded, plain, other});
    chooseLedger(app);
    dialogs.ledgerFieldAnswers = {defaultLedgerFields() + QStringList{QStringLiteral("工種")}};
    click(app.ledgerFieldsButton);
    clickEntry(0);
    QLineEdit* kind = app.fieldBoxes->findChild<QLineEdit*>();
    ASSERT_NE(kind, nullptr);
    click(kind);
    typeText(QStringLiteral("手入力"));

    clickEntry(0);
    clickEntry(1, Qt::ShiftModifier); // the photo without a blackboard, and not the third
    for (const Dialogs::Answer answer : {Dialogs::Answer::Cancel, Dialogs::Answer::No}) {
        dialogs.answers = {answer};
        pickFromMenu(QStringLiteral("黒板情報を項目に取り込む"));
        EXPECT_TRUE(dialogs.answers.empty());
    }
    const ListEntries& entries = app.imageList.entries();
    const QStringList added = {QStringLiteral("工種"), QStringLiteral("撮影箇所")};
    EXPECT_EQ(app.ledgerFieldsButton->fields(), defaultLedgerFields() + added);
    EXPECT_EQ(entries.at(0).fields.value(QStringLiteral("工種")), QStringLiteral("手入力"));
    EXPECT_EQ(entries.at(0).fields.value(QStringLiteral("撮影箇所")),
              QStringLiteral("北側通り芯X1"));
    EXPECT_EQ(entries.at(0).remark, QStringLiteral("配筋検査"));
    EXPECT_TRUE(entries.at(1).fields.isEmpty());
    EXPECT_TRUE(entries.at(2).fields.isEmpty());

    clickEntry(0);
    press(Qt::Key_Z);
    EXPECT_EQ(app.imageList.entries().at(0).remark, QString());
    dialogs.answers = {Dialogs::Answer::Yes};
    pickFromMenu(QStringLiteral("黒板情報を項目に取り込む"));
    EXPECT_EQ(app.imageList.entries().at(0).fields.value(QStringLiteral("工種")),
              QStringLiteral("基礎工"));
    for (const ScriptedDialogs::Shown& box : dialogs.shown)
        EXPECT_TRUE(box.kind == Kind::Question || box.kind == Kind::LedgerFields)
            << box.message.toStdString();
}

} // namespace
