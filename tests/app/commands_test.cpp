// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <functional>

namespace {

using Kind = ScriptedDialogs::Kind;

// Expected both with an image listed and with an empty list, so the two cases share one text.
const char* const NO_TEMPLATE = "生成に必要なファイル「template.docx」が見つかりません。";

// What pressing "ワード生成" leads to, for one arrangement of fields, list and template.
struct GenerateCase {
    const char* name;
    const char* rows;
    int images;     // listed images, all readable unless `unreadable` names one
    int unreadable; // position of an unreadable image, or -1
    bool templatePresent;
    bool existingOutput; // 写真一覧.docx already on the desktop
    // Queued for the question about an existing file of the same name; empty when the case expects
    // no such question.
    std::optional<Dialogs::Answer> clashAnswer;
    // Expected:
    const char* box;      // the last box's message; "%1" stands for the unreadable image
    const char* document; // the document written on the desktop, or nullptr
    bool settingsStored;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const GenerateCase& c, std::ostream* out)
{
    *out << c.name;
}

class GenerateCommand : public AppTest, public testing::WithParamInterface<GenerateCase> {};

// Runs one row of the table: arranges files and answers, starts the application, fills the fields,
// presses the button, then compares the last box, the desktop, the stored settings and the
// temporary folder with the row.
TEST_P(GenerateCommand, reportsInOneBoxAndStoresOnlyWhenTheGenerationReturned)
{
    const GenerateCase& c = GetParam();
    QStringList images;
    // The unreadable position gets only a path here and its file below. With four images and
    // position 2 the list is photo0.png, photo1.png, broken2.jpg, photo3.png.
    for (int i = 0; i < c.images; ++i)
        images.append(i == c.unreadable ? homePath(QStringLiteral("broken%1.jpg").arg(i))
                                        : makeImage(QStringLiteral("photo%1.png").arg(i)));
    if (c.unreadable >= 0) {
        QFile broken(images[c.unreadable]);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    // The folder is never created, so no template can be found in it. It has to be set before
    // start, which passes it on.
    if (!c.templatePresent)
        programFolder = homePath(QStringLiteral("nowhere"));
    const QString output = desktopPath(QStringLiteral("写真一覧.docx"));
    if (c.existingOutput) {
        QFile existing(output);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    if (c.clashAnswer)
        dialogs.answers.push_back(*c.clashAnswer);

    MosaroApplication& app = start();
    for (const QString& image : images)
        app.dnd_notify({image});
    settle();
    // Drops the boxes shown while starting and adding images, so the checks below see only what
    // the command shows.
    takeMessages();
    app.combobox_02->setEditText(QString::fromUtf8(c.rows));
    // This pattern is not among the built-in choices, so finding it in the stored list later
    // proves that this run saved it.
    app.combobox_15->setEditText(QStringLiteral("新しい題 %N"));

    runGuarded([&] { app.commandOK(); });

    QString expected = QString::fromUtf8(c.box);
    // Only this message has a "%1" to fill; QString::arg warns about a text without a place
    // marker.
    if (c.unreadable >= 0)
        expected = expected.arg(images[c.unreadable]);
    // Must stop the test here, because last() requires a list that is not empty.
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.last().message, expected);
    // Other boxes, such as the question about the file name, may come before the last one, but a
    // failure must not be reported twice.
    const int errorBoxes =
        int(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                          [](const auto& box) { return box.kind == Kind::Error; }));
    EXPECT_LE(errorBoxes, 1);
    QStringList expectedDesktop;
    if (c.existingOutput)
        expectedDesktop.append(QStringLiteral("写真一覧.docx"));
    if (c.document)
        expectedDesktop.append(QString::fromUtf8(c.document));
    expectedDesktop.removeDuplicates();
    // Matches the listing's order by name: with clashRenamed the old file was appended first, but
    // "(" sorts before ".", so 写真一覧(1).docx comes first.
    expectedDesktop.sort();
    EXPECT_EQ(QDir(desktopPath({})).entryList(QDir::Files, QDir::Name), expectedDesktop);
    // The home starts without a settings file, so its existence shows that the command saved.
    EXPECT_EQ(QFile::exists(settingsFile()), c.settingsStored);
    if (c.settingsStored) {
        Settings stored;
        store->load_settings(stored);
        EXPECT_TRUE(stored.choices(SettingId::ImageTitle).contains(QStringLiteral("新しい題 %N")));
    }
    // Holds for failed and cancelled runs too: nothing may be left in the temporary folder.
    EXPECT_TRUE(tempFiles().isEmpty());
}

const char* const SAVED = "デスクトップにファイル「写真一覧.docx」の保存に成功しました。";

// Settings are stored even when the clash is cancelled or the template is missing, but not when a
// field, the list or an image makes the generation fail. The last case has both an empty list and
// no template, and expects the template's message, which fixes the order of those checks. Rows "x"
// is blamed on its field, while "(指定なし)" ends in the general failure message.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateCommand,
    testing::Values(
        GenerateCase{
            "savesOnTheDesktop", "2", 2, -1, true, false, {}, SAVED, "写真一覧.docx", true},
        GenerateCase{"emptyList",
                     "2",
                     0,
                     -1,
                     true,
                     false,
                     {},
                     "画像ファイルリストが空です。",
                     nullptr,
                     false},
        GenerateCase{"rowsRejected",
                     "x",
                     1,
                     -1,
                     true,
                     false,
                     {},
                     "「行数」の欄が間違っています。",
                     nullptr,
                     false},
        GenerateCase{"rowsNotSpecified",
                     "(指定なし)",
                     1,
                     -1,
                     true,
                     false,
                     {},
                     "何らかの処理に失敗しました。",
                     nullptr,
                     false},
        GenerateCase{"thirdImageUnreadable",
                     "2",
                     4,
                     2,
                     true,
                     false,
                     {},
                     "ファイル「%1」の処理に失敗しました。",
                     nullptr,
                     false},
        GenerateCase{"clashCancelled", "2", 1, -1, true, true, Dialogs::Answer::Cancel,
                     "デスクトップに同名のファイル「写真一覧."
                     "docx」はすでに存在します。\n\n別名で保存しますか？",
                     nullptr, true},
        GenerateCase{"clashRenamed", "2", 1, -1, true, true, Dialogs::Answer::Yes,
                     "デスクトップにファイル「写真一覧(1).docx」の保存に成功しました。",
                     "写真一覧(1).docx", true},
        GenerateCase{"noTemplate", "2", 1, -1, false, false, {}, NO_TEMPLATE, nullptr, true},
        GenerateCase{
            "emptyListWithoutTemplate", "2", 0, -1, false, false, {}, NO_TEMPLATE, nullptr, true}),
    [](const testing::TestParamInfo<GenerateCase>& info) { return info.param.name; });

// The first run handles a.png successfully; the second fails for its column count, so its message
// must be the general one and not name a.png.
TEST_F(AppTest, anEarlierImageNameIsNotBlamedForAFailureBeforeTheFirstImage)
{
    MosaroApplication& app = start();
    app.dnd_notify({makeImage(QStringLiteral("a.png"))});
    settle();
    runGuarded([&] { app.commandOK(); });
    // Asserted because the second run proves nothing unless the first one got through the image.
    ASSERT_TRUE(takeMessages().contains(
        QStringLiteral("デスクトップにファイル「写真一覧.docx」の保存に成功しました。")));

    app.combobox_03->setEditText(QStringLiteral("(指定なし)"));
    takeMessages();
    runGuarded([&] { app.commandOK(); });
    // The whole list is compared: 写真一覧.docx already exists from the first run, yet no question
    // about its name may appear before the failure.
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("何らかの処理に失敗しました。")});
}

TEST_F(AppTest, exitStoresTheSettingsAndClosesTheWindow)
{
    MosaroApplication& app = start();
    // The built-in value is "1", so reading back "0" can only come from the save on exit.
    app.checkbox_01->setChecked(false);
    app.commandExit();
    EXPECT_TRUE(root->isDestroyed());
    Settings stored;
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::AutoRotation), QStringLiteral("0"));
}

TEST_F(AppTest, exitWithARejectedFieldKeepsTheWindowOpenAndStoresNothing)
{
    MosaroApplication& app = start();
    takeMessages();
    app.combobox_03->setEditText(QStringLiteral("1.5"));
    runGuarded([&] { app.commandExit(); });
    EXPECT_FALSE(root->isDestroyed());
    EXPECT_FALSE(QFile::exists(settingsFile()));
    // Exactly one box, and an assertion because the next lines index it.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(dialogs.shown[0].message, QStringLiteral("「列数」の欄が間違っています。"));
}

// Rows "x" would be refused by a command that checks the fields, so the reset succeeding shows
// that it skips that check.
TEST_F(AppTest, resetBringsBackTheBuiltInSettingsWithoutCheckingTheFields)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = start({a});
    takeMessages();
    app.combobox_02->setEditText(QStringLiteral("x"));
    app.combobox_15->setEditText(QStringLiteral("%F"));
    app.checkbox_01->setChecked(false);
    // Brings the label up to date with the pattern "%F", which gives "a" for a.png. It is not
    // called again after the reset, so the later change of the label is the reset's own doing.
    app.listbox_on_sel_change();
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「a」"));

    app.commandResetSettings();
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("設定を初期化しました。")});
    EXPECT_EQ(app.combobox_02->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(app.checkbox_01->isChecked());
    // The built-in pattern "(%N) %F" gives "(1) a" for the first image.
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(1) a」"));
    Settings stored;
    // A successful load shows that the reset also wrote the store; the value alone would not,
    // since "2" is the built-in one.
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::Gyousuu), QStringLiteral("2"));
}

} // namespace
