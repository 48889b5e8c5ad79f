// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "console.h"
#include "run.h"

#include "core/ledgerfields.h"
#include "core/version.h"
#include "generation/generation.h"

#include <QCommandLineParser>
#include <QDir>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

// The files that --format names: "both", or formats separated by commas; empty for anything
// else.
std::optional<Outputs> outputsNamed(const QString& value)
{
    // Taken only as the whole value: "both,xlsx" goes on to the split below, where "both" is not a
    // known name, and is refused.
    if (value == QLatin1String("both"))
        return Output::Word | Output::Pdf;
    const std::vector<std::pair<QString, Output>> formats = {
        {QStringLiteral("docx"), Output::Word},
        {QStringLiteral("pdf"), Output::Pdf},
        {QStringLiteral("xlsx"), Output::Excel},
    };
    Outputs outputs;
    // An empty value splits into one empty name, and "docx," into "docx" and an empty one. Neither
    // empty name is known, so both values are refused and a returned set holds at least one
    // format.
    for (const QString& name : value.split(u',')) {
        const auto format = std::find_if(formats.cbegin(), formats.cend(),
                                         [&](const auto& known) { return known.first == name; });
        if (format == formats.cend())
            return std::nullopt;
        // The flags are joined, so order and repeats make no difference: "pdf,docx,pdf" gives Word
        // and Pdf, the same as "both". The order of writing is not decided here.
        outputs |= format->second;
    }
    return outputs;
}

// The setting's text for a word of the option, or the text itself.
std::optional<QString> choose(std::span<const OptionWord> words, const QString& given)
{
    // The first match wins. The option's word matches in any letter case, the setting's text only
    // exactly; either way the setting's text is returned, so the settings see one spelling
    // whatever was typed.
    for (const OptionWord& word : words) {
        const QString text = QString::fromUtf8(word.text);
        if (given.compare(QLatin1String(word.word), Qt::CaseInsensitive) == 0 || given == text)
            return text;
    }
    return std::nullopt;
}

// Lists the words for a setting's help, separated by commas. A word that differs from its
// setting's text is followed by that text in brackets, as `choose` accepts both; a word equal to
// its text is shown once.
QString describe(std::span<const OptionWord> words)
{
    QStringList described;
    for (const OptionWord& word : words) {
        const QString text = QString::fromUtf8(word.text);
        described.append(text == QLatin1String(word.word)
                             ? text
                             : QStringLiteral("%1 (%2)").arg(QLatin1String(word.word), text));
    }
    return described.join(QStringLiteral(", "));
}

// The options of one setting: the one that sets it and the switch that turns it off, if any.
struct SettingOptions {
    SettingId id;
    QCommandLineOption option;
    // Empty for a setting whose table row has no `offName`. Code that uses it must check first.
    std::optional<QCommandLineOption> off;
};

// Builds the parser's option from a row of the settings table. The same object serves parsing and
// --help, so a change to the row reaches both.
QCommandLineOption settingOption(const SettingOption& option)
{
    const QString name = QString::fromUtf8(option.name);
    QString help = QString::fromUtf8(option.help);
    // The help of an option with words carries a place marker that their list fills. Help without
    // words skips `arg`, which would otherwise replace a marker-like "%1" or warn that there is
    // none.
    if (!option.words.empty())
        help = help.arg(describe(option.words));
    // Without a value name the parser takes the option as a plain switch and leaves the next
    // argument alone. `readSetting` makes the same test and must stay in step with this one.
    if (!option.valueName)
        return QCommandLineOption(name, help);
    return QCommandLineOption(name, help, QString::fromUtf8(option.valueName));
}

// Keeps the order of SETTINGS_TABLE, which is then the order in which --help lists the settings
// and in which their values are checked.
std::vector<SettingOptions> settingOptions()
{
    std::vector<SettingOptions> options;
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        const SettingOption& option = setting.option;
        options.push_back({setting.id, settingOption(option), std::nullopt});
        if (option.offName)
            options.back().off.emplace(QString::fromUtf8(option.offName),
                                       QString::fromUtf8(option.offHelp));
    }
    return options;
}

constexpr int helpWidth = 79;

// `text` broken at its spaces into lines of at most `helpWidth` columns; the first line starts
// with `lead`, padded to `indent` columns, and the others are indented as far. A lead that leaves
// no two columns before `indent` stands on a line of its own.
QString wrapped(const QString& lead, const QString& text, int indent)
{
    // With the options' indent of 23, a lead of 21 columns still shares its line with the text. "
    // --remarks-from-photos" takes 23, and 23 + 2 is over 23, so its text starts on the next line.
    const bool leadAlone = !lead.isEmpty() && displayWidth(lead) + 2 > indent;
    QString out = leadAlone ? lead + u'\n' + QString(indent, u' ')
                            : lead + QString(qMax(indent - displayWidth(lead), 0), u' ');
    int column = leadAlone ? indent : qMax(indent, displayWidth(lead));
    bool lineEmpty = true;
    // Runs of spaces count as one. Japanese text without spaces is a single word here and is not
    // broken. Widths come from `displayWidth` and not from the string's size, as such characters
    // usually take two columns each.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const int width = displayWidth(word);
        // The 1 is the space before the word. At column 70 a word of 8 ends at 79 and stays; one
        // of 9 would end at 80 and moves down. The first word of a line is placed whatever its
        // width, so an overlong word runs past the limit instead of leaving an empty line.
        if (!lineEmpty && column + 1 + width > helpWidth) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += u' ';
            ++column;
        }
        out += word;
        column += width;
        lineEmpty = false;
    }
    // Ends in a line break, so that callers can join blocks without adding one. A text without
    // words gives the lead alone.
    return out + u'\n';
}

// One string for each paragraph of --help, without line breaks, since `wrapped` sets them. The
// texts do not pass through `arg`, so the "%F" and "%1"-like signs in them come out as written.
const QStringList DESCRIPTION = {
    QStringLiteral("Lays photos out as a Word document, exactly as the window's \"ワード生成\" "
                   "does, and prints the full path of the document written."),
    QStringLiteral("Each PATH is an image (.jpg .jpeg .jpe .jfif .png .gif .tif .tiff .bmp .dib "
                   ".heic .heif .avif .webp, in any letter case), "
                   "which joins the list, a list file (.txt or .TXT, one path per line), "
                   "which replaces the list with its own, or a project (.mosaro, as "
                   "\"作業の保存...\" saves it), which replaces the list with its photos, their "
                   "remarks and turns, and the stored settings with its own; any other PATH is "
                   "skipped with a warning. A project's photos that cannot be found fail the run, "
                   "unless --relink names a folder where they are found."),
    QStringLiteral("The run starts from the stored settings, as the window shows them, or from "
                   "those of the project given; each option overrides one of them for this run "
                   "only, and --save-settings keeps the result. Patterns: %F is the file name "
                   "without folder and extension, %N "
                   "the position counted from 1, %n from 0, and %Y %m %d %H %M (and the other "
                   "strftime conversions) the image's time."),
    QStringLiteral("On a terminal, standard error shows the progress: images placed, time "
                   "elapsed, time left and the image being placed."),
};

struct FileNote {
    QString name;
    QString meaning;
};

const std::vector<FileNote> FILES = {
    {QStringLiteral("template.docx"),
     QStringLiteral("The template, unless --template names another: beside the program, else in "
                    "the folder above it or the one above that.")},
    {QStringLiteral("~/.config/Brenwick/Mosaro.ini"),
     QStringLiteral("The settings that the window and mosaro-cli share; on Windows the registry "
                    "key HKEY_CURRENT_USER\\SOFTWARE\\Brenwick\\Mosaro.")},
};

struct ExitStatus {
    ExitCode code;
    QString meaning;
};

// Printed by --help in this order with the numeric value of each code. The meanings describe what
// `run` and `runCli` return, so a change to their results needs a change here.
const std::vector<ExitStatus> EXIT_STATUS = {
    {ExitCode::Written, QStringLiteral("The document (or the table of --export-fields) was "
                                       "written; its full path is on standard output.")},
    {ExitCode::Failed,
     QStringLiteral("The generation failed, found no template, could not read the table of "
                    "--remarks or write that of --export-fields: standard error shows the "
                    "message that the window's box would show and, on the next line, its "
                    "technical reason when one is known. Or a project could not be read, or "
                    "photos of a project cannot be found, which standard error lists. Nothing "
                    "was written.")},
    {ExitCode::Usage, QStringLiteral("Usage error: an unknown option, a missing or unknown value, "
                                     "no PATH, or a row or column count that the settings' field "
                                     "check rejects.")},
    {ExitCode::Cancelled,
     QStringLiteral("Cancelled: the name was taken and --on-clash cancel was "
                    "given, or the run was interrupted by SIGINT, SIGTERM or SIGHUP (unless the "
                    "caller set them to be ignored). Nothing was written or left behind.")},
};

// The options, each described once for both parsing and --help.
struct OptionTable {
    // The settings' own, first.
    std::vector<SettingOptions> settings = settingOptions();
    QCommandLineOption outputDir{
        QStringLiteral("output-dir"),
        QStringLiteral("Save the document in DIR instead of the desktop folder."),
        QStringLiteral("DIR")};
    // The default named in the help is not given to the parser. It is the initial value of
    // CliOptions::onClash, which `parseCommandLine` leaves alone when the option is absent; `sort`
    // and `format` work the same way.
    QCommandLineOption onClash{
        QStringLiteral("on-clash"),
        QStringLiteral("When the name is taken: rename (the default; \"NAME(1).docx\" and on), "
                       "overwrite, or cancel."),
        QStringLiteral("ANSWER")};
    QCommandLineOption sort{
        QStringLiteral("sort"),
        QStringLiteral("Sort the list before it is laid out: taken (oldest shot first, as "
                       "\"撮影日時順に並べ替え\" sorts) or name (by file name in natural order, "
                       "as \"ファイル名順に並べ替え\" sorts). By default the order given."),
        QStringLiteral("ORDER")};
    QCommandLineOption remarks{
        QStringLiteral("remarks"),
        QStringLiteral("Give the photos the remarks and field values of the table FILE: CSV or "
                       "TSV, a file name or path in the first column; UTF-8, UTF-16 with a byte "
                       "order mark, or Shift_JIS as Excel saves it. A header row whose first cell "
                       "is \"ファイル名\" (or \"パス\", \"file\", \"path\") names the field "
                       "each further column fills (\"ファイル名,工種,備考\"; \"備考\" is the "
                       "remark), and fields that --fields does not list are added after the "
                       "others; without such a header the second column is the remark. A row "
                       "matches by full path, else by file name (every photo of that name). Rows "
                       "that match no photo are reported in one warning. Each row of a page keeps "
                       "room for as many lines as its longest remark needs, 3 at most, and the "
                       "pictures shrink to make it; a longer remark is cut and ends in "
                       "\"[...]\"."),
        QStringLiteral("FILE")};
    QCommandLineOption exportFields{
        QStringLiteral("export-fields"),
        QStringLiteral("Write FILE instead of a document: a table of every photo's path and its "
                       "values of the fields that are not computed (\"備考\" included), as CSV "
                       "in UTF-8 with a byte order mark that Excel opens, header row first "
                       "(\"ファイル名\", then the field names), which --remarks reads back. Its "
                       "path is printed when it is written."),
        QStringLiteral("FILE")};
    QCommandLineOption remarksFromPhotos{
        QStringLiteral("remarks-from-photos"),
        QStringLiteral("Photos without a remark from --remarks take the description stored in "
                       "the file (XMP, IPTC or EXIF), if any; what cameras write by themselves "
                       "is no description.")};
    QCommandLineOption fieldsFromPhotos{
        QStringLiteral("fields-from-photos"),
        QStringLiteral("Fill the ledger's fields from the electronic blackboard that site cameras "
                       "and apps store in each photo (its XMP): 工事名, 受注者名, 写真-大分類, "
                       "写真区分, 工種, 種別, 細別, 写真タイトル, 撮影箇所, 請負者説明文, "
                       "工種区分予備 and 施工管理値 (one line per measurement), and 備考 for the "
                       "photos left without a remark by --remarks and --remarks-from-photos. A "
                       "field that the ledger lacks is added after its others. A value that the "
                       "project or the table of --remarks gives wins over the photo's. Photos "
                       "without a blackboard fill nothing; a damaged one is skipped, its reason "
                       "in the --verbose log.")};
    QCommandLineOption format{
        QStringLiteral("format"),
        QStringLiteral("What to write: docx (the default), pdf (the same pages as a PDF, with "
                       "searchable text), xlsx (the same pages as an Excel workbook, each "
                       "printing as one page), or several of them separated by commas "
                       "(docx,xlsx); both is docx,pdf. Each file's path is printed on a line of "
                       "its own, the document's first, then the PDF's, then the workbook's. The "
                       "name clash rules apply to each name."),
        QStringLiteral("FORMAT")};
    QCommandLineOption relink{
        QStringLiteral("relink"),
        QStringLiteral("Look for a project's photos that are not where it says in DIR: by file "
                       "name in DIR and in its subfolders one level down; a photo found there "
                       "shows where the others of its folder went."),
        QStringLiteral("DIR")};
    QCommandLineOption templateFile{
        QStringLiteral("template"),
        QStringLiteral("Use FILE as the template instead of the installed template.docx."),
        QStringLiteral("FILE")};
    QCommandLineOption saveSettings{
        QStringLiteral("save-settings"),
        QStringLiteral("Store the settings afterwards, as \"ワード生成\" does: when the document "
                       "was written, the template was missing or the clash was cancelled.")};
    QCommandLineOption verbose{
        QStringLiteral("verbose"),
        QStringLiteral("Also print the program's log on standard error: the reasons behind "
                       "failures that the messages do not show.")};
    // A plain option and not the parser's own help option, so that the text comes from `helpText`.
    // The long name stands last because messages name an option by the last of its names.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the version and exit.")};

    // Feeds both the parser and --help, in the order --help shows. A new member must be added here
    // too, or the parser rejects it as unknown. The pointers lead into this table, so it must
    // outlive them and `settings` must not change meanwhile.
    std::vector<const QCommandLineOption*> all() const
    {
        std::vector<const QCommandLineOption*> options;
        for (const SettingOptions& setting : settings) {
            options.push_back(&setting.option);
            if (setting.off)
                options.push_back(&*setting.off);
        }
        options.insert(options.end(), {&remarks, &remarksFromPhotos, &fieldsFromPhotos,
                                       &exportFields, &outputDir, &onClash, &sort, &format, &relink,
                                       &templateFile, &saveSettings, &verbose, &help, &version});
        return options;
    }
};

// The version and license notice, in the form GNU's programs give it.
QString versionText()
{
    // Both markers are filled by one call of `arg`, in a single pass, so a percent sign in the
    // version text could not be taken for the second marker.
    return QStringLiteral("mosaro-cli %1\n"
                          "Copyright (C) 2026 Brenwick\n"
                          "License %2: GNU GPL version 3 or later "
                          "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(QLatin1StringView(release::version), QLatin1StringView(release::license));
}

// Puts the sections together from the same tables that parsing uses, each after an empty line. The
// result ends in a line break and is printed as it is.
QString helpText(const OptionTable& options)
{
    QString text = QStringLiteral("Usage: mosaro-cli [OPTIONS] PATH...\n");
    for (const QString& paragraph : DESCRIPTION)
        text += u'\n' + wrapped({}, paragraph, 0);

    text += QStringLiteral("\nOptions:\n");
    constexpr int indent = 23;
    for (const QCommandLineOption* option : options.all()) {
        QStringList names;
        // A name of one letter gets one dash and a longer one two, which gives "  -h, --help".
        for (const QString& name : option->names())
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString lead = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option->valueName().isEmpty())
            lead += u' ' + option->valueName();
        // "  --sort ORDER" takes 14 columns, so 9 spaces follow it and the description starts
        // after column 23, as do its further lines.
        text += wrapped(lead, option->description(), indent);
    }

    text += QStringLiteral("\nExit status:\n");
    // A code of one digit makes a lead of 3 columns, which with the gap of 2 just fits the indent
    // of 5. A code of two digits would push its meaning to the next line.
    for (const ExitStatus& status : EXIT_STATUS)
        text += wrapped(QStringLiteral("  %1").arg(int(status.code)), status.meaning, 5);

    text += QStringLiteral("\nFiles:\n");
    // The name has a line of its own whatever its length; the empty lead makes `wrapped` start the
    // meaning with the 6 spaces of its indent.
    for (const FileNote& file : FILES)
        text += QStringLiteral("  ") + file.name + u'\n' + wrapped({}, file.meaning, 6);
    return text;
}

// The options stay at their defaults, and the caller must not run with them. `runCli` adds the
// program's name before the message and the hint about --help after it, so the message has
// neither.
CommandLine usageError(const QString& message)
{
    return {CommandLine::Action::UsageError, {}, message};
}

// Reads a setting's options into its text; false when the value is none of the option's words.
bool readSetting(const QCommandLineParser& parser, const SettingOptions& setting,
                 CliOptions& options)
{
    const SettingOption& option = descriptor(setting.id).option;
    // When neither option of the pair is given, no entry is made, and the stored or project value
    // stays in force. Both together cannot reach this point: `parseCommandLine` has refused them
    // before.
    if (setting.off && parser.isSet(*setting.off))
        options.settings[setting.id] = QString::fromUtf8(option.offText);
    if (!parser.isSet(setting.option))
        return true;
    // A switch has no value to read, so its presence is stored as "1". Its opposite comes from
    // `offText` above.
    if (!option.valueName) {
        options.settings[setting.id] = QStringLiteral("1");
        return true;
    }
    // For an option given several times the parser returns the last value, so the last one wins.
    const QString value = parser.value(setting.option);
    if (descriptor(setting.id).kind == SettingKind::Names) {
        // The names are stored as joined again from the parsed list and not as typed, so the
        // setting holds the form that `joinFieldNames` gives. When the list is refused, nothing is
        // stored and the caller words the error.
        const std::optional<QStringList> names = parseFieldNames(value);
        if (names)
            options.settings[setting.id] = joinFieldNames(*names);
        return names.has_value();
    }
    // Free text is taken without a check. `run` later passes it through the settings' `apply`, and
    // a rejection there also ends in the usage exit code.
    if (option.words.empty()) {
        options.settings[setting.id] = value;
        return true;
    }
    const std::optional<QString> text = choose(option.words, value);
    if (text)
        options.settings[setting.id] = *text;
    return text.has_value();
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    const OptionTable o;
    QCommandLineParser parser;
    // Makes "-sort name" mean the same as "--sort name". By default the parser would read it as
    // the joined short options -s, -o, -r and -t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* option : o.all())
        parser.addOption(*option);
    // `parse` only reports an error, where `process` would print it and end the program. An
    // unknown option or a missing value is therefore found before --help is looked at, and wins
    // over it.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Answered before the values and the PATHs are checked, so --help works without a PATH or
    // beside a bad value. With --version given as well, the help wins.
    if (parser.isSet(o.help))
        return {CommandLine::Action::Help, {}, helpText(o)};
    if (parser.isSet(o.version))
        return {CommandLine::Action::Version, {}, versionText()};

    // Both texts go into one call of `arg`, so a "%1" or "%2" typed by the user is shown as typed.
    const auto badValue = [&](const QCommandLineOption& option) {
        return usageError(QStringLiteral("--%1: unknown value \"%2\".")
                              .arg(option.names().constLast(), parser.value(option)));
    };
    const auto exclusive = [&](const QCommandLineOption& a, const QCommandLineOption& b) {
        return parser.isSet(a) && parser.isSet(b);
    };
    // A loop of its own before any value is read: a conflict is reported ahead of a bad value, and
    // `readSetting` need not decide which of the two options wins.
    for (const SettingOptions& setting : o.settings) {
        if (setting.off && exclusive(setting.option, *setting.off))
            return usageError(
                QStringLiteral("--%1 and --%2 exclude each other.")
                    .arg(setting.option.names().constLast(), setting.off->names().constLast()));
    }

    // Filled step by step through the reference. A usage error returns a fresh CommandLine
    // instead, so half-read options do not reach the caller.
    CommandLine line;
    CliOptions& options = line.options;
    for (const SettingOptions& setting : o.settings) {
        if (readSetting(parser, setting, options))
            continue;
        // A refused list of field names gets its own message, since the rule it broke is not clear
        // from "unknown value". The typed value is filled in last, because a percent marker in it
        // would be replaced by a later `arg`.
        if (descriptor(setting.id).kind == SettingKind::Names)
            return usageError(QStringLiteral("--%1: each name must be 1 to %2 characters, and "
                                             "none may be given twice: \"%3\".")
                                  .arg(setting.option.names().constLast())
                                  .arg(FIELD_NAME_MAX)
                                  .arg(parser.value(setting.option)));
        return badValue(setting.option);
    }

    // The answers must match exactly, in lower case, unlike the words of the settings, which
    // `choose` takes in any letter case.
    if (parser.isSet(o.onClash)) {
        const QString answer = parser.value(o.onClash);
        if (answer == QLatin1String("rename"))
            options.onClash = ClashPolicy::Rename;
        else if (answer == QLatin1String("overwrite"))
            options.onClash = ClashPolicy::Overwrite;
        else if (answer == QLatin1String("cancel"))
            options.onClash = ClashPolicy::Cancel;
        else
            return badValue(o.onClash);
    }
    if (parser.isSet(o.sort)) {
        const QString order = parser.value(o.sort);
        if (order == QLatin1String("taken"))
            options.sort = CliOptions::Sort::Taken;
        else if (order == QLatin1String("name"))
            options.sort = CliOptions::Sort::Name;
        else
            return badValue(o.sort);
    }
    if (parser.isSet(o.format)) {
        const std::optional<Outputs> outputs = outputsNamed(parser.value(o.format));
        if (!outputs)
            return badValue(o.format);
        // Replaces the default and does not add to it: --format pdf writes no Word document.
        options.format = *outputs;
    }
    // The test is needed: QDir takes an empty path as the current folder, so an absent option
    // would turn into that folder instead of the empty text that stands for the desktop. A
    // relative DIR is resolved against the current folder.
    if (parser.isSet(o.outputDir))
        options.outputFolder =
            QDir::toNativeSeparators(QDir(parser.value(o.outputDir)).absolutePath());
    if (parser.isSet(o.relink))
        options.relinkFolder = QDir(parser.value(o.relink)).absolutePath();
    // An absent option gives an empty text, which is just what `templateFile` and `remarksFile`
    // use for "none given", so these two need no test. Their paths are kept as typed.
    options.templateFile = parser.value(o.templateFile);
    options.remarksFile = parser.value(o.remarks);
    options.remarksFromPhotos = parser.isSet(o.remarksFromPhotos);
    // Set only when asked for, since any text here, even the current folder's path, would make the
    // run write a table instead of a document.
    if (parser.isSet(o.exportFields))
        options.exportFieldsFile = QDir(parser.value(o.exportFields)).absolutePath();
    options.fieldsFromPhotos = parser.isSet(o.fieldsFromPhotos);
    options.saveSettings = parser.isSet(o.saveSettings);
    options.verbose = parser.isSet(o.verbose);

    // Kept in the order typed, which matters because a list file or a project replaces what came
    // before it.
    options.paths = parser.positionalArguments();
    // Checked last, so a bad option is reported rather than the missing PATH when both are wrong.
    if (options.paths.isEmpty())
        return usageError(QStringLiteral("No PATH given."));
    // The action is still its default, Run.
    return line;
}
