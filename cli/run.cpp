// SPDX-License-Identifier: GPL-3.0-or-later
#include "run.h"

#include "console.h"
#include "consoledialogs.h"
#include "listedimages.h"
#include "optioncontrols.h"
#include "options.h"
#include "platform/interruption.h"
#include "progress.h"

#include "core/failurereport.h"
#include "core/ledgerfields.h"
#include "core/log.h"
#include "generation/generation.h"
#include "imagelist/fieldmerge.h"
#include "imagelist/fieldtable.h"
#include "imagelist/imageorder.h"
#include "photo/blackboard.h"
#include "photo/photodescription.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "settings/generationsettings.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

void printOut(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// The entries in the order `sort` asks for, each with its remark and turn.
ListEntries sorted(const ListEntries& entries, CliOptions::Sort sort)
{
    std::vector<int> order;
    switch (sort) {
    case CliOptions::Sort::Taken:
        order = shootingTimeOrder(pathsOf(entries));
        break;
    case CliOptions::Sort::Name:
        order = fileNameOrder(pathsOf(entries));
        break;
    case CliOptions::Sort::Given:
        return entries;
    }
    ListEntries result;
    result.reserve(entries.size());
    for (const int row : order)
        result.append(entries.at(row));
    return result;
}

// Gives each entry the remark `remarks` holds for it, as remarksToTake gives them.
void takeRemarks(ListEntries& entries, const std::vector<std::optional<QString>>& remarks)
{
    for (std::size_t row = 0; row < remarks.size(); ++row)
        if (remarks[row])
            entries[qsizetype(row)].remark = *remarks[row];
}

// Gives the entries these values, as valuesToTake gives them.
void takeValues(ListEntries& entries, const std::vector<EntryValue>& values)
{
    for (const EntryValue& value : values)
        setFieldValue(entries[value.row], value.field, value.value);
}

// The technical reason on its own line after the window's message, when one is known.
void printReason(Console& console, const QString& reason)
{
    if (!reason.isEmpty())
        console.message(reason);
}

// One warning for the rows of the table that name no listed photo: how many, and the first.
void warnUnmatched(const FieldMatch& match, const QString& table, Console& console)
{
    if (match.unmatchedCount == 0)
        return;
    QStringList names;
    for (const QString& name : match.unmatchedNames)
        names.append(QStringLiteral("\"%1\"").arg(name));
    QString shown = names.join(QStringLiteral(", "));
    if (match.unmatchedCount > match.unmatchedNames.size())
        shown +=
            QStringLiteral(" and %1 more").arg(match.unmatchedCount - match.unmatchedNames.size());
    const bool one = match.unmatchedCount == 1;
    console.message(QStringLiteral("mosaro-cli: warning: %1 %2 of \"%3\" %4 no listed photo: %5.")
                        .arg(match.unmatchedCount)
                        .arg(one ? QStringLiteral("row") : QStringLiteral("rows"), table,
                             one ? QStringLiteral("names") : QStringLiteral("name"), shown));
}

// Gives the entries the values read for them: those its project gave each are replaced by the
// table of --remarks where a row names the photo, the fields it names that `fields` lacks added
// after the others, and the photos left without a remark take their own description when
// --remarks-from-photos asks. Throws MosaroError for a table that cannot be read.
void readRemarks(ListEntries& entries, QStringList& fields, const CliOptions& options,
                 Console& console)
{
    if (!options.remarksFile.isEmpty()) {
        const FieldTable table = readFieldTable(options.remarksFile);
        const FieldMatch match = matchFieldTable(table, pathsOf(entries));
        fields.append(fieldsToAdd(table, fields));
        takeValues(entries, valuesToTake(entries, table.fields, match.values, true));
        warnUnmatched(match, QDir::toNativeSeparators(options.remarksFile), console);
    }
    if (options.remarksFromPhotos) {
        std::vector<std::optional<QString>> described(std::size_t(entries.size()));
        for (qsizetype row = 0; row < entries.size(); ++row) {
            if (entries.at(row).remark.isEmpty())
                described[std::size_t(row)] = photoDescription(entries.at(row).path);
        }
        takeRemarks(entries, remarksToTake(entries, std::move(described), false));
    }
}

// Writes the table of --export-fields: the values of every field that is not computed.
ExitCode exportFields(const GenerationRequest& request, const QString& path, Dialogs& dialogs,
                      Console& console)
{
    QStringList valueFields;
    for (const QString& field : request.options.ledgerFields)
        if (!isComputedField(field))
            valueFields.append(field);
    try {
        writeFieldTable(path, request.entries, valueFields);
    } catch (const MosaroError& failure) {
        const QString shown = QDir::toNativeSeparators(path);
        reportFailure("field table not written",
                      MosaroError(QStringLiteral("ファイル「%1」の保存に失敗しました。").arg(shown),
                                  failure.reason(), path),
                      dialogs);
        printReason(console, failure.reason());
        return ExitCode::Failed;
    }
    printOut(QDir::toNativeSeparators(path) + u'\n');
    return ExitCode::Written;
}

// Fills the entries' fields from the electronic blackboards of their photos, read one after the
// other as the descriptions are: the fields that `fields` lacks are added after its others, and
// a value that the entry holds already (from its project or the table of --remarks) wins.
void readBlackboards(ListEntries& entries, QStringList& fields)
{
    QList<ReadFieldValues> read;
    read.reserve(entries.size());
    for (const ListEntry& entry : entries)
        read.append(blackboardValues(entry.path));
    FieldMerge merge = mergeFieldValues(entries, fields, read, HeldValues::Keep);
    entries = std::move(merge.entries);
    fields = std::move(merge.fields);
}

// The progress on the console's status line, and each file's path on standard output as soon as
// it is saved, the Word document's first.
class RunProgress : public ConsoleProgress {
public:
    RunProgress(Console& console, const Interruption& interruption)
        : ConsoleProgress(console, interruption)
        , console_(console)
    {
    }

    void saved(const QString& path, const QString& sizeWarning) override
    {
        console_.clearStatus();
        printOut(path + u'\n');
        if (!sizeWarning.isEmpty())
            console_.message(QStringLiteral("mosaro-cli: warning: %1").arg(sizeWarning));
        someSaved = true;
    }

    bool someSaved = false;

private:
    Console& console_;
};

// The generation under the window's one handler: a failure is reported as its error box would
// report it, with its reason on the next line, and gives nothing.
std::optional<GenerationOutcome> generate(const GenerationRequest& request, Dialogs& dialogs,
                                          GenerationProgress& progress, Console& console)
{
    try {
        return runGeneration(request, dialogs, &progress, QThread::idealThreadCount());
    } catch (...) {
        const MosaroError failure = asMosaroError(std::current_exception());
        reportFailure("generation failed", failure, dialogs);
        printReason(console, failure.reason());
        return std::nullopt;
    }
}

// The list the PATHs make, its projects' photos found; empty, after the messages, when a project
// cannot be read or its photos are missing.
std::optional<ListedImages> listed(const CliOptions& options, Dialogs& dialogs, Console& console)
{
    try {
        ListedImages list = listImages(options.paths, options.relinkFolder, dialogs, console);
        list.entries = sorted(list.entries, options.sort);
        return list;
    } catch (const MissingPhotos& missing) {
        logFailure("project photos missing", missing);
        console.message(
            QStringLiteral("mosaro-cli: these photos of the project \"%1\" cannot be found:")
                .arg(missing.file()));
        for (const QString& photo : missing.photos())
            console.message(QStringLiteral("  ") + photo);
        console.message(options.relinkFolder.isEmpty()
                            ? QStringLiteral("mosaro-cli: --relink DIR looks for them in DIR.")
                            : QStringLiteral("mosaro-cli: they are not in \"%1\" either.")
                                  .arg(options.relinkFolder));
    } catch (const MosaroError& failure) {
        reportFailure("project not read", failure, dialogs);
        printReason(console, failure.reason());
    }
    return std::nullopt;
}

ExitCode run(const CliOptions& options, const Interruption& interruption, Console& console)
{
    ConsoleDialogs dialogs(console);
    const SettingsStore store;
    Settings settings;
    store.load_settings(settings);
    std::optional<ListedImages> list = listed(options, dialogs, console);
    if (!list)
        return ExitCode::Failed;
    // A project's settings take the place of the stored ones; the options still override them.
    if (list->settings) {
        for (const auto& [id, text] : *list->settings)
            settings.value(id) = text;
    }
    OptionControls controls(settings, options.settings);
    try {
        apply(settings, controls, dialogs);
    } catch (const FieldRejected& rejected) {
        logFailure("settings rejected", rejected); // its box is on standard error already
        return ExitCode::Usage;
    }

    GenerationRequest request(generationOptions(settings, controls), {}, options.format);
    request.options.templatePath = options.templateFile.isEmpty()
                                       ? platform::templatePath(platform::programFolder())
                                       : options.templateFile;
    request.options.outputFolder = options.outputFolder;
    request.options.onClash = options.onClash;
    try {
        readRemarks(list->entries, request.options.ledgerFields, options, console);
    } catch (const MosaroError& unreadable) {
        reportFailure("remarks not read", unreadable, dialogs);
        printReason(console, unreadable.reason());
        return ExitCode::Failed;
    }
    if (options.fieldsFromPhotos)
        readBlackboards(list->entries, request.options.ledgerFields);
    request.entries = list->entries;
    if (!options.exportFieldsFile.isEmpty())
        return exportFields(request, options.exportFieldsFile, dialogs, console);
    RunProgress progress(console, interruption);
    const std::optional<GenerationOutcome> outcome = generate(request, dialogs, progress, console);
    console.clearStatus();
    if (!outcome)
        return ExitCode::Failed;

    if (options.saveSettings && !store.save_settings(settings))
        console.message(
            QStringLiteral("mosaro-cli: warning: the settings could not be stored in %1.")
                .arg(store.location()));
    switch (outcome->status) {
    case GenerationOutcome::Status::Saved:
        return ExitCode::Written;
    case GenerationOutcome::Status::TemplateNotFound:
        printReason(console, outcome->reason);
        return ExitCode::Failed;
    case GenerationOutcome::Status::Cancelled:
        if (interruption.requested())
            console.message(
                progress.someSaved
                    ? QStringLiteral(
                          "mosaro-cli: interrupted; only the files printed above were written.")
                    : QStringLiteral("mosaro-cli: interrupted; nothing was written."));
        return ExitCode::Cancelled;
    }
    return ExitCode::Failed;
}

} // namespace

ExitCode runCli(const QStringList& arguments, const Interruption& interruption)
{
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        printOut(line.text);
        return ExitCode::Written;
    case CommandLine::Action::UsageError: {
        Console console(std::nullopt);
        console.message(
            QStringLiteral("mosaro-cli: %1\nTry \"mosaro-cli --help\".").arg(line.text));
        return ExitCode::Usage;
    }
    case CommandLine::Action::Run:
        break;
    }
    if (line.options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("mosaro=true"));
    Console console(platform::stderrTerminalColumns());
    return run(line.options, interruption, console);
}
