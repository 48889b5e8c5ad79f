// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"
#include "cli/options.h"
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks the command-line parser and the progress line as plain functions, from arguments or
// numbers to a result, without running the program. Most parser cases go through one helper that
// puts a program name before the options and one image path after them, so a table row holds just
// the options it is about. Two checks call the parser directly because they need control over the
// end of the list. The progress cases are handed the elapsed time and the width, so neither a
// clock nor a terminal is involved.
CommandLine parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("mosaro-cli"));
    // The path goes last, so an option that lacks its value would find a.jpg standing in the
    // value's place. A case about a missing value therefore cannot use this helper.
    arguments.append(QStringLiteral("a.jpg"));
    return parseCommandLine(arguments);
}

// One set of options and the single setting it must leave. The text is the form kept in the
// settings, which is often not the word typed: landscape becomes 横向き.
struct SettingCase {
    QStringList arguments;
    SettingId id;
    QString text;
};

TEST(ParseCommandLine, turnsEachChoiceIntoTheSettingsTextAlsoFromTheJapaneseText)
{
    // Choices are accepted both as the English word and as the settings text, and "b5" comes out
    // as "B5". Free text is kept as typed: the rows value " ３ " still has its spaces and
    // full-width digit. In the field list the space after a comma is dropped. An empty caption and
    // --no-caption are different results, an empty string and NOSPEC.
    const std::vector<SettingCase> cases = {
        {{QStringLiteral("--orientation"), QStringLiteral("landscape")},
         SettingId::Muki,
         QStringLiteral("横向き")},
        {{QStringLiteral("--orientation"), QStringLiteral("縦向き")},
         SettingId::Muki,
         QStringLiteral("縦向き")},
        {{QStringLiteral("--orientation=template")}, SettingId::Muki, NOSPEC},
        {{QStringLiteral("--time"), QStringLiteral("taken")},
         SettingId::DatetimeType,
         QStringLiteral("撮影日時")},
        {{QStringLiteral("--time"), QStringLiteral("画像作成日時")},
         SettingId::DatetimeType,
         QStringLiteral("画像作成日時")},
        {{QStringLiteral("--time"), QStringLiteral("now")},
         SettingId::DatetimeType,
         QStringLiteral("ワード生成日時")},
        {{QStringLiteral("--paper"), QStringLiteral("b5")},
         SettingId::PageSize,
         QStringLiteral("B5")},
        {{QStringLiteral("--paper"), NOSPEC}, SettingId::PageSize, NOSPEC},
        {{QStringLiteral("--no-caption")}, SettingId::ImageTitle, NOSPEC},
        {{QStringLiteral("--caption"), QString()}, SettingId::ImageTitle, QString()},
        {{QStringLiteral("--no-rotate")}, SettingId::AutoRotation, QStringLiteral("0")},
        {{QStringLiteral("--page-numbers")}, SettingId::PageNumbers, QStringLiteral("1")},
        {{QStringLiteral("--no-page-numbers")}, SettingId::PageNumbers, QStringLiteral("0")},
        {{QStringLiteral("--layout"), QStringLiteral("ledger")},
         SettingId::Layout,
         QStringLiteral("台帳")},
        {{QStringLiteral("--layout"), QStringLiteral("grid")},
         SettingId::Layout,
         QStringLiteral("写真のみ")},
        {{QStringLiteral("--rows"), QStringLiteral(" ３ ")},
         SettingId::Gyousuu,
         QStringLiteral(" ３ ")},
        {{QStringLiteral("--fields"),
          QStringLiteral("番号, 日時,工事名,工種,撮影箇所,タイトル,備考")},
         SettingId::LedgerFields,
         QStringLiteral("番号,日時,工事名,工種,撮影箇所,タイトル,備考")},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Run) << line.text.toStdString();
        // Exactly one entry means that options not given leave no default behind, so the caller
        // can tell what the user really asked for.
        ASSERT_EQ(line.options.settings.size(), 1u);
        EXPECT_EQ(line.options.settings.at(c.id), c.text);
    }
}

TEST(ParseCommandLine, rejectsUnknownChoicesContradictionsAndMissingValues)
{
    // Besides unknown words, the rows cover pairs that contradict each other, "both" combined with
    // another format, empty or blank list items, a field named twice and a field name of 21
    // characters.
    const std::vector<QStringList> cases = {
        {QStringLiteral("--paper"), QStringLiteral("Letter")},
        {QStringLiteral("--orientation"), QStringLiteral("sideways")},
        {QStringLiteral("--time"), QStringLiteral("yesterday")},
        {QStringLiteral("--on-clash"), QStringLiteral("maybe")},
        {QStringLiteral("--sort"), QStringLiteral("size")},
        {QStringLiteral("--caption"), QStringLiteral("%F"), QStringLiteral("--no-caption")},
        {QStringLiteral("--rotate"), QStringLiteral("--no-rotate")},
        {QStringLiteral("--page-numbers"), QStringLiteral("--no-page-numbers")},
        {QStringLiteral("--layout"), QStringLiteral("table")},
        {QStringLiteral("--format"), QStringLiteral("xls")},
        {QStringLiteral("--format"), QStringLiteral("docx,,pdf")},
        {QStringLiteral("--format"), QStringLiteral("both,xlsx")},
        {QStringLiteral("--format"), QString()},
        {QStringLiteral("--fields"), QString()},
        {QStringLiteral("--fields"), QStringLiteral("番号,,備考")},
        {QStringLiteral("--fields"), QStringLiteral("番号, ,備考")},
        {QStringLiteral("--fields"), QStringLiteral("工種,備考,工種")},
        {QStringLiteral("--fields"), QStringLiteral("番号,") + QString(21, u'x')},
        {QStringLiteral("--unknown")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandLine line = parse(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::UsageError);
        // The error has to come with a text, since the action alone would not tell the user what
        // was wrong.
        EXPECT_FALSE(line.text.isEmpty());
    }
    // Called without the helper, whose a.jpg would be taken as the number of rows and hide the
    // missing value.
    EXPECT_EQ(parseCommandLine({QStringLiteral("mosaro-cli"), QStringLiteral("--rows")}).action,
              CommandLine::Action::UsageError);
}

TEST(ParseCommandLine, takesTheFilesToWriteAsOneFormatOrAListOfThem)
{
    // A null format stands for the option left out, which must give Word alone. The outputs are
    // combined flags, so the order of the names in a list makes no difference.
    const struct {
        const char* format;
        Outputs outputs;
    } cases[] = {
        {nullptr, Output::Word},
        {"docx", Output::Word},
        {"pdf", Output::Pdf},
        {"xlsx", Output::Excel},
        {"both", Output::Word | Output::Pdf},
        {"docx,xlsx", Output::Word | Output::Excel},
        {"xlsx,pdf", Output::Pdf | Output::Excel},
        {"pdf,xlsx,docx", Output::Word | Output::Pdf | Output::Excel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "none");
        const CommandLine line =
            parse(c.format ? QStringList{QStringLiteral("--format"), QString::fromUtf8(c.format)}
                           : QStringList());
        ASSERT_EQ(line.action, CommandLine::Action::Run);
        EXPECT_EQ(line.options.format, c.outputs);
    }
}

TEST(ParseCommandLine, keepsPathsInOrderAfterTheEndOfOptions)
{
    // An option between two paths does not disturb their order, and after "--" a name that begins
    // with dashes is a path: --odd.jpg ends up third.
    const CommandLine line = parseCommandLine(
        {QStringLiteral("mosaro-cli"), QStringLiteral("b.png"), QStringLiteral("--no-rotate"),
         QStringLiteral("list.txt"), QStringLiteral("--"), QStringLiteral("--odd.jpg")});
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.options.paths, (QStringList{QStringLiteral("b.png"), QStringLiteral("list.txt"),
                                               QStringLiteral("--odd.jpg")}));
    // None of these options was given, so these are the defaults of a plain run.
    EXPECT_EQ(line.options.onClash, ClashPolicy::Rename);
    EXPECT_TRUE(line.options.outputFolder.isEmpty());
    EXPECT_EQ(line.options.sort, CliOptions::Sort::Given);
}

struct ProgressCase {
    qsizetype done;
    qsizetype total;
    qint64 elapsedMs;
    const char* line;
};

TEST(ProgressLine, estimatesTheTimeLeftFromThePaceSoFar)
{
    // The time left is the elapsed time per finished image times the images remaining. With 3 of
    // 12 done in 30 s, one takes 10 s and the other 9 take 90 s, shown as 1:30. With 1 of 3 done
    // in 3723 s, 7446 s remain, or 2:04:06. With none done there is no pace to go by, hence the
    // dashes.
    const std::vector<ProgressCase> cases = {
        {0, 4, 800, "0/4  0:00 elapsed  -:-- left  a.jpg"},
        {3, 12, 30'000, "3/12  0:30 elapsed  1:30 left  a.jpg"},
        {1, 3, 3'723'000, "1/3  1:02:03 elapsed  2:04:06 left  a.jpg"},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(progressLine(c.done, c.total, c.elapsedMs, QStringLiteral("a.jpg"), 80),
                  QString::fromUtf8(c.line));
}

TEST(ProgressLine, cutsTheImagePathInItsMiddleToFitTheTerminal)
{
    const QString path = QStringLiteral("/写真/二〇二四年/旅行/京都/IMG_0001.jpg");
    // The counts and times with their spaces take 31 of the 40 columns, which leaves 9 for the
    // path: "/" takes 1, "写" takes 2, the dots 3 and "jpg" 3.
    const QString line = progressLine(5, 10, 10'000, path, 40);
    EXPECT_EQ(line, QStringLiteral("5/10  0:10 elapsed  0:10 left  /写...jpg"));
    // The width is counted in terminal columns, not characters: the line has 39 characters, one of
    // them two columns wide.
    EXPECT_EQ(displayWidth(line), 40);
}

} // namespace
