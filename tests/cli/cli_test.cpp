// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"
#include "scopedenvironment.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Runs mosaro-cli with real arguments in a temporary home folder and checks everything a caller
// can observe: exit code, both output streams, the files left behind and the stored settings.
// Tables of cases drive the failures, the answers to a name clash and the storing of settings,
// while single tests cover the log, the warnings and the help. Each test creates its input files
// first, because the arguments name them relative to the home folder or through it.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One way for a run to end without a document. "{home}" in the arguments, in the expected
// standard error and in the reason stands for the home folder. `reason` is a pattern for the
// line after the messages that gives the technical reason; none when no such line is printed.
struct FailureCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* err;
    // Left null, it demands that nothing follow the messages; it does not merely skip the check.
    const char* reason = nullptr;
};

TEST_F(CliTest, failsWithTheWindowsMessageAndItsExitCodeAndWritesNothing)
{
    makeImage(QStringLiteral("a.png"));
    makeFile(QStringLiteral("broken.jpg"), "not a picture");
    makeFile(QStringLiteral("empty.txt"), {});
    // A folder with the suffix of a list file is taken for a list but cannot be read as one, which
    // gives a read failure without touching permissions.
    QDir(home.path()).mkdir(QStringLiteral("folder.txt"));

    const QString image = QStringLiteral("a.png");
    // Code 2 goes to arguments refused before any work, code 1 to runs that fail later.
    // Unspecified rows show the border: the field check accepts them, so the failure comes from
    // the generation and ends with 1. In the case with both a bad template and an empty list, the
    // template is the one reported, which fixes the order of those two checks.
    const std::vector<FailureCase> cases = {
        {"an empty list", {QStringLiteral("empty.txt")}, 1, "画像ファイルリストが空です。\n"},
        {"a list file that cannot be read",
         {QStringLiteral("folder.txt")},
         1,
         "ファイル「folder.txt」の読み込みに失敗しました。\n画像ファイルリストが空です。\n"},
        {"a rejected row count",
         {QStringLiteral("--rows"), QStringLiteral("x"), image},
         2,
         "「行数」の欄が間違っています。\n"},
        {"a rejected column count",
         {QStringLiteral("--columns"), QStringLiteral("1.5"), image},
         2,
         "「列数」の欄が間違っています。\n"},
        {"rows left unspecified, which the field check lets through",
         {QStringLiteral("--rows"), NOSPEC, image},
         1,
         "何らかの処理に失敗しました。\n",
         ".+"},
        {"a missing template",
         {QStringLiteral("--template"), QStringLiteral("{home}/nowhere/template.docx"), image},
         1,
         "生成に必要なファイル「template.docx」が見つかりません。\n",
         "{home}/nowhere/template\\.docx: No such file( or directory)?"},
        {"a missing template before an empty list",
         {QStringLiteral("--template"), QStringLiteral("{home}/a.png"),
          QStringLiteral("empty.txt")},
         1,
         "生成に必要なファイル「template.docx」が見つかりません。\n",
         "{home}/a\\.png: Not a zip archive"},
        {"an unreadable image, named as listed",
         {image, QStringLiteral("{home}/broken.jpg")},
         1,
         "ファイル「{home}/broken.jpg」の処理に失敗しました。\n",
         ".*{home}/broken\\.jpg.*"},
        {"a table of remarks that cannot be read",
         {QStringLiteral("--remarks"), QStringLiteral("{home}/nowhere.csv"),
          QStringLiteral("--save-settings"), image},
         1,
         "ファイル「{home}/nowhere.csv」の読み込みに失敗しました。\n",
         "field table {home}/nowhere\\.csv does not exist"},
        {"an unknown option",
         {QStringLiteral("--colour"), QStringLiteral("red"), image},
         2,
         "mosaro-cli: Unknown option 'colour'.\nTry \"mosaro-cli --help\".\n"},
        {"no path", {}, 2, "mosaro-cli: No PATH given.\nTry \"mosaro-cli --help\".\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(QStringLiteral("{home}"), home.path());
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        const QString messages = text(c.err).replace(QStringLiteral("{home}"), home.path());
        // Only the start is compared here; whatever follows the messages is cut off below and
        // judged as the technical reason.
        EXPECT_EQ(result.err.left(messages.size()), messages) << result.err.toStdString();
        const QString reasonLine = result.err.mid(messages.size());
        if (c.reason) {
            // The reason is already a pattern, but the home path put into it is plain text and
            // must be escaped, or a dot in it would match any character. The anchors reject
            // further text before or after the reason.
            const QRegularExpression reason(
                u'^' +
                text(c.reason).replace(QStringLiteral("{home}"),
                                       QRegularExpression::escape(home.path())) +
                QStringLiteral("\n$"));
            EXPECT_TRUE(reason.match(reasonLine).hasMatch()) << reasonLine.toStdString();
        } else {
            EXPECT_EQ(reasonLine, QString());
        }
        EXPECT_EQ(result.out, QString());
        // Checked inside the loop, so that a file left behind is reported under the case that left
        // it.
        EXPECT_EQ(outFiles(), QStringList());
        EXPECT_EQ(tempFiles(), QStringList());
    }
    // One of the cases passes --save-settings together with a table that cannot be read, so this
    // also shows that such a failure comes before the settings are stored.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

TEST_F(CliTest, showsTheProgramsLogOnlyWhenVerbose)
{
    makeFile(QStringLiteral("broken.jpg"), "not a picture");
    const CliResult quiet = run({QStringLiteral("broken.jpg")});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_FALSE(quiet.err.contains(QStringLiteral("mosaro: "))) << quiet.err.toStdString();

    const CliResult verbose = run({QStringLiteral("--verbose"), QStringLiteral("broken.jpg")});
    EXPECT_EQ(verbose.exitCode, 1);
    // The log is added to standard error and does not replace the message for the user, which is
    // checked next.
    EXPECT_TRUE(verbose.err.contains(QStringLiteral("mosaro: generation failed: ")))
        << verbose.err.toStdString();
    EXPECT_TRUE(
        verbose.err.contains(QStringLiteral("ファイル「broken.jpg」の処理に失敗しました。\n")))
        << verbose.err.toStdString();
    EXPECT_EQ(outFiles(), QStringList());
}

TEST_F(CliTest, skipsAPathThatIsNeitherImageNorListFileWithAOneLineWarning)
{
    makeImage(QStringLiteral("a.png"));
    // Neither skipped file is created, so the warnings depend on the names alone. The suffix is
    // compared with its case: "list.Txt" is not a list file, although "empty.txt" is one
    // elsewhere. The run still succeeds, because one usable picture remains.
    const CliResult result =
        run({QStringLiteral("notes.doc"), QStringLiteral("a.png"), QStringLiteral("list.Txt")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err,
              QStringLiteral("mosaro-cli: skipped \"notes.doc\": neither an image, a list file "
                             "nor a project.\nmosaro-cli: skipped \"list.Txt\": neither an "
                             "image, a list file nor a project.\n"));
    EXPECT_EQ(result.out, outPath(QStringLiteral("写真一覧.docx")) + u'\n');
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("写真一覧.docx")});
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(CliTest, warnsOnStandardErrorWhenOlderWordCannotOpenTheDocument)
{
    makeImage(QStringLiteral("a.png"));
    makeImage(QStringLiteral("b.png"));
    // The lambda confines the lowered limit to this one run; the result is built before the
    // variable goes out of scope.
    const CliResult result = [this] {
        const ScopedEnvironment limit("MOSARO_OLDER_WORD_LIMIT", "1000");
        return run({QStringLiteral("a.png"), QStringLiteral("b.png")});
    }();
    // Exceeding the limit is only a warning: the document is still written and named on standard
    // output.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, outPath(QStringLiteral("写真一覧.docx")) + u'\n');
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("mosaro-cli: warning: 文書のサイズは ")))
        << result.err.toStdString();
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("Word 2010 から Word 2019 ではこの文書を開けません")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("1 文書あたり 1 枚まで")))
        << result.err.toStdString();
}

struct ClashCase {
    const char* answer;
    int exitCode;
    const char* written; // the document named on standard output, or nullptr
    // Judged by content, not by existence: after an overwrite a file of the same name is still
    // there, but it no longer reads "old".
    bool oldFileKept;
};

// GoogleTest finds this overload through the namespace of its argument and prints the name instead
// of the raw bytes of the struct.
void PrintTo(const ClashCase& c, std::ostream* out)
{
    *out << c.answer;
}

// CliTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class NameClash : public CliTest, public testing::WithParamInterface<ClashCase> {};

TEST_P(NameClash, isAnsweredAsOnClashSays)
{
    const ClashCase& c = GetParam();
    makeImage(QStringLiteral("a.png"));
    const QString existing = outPath(QStringLiteral("写真一覧.docx"));
    QFile::copy(makeFile(QStringLiteral("old.docx"), "old"), existing);

    const CliResult result =
        run({QStringLiteral("--on-clash"), QString::fromLatin1(c.answer), QStringLiteral("a.png")});

    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(result.out, c.written ? outPath(text(c.written)) + u'\n' : QString());
    EXPECT_EQ(readAll(existing) == "old", c.oldFileKept);
    QStringList expected{QStringLiteral("写真一覧.docx")};
    // With "overwrite" the written name equals the existing one, and removing duplicates leaves
    // one entry. With "rename" there are two, and sorting puts "写真一覧(1).docx" first, since "("
    // comes before "." in character order.
    if (c.written)
        expected.append(text(c.written));
    expected.removeDuplicates();
    expected.sort();
    EXPECT_EQ(outFiles(), expected);
    EXPECT_EQ(tempFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Answers, NameClash,
                         testing::Values(ClashCase{"rename", 0, "写真一覧(1).docx", true},
                                         ClashCase{"overwrite", 0, "写真一覧.docx", false},
                                         ClashCase{"cancel", 3, nullptr, true}));

// Whether the settings end up stored, for one way of running.
struct StoreCase {
    const char* name;
    bool saveSettings;
    const char* list; // the path given
    bool templatePresent;
    bool existingOutput; // cancelled as a clash
    int exitCode;
    bool stored;
};

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoringSettings : public CliTest, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoringSettings, happensOnlyWhenAskedForAndTheGenerationReturned)
{
    const StoreCase& c = GetParam();
    makeImage(QStringLiteral("a.png"));
    makeFile(QStringLiteral("empty.txt"), {});
    if (c.existingOutput)
        makeFile(QStringLiteral("out/写真一覧.docx"), "old");
    // The values differ from the defaults, so finding them in the store proves that they came from
    // these arguments. The row count has spaces around it to show that a text accepted for
    // generation is stored untrimmed. Cancelling on a clash has no effect unless the case puts an
    // old document in place.
    QStringList arguments = {
        QStringLiteral("--rows"),         QStringLiteral(" 3 "),        QStringLiteral("--caption"),
        QStringLiteral("新しい題 %N"),    QStringLiteral("--time"),     QStringLiteral("modified"),
        QStringLiteral("--no-rotate"),    QStringLiteral("--on-clash"), QStringLiteral("cancel"),
        QStringLiteral("--page-numbers"), QStringLiteral("--layout"),   QStringLiteral("ledger")};
    if (c.saveSettings)
        arguments.append(QStringLiteral("--save-settings"));
    if (!c.templatePresent)
        arguments += {QStringLiteral("--template"), homePath(QStringLiteral("nowhere.docx"))};
    arguments.append(QString::fromLatin1(c.list));

    EXPECT_EQ(run(arguments).exitCode, c.exitCode);

    // Asserted because the rest loads the file; cases that must store nothing end after this
    // check.
    ASSERT_EQ(QFileInfo::exists(settingsFile()), c.stored);
    if (!c.stored)
        return;
    Settings stored;
    ASSERT_TRUE(SettingsStore(settingsFile()).load_settings(stored));
    // The texts as given, untrimmed, as the window's fields store them; each new one joins its
    // history.
    EXPECT_EQ(stored.value(SettingId::Gyousuu), QStringLiteral(" 3 "));
    EXPECT_TRUE(stored.choices(SettingId::Gyousuu).contains(QStringLiteral(" 3 ")));
    EXPECT_EQ(stored.value(SettingId::ImageTitle), QStringLiteral("新しい題 %N"));
    EXPECT_TRUE(stored.choices(SettingId::ImageTitle).contains(QStringLiteral("新しい題 %N")));
    // Options are stored in the terms of the window, not of the command line: "modified" becomes
    // the entry of the time box, "ledger" that of the layout box, and the switches become "0" or
    // "1".
    EXPECT_EQ(stored.value(SettingId::DatetimeType), QStringLiteral("画像更新日時"));
    EXPECT_EQ(stored.value(SettingId::AutoRotation), QStringLiteral("0"));
    EXPECT_EQ(stored.value(SettingId::PageNumbers), QStringLiteral("1"));
    EXPECT_EQ(stored.value(SettingId::Layout), QStringLiteral("台帳"));
    // No column count was given, so the default is stored along with the rest.
    EXPECT_EQ(stored.value(SettingId::Retsusuu), QStringLiteral("2"));
}

// A cancelled clash and a missing template still store the settings, because the generation
// returned an outcome; an empty list does not. The last two cases both exit with 1, so the exit
// code alone does not tell whether the settings were stored.
INSTANTIATE_TEST_SUITE_P(
    Runs, StoringSettings,
    testing::Values(StoreCase{"written", true, "a.png", true, false, 0, true},
                    StoreCase{"written without the option", false, "a.png", true, false, 0, false},
                    StoreCase{"clash cancelled", true, "a.png", true, true, 3, true},
                    StoreCase{"template missing", true, "a.png", false, false, 1, true},
                    StoreCase{"failed", true, "empty.txt", true, false, 1, false}));

TEST_F(CliTest, answersHelpAndVersionOnStandardOutput)
{
    const CliResult version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Takes the first line only, as the licence text follows it.
    EXPECT_EQ(version.out.section(u'\n', 0, 0), QStringLiteral("mosaro-cli 1.3.0"));
    EXPECT_TRUE(
        version.out.contains(QStringLiteral("\nLicense GPL-3.0-or-later: GNU GPL version 3")))
        << version.out.toStdString();
    EXPECT_EQ(version.err, QString());

    const CliResult help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, QString());
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: mosaro-cli [OPTIONS] PATH...\n")));
    for (const char* option : {"paper",           "orientation", "rows",
                               "columns",         "time",        "caption",
                               "no-caption",      "name",        "rotate",
                               "no-rotate",       "layout",      "page-numbers",
                               "no-page-numbers", "remarks",     "remarks-from-photos",
                               "output-dir",      "on-clash",    "template",
                               "save-settings",   "verbose",     "help",
                               "version"}) {
        // Each option needs a line of its own with a description that starts with a capital,
        // either after two or more spaces or on the next line at column 23. A line such as "
        // --rows N  Set" would match. As a space or line break must follow the name,
        // "remarks-from-photos" cannot stand in for "remarks", nor "no-rotate" for "rotate".
        const QRegularExpression described(
            QStringLiteral("^  (-., )?--%1( [A-Z]+)?(  +|\n {23})[A-Z]").arg(QLatin1String(option)),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(help.out.contains(described)) << option;
    }
    // The help must also list each exit code from 0 to 3, the range that the tests above expect.
    for (int code = 0; code <= 3; ++code)
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1  ").arg(code))) << code;
}

} // namespace
