// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ledgerfields.h"
#include "qtprinters.h"
#include "scripteddialogs.h"
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The window's controls reduced to one text per setting.
class MapControls : public SettingControls {
public:
    // Takes the map by value and moves it in, so a test keeps its own copy of the typed texts to
    // compare with afterwards.
    explicit MapControls(std::map<SettingId, QString> texts)
        : texts(std::move(texts))
    {
    }

    // at() throws std::out_of_range for a setting that is not in the map, so a test must give a
    // text for every setting that is read.
    QString text(SettingId id) const override { return texts.at(id); }
    void setText(SettingId id, const QString& text) override { texts[id] = text; }

    // Public so that a test can compare all controls at once after the call.
    std::map<SettingId, QString> texts;
};

// One text for each setting, equal to the built-in values, as a valid starting point in which a
// test replaces only the fields it is about.
std::map<SettingId, QString> builtInControlTexts()
{
    return {{SettingId::Muki, NOSPEC},
            {SettingId::Gyousuu, "2"},
            {SettingId::Retsusuu, "2"},
            {SettingId::PageSize, NOSPEC},
            {SettingId::DatetimeType, "ワード生成日時"},
            {SettingId::ImageTitle, "(%N) %F"},
            {SettingId::FileTitle, "写真一覧"},
            {SettingId::AutoRotation, "1"},
            {SettingId::PageNumbers, "0"},
            {SettingId::Layout, "写真のみ"},
            {SettingId::LedgerFields, "番号,日時,タイトル,備考"}};
}

// Spoils everything first and then compares with literal lists, so that a change to the table of
// settings shows up here as a failure.
TEST(ResetSettings, dropsHistoryAndRestoresEveryBuiltInListAndValue)
{
    Settings settings;
    // Gives every setting an extra choice and a foreign value; otherwise a reset that did nothing
    // would pass.
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        settings.choices(setting.id).append("history");
        settings.value(setting.id) = "typed";
    }
    // These two texts lie outside the table, so the loop above does not reach them.
    settings.page_title_default.clear();
    settings.page_title_align_default.clear();

    settings.reset_settings();

    struct Expected {
        SettingId id;
        const char* key;
        QStringList list;
        QString value;
    };
    // Follows the order of SETTINGS_TABLE, because the two are compared index by index. A setting
    // added to or moved in the table needs the same change here.
    const std::vector<Expected> expected = {
        {SettingId::PageSize, "page_size", {NOSPEC, "A4", "A3", "A2", "B5", "B4", "B3"}, NOSPEC},
        {SettingId::Muki, "muki", {NOSPEC, "縦向き", "横向き"}, NOSPEC},
        {SettingId::Gyousuu, "gyousuu", {"1", "2", "3", "4"}, "2"},
        {SettingId::Retsusuu, "retsusuu", {"1", "2", "3", "4"}, "2"},
        {SettingId::DatetimeType,
         "datetime_type",
         {"撮影日時", "画像作成日時", "画像更新日時", "ワード生成日時"},
         "ワード生成日時"},
        {SettingId::ImageTitle,
         "image_title",
         {NOSPEC, "画像 #%N", "%F", "(%N) %F", "%Y年%m月%d日", "%Y年%m月%d日 %H時%M分", "%Y-%m-%d",
          "%Y-%m-%d %H:%M"},
         "(%N) %F"},
        {SettingId::FileTitle,
         "file_title",
         {"写真一覧", "写真一覧(%Y年%m月%d日)", "私のアルバム(%Y年%m月%d日)", "実験結果-%Y-%m-%d",
          "押収品-%Y年%m月%d日"},
         "写真一覧"},
        {SettingId::AutoRotation, "auto_rotation", {}, "1"},
        {SettingId::Layout, "layout", {LAYOUT_GRID, LAYOUT_LEDGER}, "写真のみ"},
        {SettingId::PageNumbers, "page_numbers", {}, "0"},
        {SettingId::LedgerFields, "ledger_fields", {}, "番号,日時,タイトル,備考"},
    };
    // Must stop the test when the sizes differ, since the loop below indexes the table by the
    // length of the expected list.
    ASSERT_EQ(std::size(SETTINGS_TABLE), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(SETTINGS_TABLE[i].id, expected[i].id);
        // Compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
        EXPECT_STREQ(SETTINGS_TABLE[i].key, expected[i].key);
        EXPECT_EQ(settings.choices(expected[i].id), expected[i].list);
        EXPECT_EQ(settings.value(expected[i].id), expected[i].value);
    }
    EXPECT_EQ(settings.page_title_default, "写真一覧(%N)");
    EXPECT_EQ(settings.page_title_align_default, "中央揃え");
}

// Guards the table itself: no two settings may share a key, a label or an option name, and the
// fields of each row must fit its kind.
TEST(SettingsTable, namesEverySettingApartInEveryPlaceAndOffersItsOwnValue)
{
    std::set<std::string> keys;
    std::set<std::string> labels;
    // Names that switch a setting on and names that switch it off share one set, so an off name
    // may not equal the option name of another setting either.
    std::set<std::string> options;
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        SCOPED_TRACE(setting.key);
        // insert() reports false in second when the text is already there, which is how a
        // duplicate is found.
        EXPECT_TRUE(keys.insert(setting.key).second);
        EXPECT_TRUE(labels.insert(setting.label).second);
        EXPECT_TRUE(options.insert(setting.option.name).second);
        // The off name is optional and may be null, and a std::string must not be built from a
        // null pointer.
        if (setting.option.offName) {
            EXPECT_TRUE(options.insert(setting.option.offName).second);
        }
        const QString value = QString::fromUtf8(setting.value);
        QStringList choices;
        for (const char* choice : setting.choices)
            choices.append(QString::fromUtf8(choice));
        // What a row must hold depends on its kind, and a new kind needs its own rules here.
        switch (setting.kind) {
        case SettingKind::Check:
            // A check is stored as "0" or "1", has no list to choose from, and its option takes no
            // value, hence the null valueName.
            EXPECT_TRUE(value == "0" || value == "1");
            EXPECT_TRUE(choices.isEmpty());
            EXPECT_EQ(setting.option.valueName, nullptr);
            break;
        case SettingKind::List:
        case SettingKind::Choice:
            // The built-in value has to be one of the offered choices, or a fresh window would
            // show a value that its own list lacks.
            EXPECT_TRUE(choices.contains(value));
            EXPECT_NE(setting.option.valueName, nullptr);
            break;
        case SettingKind::Names:
            // The value is a list of names in one text. Parsing it must give the default fields,
            // which keeps the table and the ledger code in step.
            EXPECT_EQ(parseFieldNames(value), defaultLedgerFields());
            EXPECT_TRUE(choices.isEmpty());
            EXPECT_NE(setting.option.valueName, nullptr);
            break;
        }
        // Each word of the option stands for a text that the setting takes.
        for (const OptionWord& word : setting.option.words)
            EXPECT_TRUE(setting.kind != SettingKind::Choice ||
                        choices.contains(QString::fromUtf8(word.text)))
                << word.word;
    }
}

// Writes to all settings first and reads them back only afterwards, so that two settings sharing
// one place would overwrite each other and be noticed.
TEST(SettingValue, keepsOneValueAndOneChoiceListForEachSetting)
{
    Settings settings;
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        // The key serves as the text because it differs for each setting.
        settings.value(setting.id) = QString::fromUtf8(setting.key);
        settings.choices(setting.id) = {QString::fromUtf8(setting.key)};
    }
    // Reading through a const reference picks the const overloads of value() and choices(), while
    // the loop above used the ones that allow writing.
    const Settings& shown = settings;
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        EXPECT_EQ(shown.value(setting.id), QString::fromUtf8(setting.key));
        EXPECT_EQ(shown.choices(setting.id), QStringList{QString::fromUtf8(setting.key)});
    }
}

// A text typed into a number field and whether try_int lets it through.
struct FieldCase {
    const char* text;
    bool passes;
};

class TryInt : public testing::TestWithParam<FieldCase> {};

// A text that passes shows no dialog. A text that fails throws FieldRejected after exactly one
// error box, whose message names the field by the label passed in.
TEST_P(TryInt, passesWholeNumbersAndMarkersAndRejectsEverythingElseWithOneBox)
{
    ScriptedDialogs dialogs;
    const QString value = QString::fromUtf8(GetParam().text);
    if (GetParam().passes) {
        EXPECT_NO_THROW(try_int(value, "行数", dialogs));
        EXPECT_TRUE(dialogs.shown.isEmpty());
        return;
    }
    EXPECT_THROW(try_int(value, "行数", dialogs), FieldRejected);
    // Fatal on purpose, because the lines below index the first box.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
    EXPECT_EQ(dialogs.shown[0].title, "ERROR");
    EXPECT_EQ(dialogs.shown[0].message, "「行数」の欄が間違っています。");
}

// Decimal digits of any script pass, also mixed with single underscores between digits, as in
// "1_000"; a doubled, leading or trailing underscore fails. Signs must be ASCII and touch the
// number. White space around the text is ignored, the ideographic space included, but not within
// it. The Roman numeral and the Chinese numeral are not decimal digits and fail. The two markers
// pass only when they are the whole trimmed text. The last literal is split because a hexadecimal
// escape would otherwise take the following 1 as one of its digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryInt,
    testing::Values(FieldCase{"3", true}, FieldCase{"３", true}, FieldCase{"１_０", true},
                    FieldCase{"٣", true}, FieldCase{"१२", true}, FieldCase{"\U0001D7D9", true},
                    FieldCase{"1_000", true}, FieldCase{"0", true}, FieldCase{"-2", true},
                    FieldCase{"+2", true}, FieldCase{"007", true}, FieldCase{" 3\t", true},
                    FieldCase{"\u3000３\u3000", true}, FieldCase{"(指定なし)", true},
                    FieldCase{" (指定なし)\u3000", true}, FieldCase{"\x7F", true},
                    FieldCase{" \x7F ", true}, FieldCase{"", false}, FieldCase{" \u3000", false},
                    FieldCase{"1 2", false}, FieldCase{"1.5", false}, FieldCase{"1e3", false},
                    FieldCase{"1__0", false}, FieldCase{"_1", false}, FieldCase{"1_", false},
                    FieldCase{"－1", false}, FieldCase{"＋1", false}, FieldCase{"+ 1", false},
                    FieldCase{"\u200B1", false}, FieldCase{"Ⅻ", false}, FieldCase{"二", false},
                    FieldCase{"(指定 なし)", false}, FieldCase{"(指定なし)(指定なし)", false},
                    FieldCase{"\x7F\x7F", false},
                    FieldCase{"\x7F"
                              "1",
                              false}));

// The fourth argument names the text that passes without being a number. It takes the place of
// "\x7F", which passes in calls with three arguments but is rejected here.
TEST(TryInt, letsTheCallersOwnSecondTextPassUnparsed)
{
    ScriptedDialogs dialogs;
    // The spaces show that the comparison with the caller's text is made after trimming.
    EXPECT_NO_THROW(try_int(" any text ", "行数", dialogs, "any text"));
    EXPECT_THROW(try_int("\x7F", "列数", dialogs, "any text"), FieldRejected);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message, "「列数」の欄が間違っています。");
}

// White space is cut at both ends in its Unicode sense, and only a text with nothing left becomes
// the marker.
TEST(NOSPECIfEmpty, trimsAndMarksOnlyTextsWithNothingLeft)
{
    // The ideographic space, the no-break space and the line separator count as white space. The
    // zero width space and the byte order mark do not, so a text of only one of them is kept as it
    // is.
    const std::vector<std::pair<QString, QString>> cases = {
        {" A4 ", "A4"},
        {"\u3000a b\t", "a b"},
        {"", NOSPEC},
        {"\u3000\u3000", NOSPEC},
        {" \t\r\n\u00A0\u2028", NOSPEC},
        {NOSPEC, NOSPEC},
        {"\u200B", "\u200B"},
        {"\u200Ba ", "\u200Ba"},
        // Not from UTF-8, whose decoder would drop a leading byte order mark.
        {QString(QChar(0xFEFF)), QString(QChar(0xFEFF))},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(NOSPEC_if_empty(input), expected) << input.toStdString();
}

// The settings and the controls differ after the call: the settings hold what was typed, the
// controls show it trimmed, with the marker in place of an empty text.
TEST(Apply, keepsTheUntrimmedTextsAsCurrentValuesAndShowsTheTidiedOnes)
{
    // Mixes padded, blank, empty and already tidy texts. Each setting is present because reading a
    // missing one from MapControls would throw.
    const std::map<SettingId, QString> typed = {{SettingId::Muki, " 縦向き "},
                                                {SettingId::Gyousuu, " (指定なし)\u3000"},
                                                {SettingId::Retsusuu, "\u3000４"},
                                                {SettingId::PageSize, " A4"},
                                                {SettingId::DatetimeType, "撮影日時"},
                                                {SettingId::ImageTitle, "\u3000\u3000"},
                                                {SettingId::FileTitle, ""},
                                                {SettingId::AutoRotation, "0"},
                                                {SettingId::PageNumbers, "1"},
                                                {SettingId::Layout, "台帳"},
                                                {SettingId::LedgerFields, "番号,工種,備考"}};
    Settings settings;
    MapControls controls(typed);
    ScriptedDialogs dialogs;

    apply(settings, controls, dialogs);

    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The stored value for the columns still has its leading ideographic space, and the file title
    // is still empty.
    for (const auto& [id, text] : typed)
        EXPECT_EQ(settings.value(id), text) << int(id);
    // Tidying trims but does not convert: the full-width 4 loses its space and stays full-width.
    const std::map<SettingId, QString> shown = {{SettingId::Muki, "縦向き"},
                                                {SettingId::Gyousuu, NOSPEC},
                                                {SettingId::Retsusuu, "４"},
                                                {SettingId::PageSize, "A4"},
                                                {SettingId::DatetimeType, "撮影日時"},
                                                {SettingId::ImageTitle, NOSPEC},
                                                {SettingId::FileTitle, NOSPEC},
                                                {SettingId::AutoRotation, "0"},
                                                {SettingId::PageNumbers, "1"},
                                                {SettingId::Layout, "台帳"},
                                                {SettingId::LedgerFields, "番号,工種,備考"}};
    EXPECT_EQ(controls.texts, shown);
}

// A rejected field ends the call by an exception, at a point where the settings already hold the
// typed texts but no control has been written to.
TEST(Apply, showsAtMostOneBoxAndTouchesNoControlWhenAFieldIsRejected)
{
    struct Case {
        const char* rows;
        const char* columns;
        const char* field;
    };
    // Rows are checked before columns, so when both are wrong, as in "1.5" and "x", only the rows
    // are named. The last two have valid rows and get as far as the columns.
    for (const Case& c : {Case{"1.5", "x", "行数"}, Case{"", "", "行数"}, Case{"3", "1 2", "列数"},
                          Case{" 3 ", "－1", "列数"}}) {
        // Names both texts in a failure message, since two of the cases name the same field.
        SCOPED_TRACE(c.rows + std::string(" / ") + c.columns);
        std::map<SettingId, QString> typed = builtInControlTexts();
        typed[SettingId::Gyousuu] = c.rows;
        typed[SettingId::Retsusuu] = c.columns;
        // Valid but padded: it would turn into "typed" if the controls were written back, so the
        // comparison below would notice it.
        typed[SettingId::ImageTitle] = " typed ";
        Settings settings;
        MapControls controls(typed);
        ScriptedDialogs dialogs;

        EXPECT_THROW(apply(settings, controls, dialogs), FieldRejected);

        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].message, QString("「%1」の欄が間違っています。").arg(c.field));
        // The padded title and the wrong number are both still there, so the user can correct the
        // text as it was typed.
        EXPECT_EQ(controls.texts, typed);
        // The values are taken over before the check, so a rejection does not undo them. Code that
        // catches FieldRejected finds the rejected texts in the settings.
        for (const auto& [id, text] : typed)
            EXPECT_EQ(settings.value(id), text) << int(id);
    }
}

} // namespace
