// SPDX-License-Identifier: GPL-3.0-or-later
// The one mapping from the texts of the window's choices to the typed options of a generation.

#include "settings/generationsettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks how the text of each setting turns into a typed option. A case names one setting, the
// text put into it and a predicate on the result; the parameterised test starts from built-in
// settings, replaces that one text, converts the whole and asks the predicate. Two plain tests
// after it cover what the built-in settings give without any change, and the texts for aligning
// the page title.
struct MappingCase {
    const char* name;
    SettingId setting;
    // UTF-8, decoded with fromUtf8 before it goes into the settings, since most of the choices are
    // Japanese texts.
    const char* text;
    // A predicate instead of an expected value, because the cases look at members of different
    // types: a paper size, an enumeration, an optional number or a flag.
    std::function<bool(const GenerationOptions&)> holds;
};

// GoogleTest finds this function through the namespace of MappingCase and shows the name in its
// messages; without it the parameter would be printed as raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out)
{
    *out << c.name;
}

class TextsToOptions : public testing::TestWithParam<MappingCase> {};

TEST_P(TextsToOptions, giveTheTypedValueTheTextMeans)
{
    const MappingCase& c = GetParam();
    // The other settings keep their built-in values, so a predicate sees the effect of the one
    // text alone.
    Settings settings;
    if (c.setting == SettingId::AutoRotation)
        settings.value(SettingId::AutoRotation) = QString::fromUtf8(c.text);
    else
        settings.value(c.setting) = QString::fromUtf8(c.text);
    EXPECT_TRUE(c.holds(generationOptions(settings)));
}

using O = GenerationOptions;

// Numbers are read leniently: " 3 " and a full-width 3 both give 3, and "1_0" gives 10. Choices
// must match exactly: "a4" or a padded orientation falls back to the template, and an unknown time
// text to the time of generation. A caption counts as not specified only for the exact marker;
// padded, it is a pattern like any other, and an empty text is an empty pattern. The tick settings
// are on only for exactly "1". The last argument makes the case name part of the test name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextsToOptions,
    testing::Values(
        MappingCase{"paperA4", SettingId::PageSize, "A4",
                    [](const O& o) { return o.paper && o.paper->width == 210; }},
        MappingCase{"paperB3", SettingId::PageSize, "B3",
                    [](const O& o) { return o.paper && o.paper->height == 515; }},
        MappingCase{"paperNotSpecified", SettingId::PageSize, "(指定なし)",
                    [](const O& o) { return !o.paper; }},
        MappingCase{"paperUnknownIsTheTemplates", SettingId::PageSize, "Letter",
                    [](const O& o) { return !o.paper; }},
        MappingCase{"paperInOtherCaseIsTheTemplates", SettingId::PageSize, "a4",
                    [](const O& o) { return !o.paper; }},
        MappingCase{"portrait", SettingId::Muki, "縦向き",
                    [](const O& o) { return o.orientation == PageOrientation::Portrait; }},
        MappingCase{"landscape", SettingId::Muki, "横向き",
                    [](const O& o) { return o.orientation == PageOrientation::Landscape; }},
        MappingCase{"orientationNotSpecified", SettingId::Muki, "(指定なし)",
                    [](const O& o) { return o.orientation == PageOrientation::Template; }},
        MappingCase{"orientationWithSpace", SettingId::Muki, " 横向き",
                    [](const O& o) { return o.orientation == PageOrientation::Template; }},
        MappingCase{"rowsPadded", SettingId::Gyousuu, " 3 ",
                    [](const O& o) { return o.rows == 3; }},
        MappingCase{"rowsFullWidth", SettingId::Gyousuu, "３",
                    [](const O& o) { return o.rows == 3; }},
        MappingCase{"rowsWithSeparator", SettingId::Gyousuu, "1_0",
                    [](const O& o) { return o.rows == 10; }},
        MappingCase{"rowsNegative", SettingId::Gyousuu, "-1",
                    [](const O& o) { return o.rows == -1; }},
        MappingCase{"rowsNotSpecified", SettingId::Gyousuu, "(指定なし)",
                    [](const O& o) { return !o.rows; }},
        MappingCase{"columnsNoNumber", SettingId::Retsusuu, "two",
                    [](const O& o) { return !o.columns; }},
        MappingCase{"timeTaken", SettingId::DatetimeType, "撮影日時",
                    [](const O& o) { return o.time == TimeSource::Taken; }},
        MappingCase{"timeCreated", SettingId::DatetimeType, "画像作成日時",
                    [](const O& o) { return o.time == TimeSource::Created; }},
        MappingCase{"timeModified", SettingId::DatetimeType, "画像更新日時",
                    [](const O& o) { return o.time == TimeSource::Modified; }},
        MappingCase{"timeNow", SettingId::DatetimeType, "ワード生成日時",
                    [](const O& o) { return o.time == TimeSource::Now; }},
        MappingCase{"timeAnyOtherIsNow", SettingId::DatetimeType, "撮影",
                    [](const O& o) { return o.time == TimeSource::Now; }},
        MappingCase{"timePaddedIsNow", SettingId::DatetimeType, "撮影日時 ",
                    [](const O& o) { return o.time == TimeSource::Now; }},
        MappingCase{"timeNotSpecifiedIsNow", SettingId::DatetimeType, "(指定なし)",
                    [](const O& o) { return o.time == TimeSource::Now; }},
        MappingCase{"timeEmptyIsNow", SettingId::DatetimeType, "",
                    [](const O& o) { return o.time == TimeSource::Now; }},
        MappingCase{"caption", SettingId::ImageTitle, "%F",
                    [](const O& o) { return o.caption == QStringLiteral("%F"); }},
        MappingCase{"captionEmptyIsAPattern", SettingId::ImageTitle, "",
                    [](const O& o) { return o.caption == QString(); }},
        MappingCase{"captionNotSpecified", SettingId::ImageTitle, "(指定なし)",
                    [](const O& o) { return !o.caption; }},
        MappingCase{"captionNotSpecifiedPadded", SettingId::ImageTitle, " (指定なし)",
                    [](const O& o) { return o.caption == QStringLiteral(" (指定なし)"); }},
        MappingCase{"fileName", SettingId::FileTitle, "写真一覧(%Y)",
                    [](const O& o) { return o.fileName == QStringLiteral("写真一覧(%Y)"); }},
        MappingCase{"rotationTicked", SettingId::AutoRotation, "1",
                    [](const O& o) { return o.quarterTurns; }},
        MappingCase{"rotationNotTicked", SettingId::AutoRotation, "0",
                    [](const O& o) { return !o.quarterTurns; }},
        MappingCase{"rotationAnyOtherIsOff", SettingId::AutoRotation, "yes",
                    [](const O& o) { return !o.quarterTurns; }},
        MappingCase{"rotationOnlyExactlyOne", SettingId::AutoRotation, " 1",
                    [](const O& o) { return !o.quarterTurns; }},
        MappingCase{"pageNumbersTicked", SettingId::PageNumbers, "1",
                    [](const O& o) { return o.pageNumbers; }},
        MappingCase{"pageNumbersNotTicked", SettingId::PageNumbers, "0",
                    [](const O& o) { return !o.pageNumbers; }},
        MappingCase{"pageNumbersAnyOtherIsOff", SettingId::PageNumbers, "yes",
                    [](const O& o) { return !o.pageNumbers; }},
        MappingCase{"layoutGrid", SettingId::Layout, "写真のみ",
                    [](const O& o) { return o.layout == PageLayoutKind::Grid; }},
        MappingCase{"layoutLedger", SettingId::Layout, "台帳",
                    [](const O& o) { return o.layout == PageLayoutKind::Ledger; }},
        MappingCase{"layoutAnyOtherIsTheGrid", SettingId::Layout, " 台帳",
                    [](const O& o) { return o.layout == PageLayoutKind::Grid; }}),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// The page title and its alignment have no entry among the settings of the cases above, so their
// built-in values are checked here.
TEST(BuiltInSettings, askForCentredPageTitlesAndLeaveTheRestToTheFrontEnd)
{
    // Nothing is set beforehand, so every option comes from a freshly constructed Settings.
    const GenerationOptions options = generationOptions(Settings());
    EXPECT_EQ(options.pageTitle, QStringLiteral("写真一覧(%N)"));
    EXPECT_EQ(options.pageTitleAlignment, TextAlignment::Center);
    // The settings supply neither a template nor an output folder. Both arrive empty, and whoever
    // starts a generation has to fill them in.
    EXPECT_EQ(options.templatePath, QString());
    EXPECT_EQ(options.outputFolder, QString());
    // Built-in settings never choose by themselves to overwrite or rename; a clash of file names
    // is left as a question.
    EXPECT_EQ(options.onClash, ClashPolicy::Ask);
}

// Each of the three Japanese texts has its own alignment, and the comparison is with the text
// itself, not with an English word for it.
TEST(PageTitleAlignment, followsItsThreeTexts)
{
    EXPECT_EQ(alignmentOf(QStringLiteral("左揃え")), TextAlignment::Left);
    EXPECT_EQ(alignmentOf(QStringLiteral("中央揃え")), TextAlignment::Center);
    EXPECT_EQ(alignmentOf(QStringLiteral("右揃え")), TextAlignment::Right);
    // An unknown text gives no alignment at all instead of a silent default, so the caller can
    // tell it from a real choice.
    EXPECT_EQ(alignmentOf(QStringLiteral("center")), std::nullopt);
}

} // namespace
