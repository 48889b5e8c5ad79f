// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"

#include <array>
#include <cstddef>
#include <span>

// Every setting that the user controls is declared here once: the name the store and project
// files keep it under, its control's label, its built-in choices and value, and its option in
// mosaro-cli. The settings model, the store, the project file, the window and mosaro-cli all go
// through this table; a new setting needs its entry here, its control in the form and the code
// where it takes effect. Texts are UTF-8.

// The settings in the order in which the window lays them out and mosaro-cli lists them.
enum class SettingId {
    PageSize,
    Muki,
    Gyousuu,
    Retsusuu,
    DatetimeType,
    ImageTitle,
    FileTitle,
    AutoRotation,
    Layout,
    PageNumbers,
    LedgerFields
};

enum class SettingKind {
    // A box whose choice list is also the history of the values used; the store keeps both.
    List,
    // A box of fixed choices; a text that is none of them is not kept.
    Choice,
    // A check box: "1" when ticked, "0" when not.
    Check,
    // Names in order, changed in a dialog of their own; the text is the names joined by
    // FIELD_SEPARATOR (core/ledgerfields.h), and a text that parseFieldNames refuses is not kept.
    Names,
};

// A word that a mosaro-cli option takes in place of one of the setting's texts.
struct OptionWord {
    const char* word; // taken in any letter case
    const char* text;
};

// The option of mosaro-cli that sets a setting for one run. Without a value name it is a switch
// that sets "1".
struct SettingOption {
    const char* name;
    const char* valueName;
    const char* help; // for an option with words, "%1" stands for the list of words
    std::span<const OptionWord> words = {}; // none: the value is the setting's text as given
    // The switch that sets `offText`, excluding the option above; none for no such switch.
    const char* offName = nullptr;
    const char* offHelp = nullptr;
    const char* offText = nullptr;
};

struct SettingDescriptor {
    SettingId id;
    SettingKind kind;
    // The project file's name for the setting. The store keeps its value under "<key>_value" and
    // a list setting's choices under "<key>_count" and "<key>_0", "<key>_1"...
    const char* key;
    const char* label; // beside the setting's box, or the check box's own text
    std::span<const char* const> choices;
    const char* value; // the built-in value
    SettingOption option;
};

// The marker "not specified"; always compared exactly.
inline constexpr char NOSPEC_TEXT[] = "(指定なし)";

namespace settingstable {

inline constexpr const char* PAGE_SIZES[] = {NOSPEC_TEXT, "A4", "A3", "A2", "B5", "B4", "B3"};
inline constexpr const char* ORIENTATIONS[] = {NOSPEC_TEXT, "縦向き", "横向き"};
inline constexpr const char* COUNTS[] = {"1", "2", "3", "4"};
inline constexpr const char* TIMES[] = {"撮影日時", "画像作成日時", "画像更新日時",
                                        "ワード生成日時"};
inline constexpr const char* IMAGE_TITLES[] = {
    NOSPEC_TEXT, "画像 #%N",      "%F", "(%N) %F", "%Y年%m月%d日", "%Y年%m月%d日 %H時%M分",
    "%Y-%m-%d",  "%Y-%m-%d %H:%M"};
inline constexpr const char* FILE_TITLES[] = {"写真一覧", "写真一覧(%Y年%m月%d日)",
                                              "私のアルバム(%Y年%m月%d日)", "実験結果-%Y-%m-%d",
                                              "押収品-%Y年%m月%d日"};
inline constexpr const char* LAYOUTS[] = {"写真のみ", "台帳"};

// mosaro-cli takes every paper it knows, also those that the window's list leaves out.
inline constexpr auto PAPER_WORDS = [] {
    std::array<OptionWord, std::size(PAGE_SIZE_INFO) + 1> words{};
    for (std::size_t index = 0; index < std::size(PAGE_SIZE_INFO); ++index)
        words[index] = {PAGE_SIZE_INFO[index].name, PAGE_SIZE_INFO[index].name};
    words.back() = {"template", NOSPEC_TEXT};
    return words;
}();
inline constexpr OptionWord ORIENTATION_WORDS[] = {
    {"portrait", "縦向き"}, {"landscape", "横向き"}, {"template", NOSPEC_TEXT}};
inline constexpr OptionWord TIME_WORDS[] = {{"taken", "撮影日時"},
                                            {"created", "画像作成日時"},
                                            {"modified", "画像更新日時"},
                                            {"now", "ワード生成日時"}};
inline constexpr OptionWord LAYOUT_WORDS[] = {{"grid", "写真のみ"}, {"ledger", "台帳"}};

} // namespace settingstable

inline constexpr SettingDescriptor SETTINGS_TABLE[] = {
    {SettingId::PageSize,
     SettingKind::List,
     "page_size",
     "ページサイズ:",
     settingstable::PAGE_SIZES,
     NOSPEC_TEXT,
     {"paper", "NAME", "Paper size: %1; template keeps the template's own.",
      settingstable::PAPER_WORDS}},
    {SettingId::Muki,
     SettingKind::List,
     "muki",
     "用紙の向き:",
     settingstable::ORIENTATIONS,
     NOSPEC_TEXT,
     {"orientation", "WHICH", "Paper orientation: %1.", settingstable::ORIENTATION_WORDS}},
    {SettingId::Gyousuu,
     SettingKind::List,
     "gyousuu",
     "ページのタテ割り:",
     settingstable::COUNTS,
     "2",
     {"rows", "N", "Rows of pictures per page (\"行数\")."}},
    {SettingId::Retsusuu,
     SettingKind::List,
     "retsusuu",
     "ページのヨコ割り:",
     settingstable::COUNTS,
     "2",
     {"columns", "N", "Columns of pictures per page (\"列数\")."}},
    {SettingId::DatetimeType,
     SettingKind::List,
     "datetime_type",
     "日時の種類:",
     settingstable::TIMES,
     "ワード生成日時",
     {"time", "WHICH", "The time that patterns use: %1.", settingstable::TIME_WORDS}},
    {SettingId::ImageTitle,
     SettingKind::List,
     "image_title",
     "画像タイトル:",
     settingstable::IMAGE_TITLES,
     "(%N) %F",
     {"caption",
      "PATTERN",
      "Caption pattern under each picture.",
      {},
      "no-caption",
      "No captions (the pattern \"(指定なし)\").",
      NOSPEC_TEXT}},
    {SettingId::FileTitle,
     SettingKind::List,
     "file_title",
     "出力ファイル名:",
     settingstable::FILE_TITLES,
     "写真一覧",
     {"name", "PATTERN", "Output file name pattern, without \".docx\"."}},
    {SettingId::AutoRotation,
     SettingKind::Check,
     "auto_rotation",
     "余白が小さくなるように画像を回転",
     {},
     "1",
     {"rotate",
      nullptr,
      "Turn a picture a quarter turn when that leaves less of its cell blank.",
      {},
      "no-rotate",
      "Never turn pictures to suit their cells.",
      "0"}},
    {SettingId::Layout,
     SettingKind::Choice,
     "layout",
     "レイアウト:",
     settingstable::LAYOUTS,
     "写真のみ",
     {"layout", "WHICH",
      "The page layout: %1; a ledger puts each picture beside a table of its number, time, "
      "caption and remark.",
      settingstable::LAYOUT_WORDS}},
    {SettingId::PageNumbers,
     SettingKind::Check,
     "page_numbers",
     "ページ番号",
     {},
     "0",
     {"page-numbers",
      nullptr,
      "Number the pages: \"n / m\" centred at the foot of every page.",
      {},
      "no-page-numbers",
      "Leave the pages unnumbered.",
      "0"}},
    {SettingId::LedgerFields,
     SettingKind::Names,
     "ledger_fields",
     "台帳の項目...",
     {},
     "番号,日時,タイトル,備考",
     {"fields", "LIST",
      "The ledger's fields in order, separated by commas: 番号 (the picture's number), 日時 (its "
      "time), タイトル (its caption), 備考 (its remark) and any names of your own, each 1 to 20 "
      "characters."}},
};

inline constexpr std::size_t SETTING_COUNT = std::size(SETTINGS_TABLE);

// The entry of a setting: the table is in the order of the ids.
inline constexpr const SettingDescriptor& descriptor(SettingId id)
{
    return SETTINGS_TABLE[std::size_t(id)];
}

namespace settingstable {
inline constexpr bool inIdOrder()
{
    for (std::size_t index = 0; index < SETTING_COUNT; ++index) {
        if (std::size_t(SETTINGS_TABLE[index].id) != index)
            return false;
    }
    return true;
}
static_assert(inIdOrder(), "SETTINGS_TABLE lists the settings in the order of SettingId");
} // namespace settingstable
