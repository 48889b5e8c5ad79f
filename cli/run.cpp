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
#include "core/log.h"
#include "generation/generation.h"
#include "imagelist/imageorder.h"
#include "imagelist/remarktable.h"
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

QStringList sorted(const QStringList& paths, CliOptions::Sort sort)
{
    switch (sort) {
    case CliOptions::Sort::Taken:
        return sortedByShootingTime(paths);
    case CliOptions::Sort::Name:
        return sortedByFileName(paths);
    case CliOptions::Sort::Given:
        break;
    }
    return paths;
}

// The technical reason on its own line after the window's message, when one is known.
void printReason(Console& console, const QString& reason)
{
    if (!reason.isEmpty())
        console.message(reason);
}

// One warning for the rows of the table that name no listed photo: how many, and the first.
void warnUnmatched(const RemarkMatch& match, const QString& table, Console& console)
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

// The remark of each of `paths`: the one its project gave it (`listed`, empty without a project),
// replaced by the table of --remarks where a row names the photo, and for the photos left
// without one, from the photo itself when --remarks-from-photos asks. Throws MosaroError for a
// table that cannot be read.
QStringList remarksFor(const QStringList& paths, const QStringList& listed,
                       const CliOptions& options, Console& console)
{
    QStringList remarks = listed.isEmpty() ? QStringList(paths.size()) : listed;
    if (!options.remarksFile.isEmpty()) {
        const RemarkMatch match = matchRemarks(readRemarkTable(options.remarksFile), paths);
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (const std::optional<QString>& remark = match.remarks.at(std::size_t(i)))
                remarks[i] = *remark;
        }
        warnUnmatched(match, QDir::toNativeSeparators(options.remarksFile), console);
    }
    if (options.remarksFromPhotos) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (remarks[i].isEmpty())
                remarks[i] = photoDescription(paths[i]).value_or(QString());
        }
    }
    return remarks;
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
        const ListedImages list = listImages(options.paths, options.relinkFolder, dialogs, console);
        return sortedAs(list, sorted(list.paths, options.sort));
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

// Whether any entry has a remark, or any a turn: a request without any leaves both empty.
bool anyRemark(const QStringList& remarks)
{
    return std::any_of(remarks.cbegin(), remarks.cend(),
                       [](const QString& remark) { return !remark.isEmpty(); });
}

bool anyTurn(const std::vector<int>& turns)
{
    return std::any_of(turns.cbegin(), turns.cend(), [](int turn) { return turn % 4 != 0; });
}

ExitCode run(const CliOptions& options, Console& console)
{
    ConsoleDialogs dialogs(console);
    const SettingsStore store;
    Settings settings;
    store.load_settings(settings);
    const std::optional<ListedImages> list = listed(options, dialogs, console);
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
    request.paths = list->paths;
    try {
        const QStringList remarks = remarksFor(list->paths, list->remarks, options, console);
        if (anyRemark(remarks))
            request.remarks = remarks;
    } catch (const MosaroError& unreadable) {
        reportFailure("remarks not read", unreadable, dialogs);
        printReason(console, unreadable.reason());
        return ExitCode::Failed;
    }
    if (anyTurn(list->clockwiseTurns))
        request.clockwiseTurns = list->clockwiseTurns;
    const Interruption interruption;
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

ExitCode runCli(const QStringList& arguments)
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
    return run(line.options, console);
}
