// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Kind = ScriptedDialogs::Kind;

// Starts the application through the fixture and reads its widgets directly, to pin what the user
// meets before touching anything and what is kept between starts. The widgets come from the
// application that start() returns, while the window, the frame, the settings store and the
// recorded dialogs are fixture members. Settings that a test wants shown must therefore be stored
// before start().
TEST_F(AppTest, opensWithEveryControlAtItsBuiltInValue)
{
    MosaroApplication& app = start();

    EXPECT_EQ(root->windowTitle(), QStringLiteral("モサロ (ミロスタ) Ver.1.3 by ブレンウィク"));
    EXPECT_EQ(app.combobox_06->currentText(), QStringLiteral("(指定なし)"));
    EXPECT_EQ(app.combobox_01->currentText(), QStringLiteral("(指定なし)"));
    EXPECT_EQ(app.combobox_02->currentText(), QStringLiteral("2"));
    EXPECT_EQ(app.combobox_03->currentText(), QStringLiteral("2"));
    EXPECT_EQ(app.combobox_14->currentText(), QStringLiteral("ワード生成日時"));
    EXPECT_EQ(app.combobox_15->currentText(), QStringLiteral("(%N) %F"));
    EXPECT_EQ(app.combobox_16->currentText(), QStringLiteral("写真一覧"));
    EXPECT_TRUE(app.checkbox_01->isChecked());
    EXPECT_EQ(app.combobox_06->count(), 7);
    EXPECT_EQ(app.combobox_15->count(), 8);

    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で0個です。"));
    EXPECT_TRUE(app.label_22->text().isEmpty());
    // With no picture listed, button_04 is the only one of the seven buttons that starts disabled.
    EXPECT_FALSE(app.button_04->isEnabled());
    for (QPushButton* button :
         {app.button_01, app.button_02, app.button_03, app.button_05, app.button_06, app.button_07})
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(app.button_05->text(), QStringLiteral("ワード生成"));
}

TEST_F(AppTest, refusesTypingOnlyInTheChoiceOnlyBoxes)
{
    MosaroApplication& app = start();
    // lineEdit() is null for a combo box that is not editable, so these boxes must stay editable
    // with a read-only line, not be switched to non-editable.
    for (QComboBox* box : {app.combobox_01, app.combobox_06, app.combobox_14})
        EXPECT_TRUE(box->lineEdit()->isReadOnly());
    for (QComboBox* box : {app.combobox_02, app.combobox_03, app.combobox_15, app.combobox_16})
        EXPECT_FALSE(box->lineEdit()->isReadOnly());
}

TEST_F(AppTest, cannotBeResized)
{
    start();
    root->show();
    EXPECT_EQ(root->minimumSize(), root->maximumSize());
}

TEST_F(AppTest, greetsOnlyUntilTheSettingsHaveBeenStored)
{
    start();
    // Asserted, not expected, because the next lines index the first dialog.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Information);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("モサロ"));
    EXPECT_TRUE(dialogs.shown[0].message.startsWith(QStringLiteral("「モサロ」（ミロスタ）は、")));

    restart();
    // The record of dialogs runs on across restarts: one greeting at the start, a second here, and
    // still two once the settings are stored.
    EXPECT_EQ(dialogs.shown.size(), 2) << "greeted again: nothing was stored";

    frame->save_settings();
    restart();
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(AppTest, showsAStoredValueThatIsNotAmongTheChoices)
{
    {
        Settings stored;
        stored.value(SettingId::ImageTitle) = QStringLiteral("現場 %N");
        stored.value(SettingId::PageSize) = QStringLiteral("A5");
        store->save_settings(stored);
    }
    MosaroApplication& app = start();
    EXPECT_EQ(app.combobox_15->currentText(), QStringLiteral("現場 %N"));
    // The eight built-in captions hold indexes 0 to 7, so a stored ninth is found at 8.
    EXPECT_EQ(app.combobox_15->findText(QStringLiteral("現場 %N")), 8);
    EXPECT_EQ(app.combobox_06->currentText(), QStringLiteral("A5"));
}

} // namespace
