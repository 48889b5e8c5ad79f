// SPDX-License-Identifier: GPL-3.0-or-later
#include "run.h"

#include "console.h"
#include "consoledialogs.h"
#include "optioncontrols.h"
#include "options.h"
#include "platform/interruption.h"
#include "progress.h"

#include "core/failurereport.h"
#include "core/log.h"
#include "generation/documentassembly.h"
#include "imagelist/imageorder.h"
#include "generation/pdfgeneration.h"
#include "imagelist/imagelist.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "settings/generationsettings.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QThread>

#include <cstdio>
#include <optional>

namespace {

void printOut(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// The list as the window's command line builds it, with a warning for each path that the list
// would drop without a word.
QStringList imagePaths(const QStringList& paths, Dialogs& dialogs, Console& console)
{
    ImageList list(dialogs);
    for (const QString& path : paths) {
        if (isAcceptedImage(path) || isListFile(path))
            list.insert(path);
        else
            console.message(
                QStringLiteral("mosaro-cli: skipped \"%1\": neither an image nor a list file.")
                    .arg(path));
    }
    return list.get_file_list();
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

// The generation under the window's one handler: a failure is reported as its error box would
// report it, with its reason on the next line, and gives nothing.
using Writer = GenerationOutcome (*)(const GenerationOptions&, const QStringList&, Dialogs&,
                                     GenerationProgress*, int);

// What --format asks for, in the order the paths are printed.
std::vector<Writer> writersFor(OutputFormat format)
{
    const Writer docx = [](const GenerationOptions& options, const QStringList& paths,
                           Dialogs& dialogs, GenerationProgress* progress, int threads) {
        return generateDocument(options, paths, dialogs, progress, threads);
    };
    const Writer pdf = [](const GenerationOptions& options, const QStringList& paths,
                          Dialogs& dialogs, GenerationProgress* progress, int threads) {
        return generatePdf(options, paths, dialogs, progress, threads);
    };
    switch (format) {
    case OutputFormat::Docx:
        return {docx};
    case OutputFormat::Pdf:
        return {pdf};
    case OutputFormat::Both:
        break;
    }
    return {docx, pdf};
}

std::optional<GenerationOutcome> generate(Writer write, const GenerationOptions& options,
                                          const QStringList& paths, Dialogs& dialogs,
                                          GenerationProgress& progress, Console& console)
{
    try {
        return write(options, paths, dialogs, &progress, QThread::idealThreadCount());
    } catch (...) {
        const MosaroError failure = asMosaroError(std::current_exception());
        reportFailure("generation failed", failure, dialogs);
        printReason(console, failure.reason());
        return std::nullopt;
    }
}

ExitCode run(const CliOptions& options, Console& console)
{
    ConsoleDialogs dialogs(console);
    const SettingsStore store;
    Settings settings;
    store.load_settings(settings);
    OptionControls controls(settings, options.settings);
    try {
        apply(settings, controls, dialogs);
    } catch (const FieldRejected& rejected) {
        logFailure("settings rejected", rejected); // its box is on standard error already
        return ExitCode::Usage;
    }

    GenerationOptions generation = generationOptions(settings, controls);
    generation.templatePath = options.templateFile.isEmpty()
                                  ? platform::templatePath(platform::programFolder())
                                  : options.templateFile;
    generation.outputFolder = options.outputFolder;
    generation.onClash = options.onClash;
    const QStringList paths = sorted(imagePaths(options.paths, dialogs, console), options.sort);
    const Interruption interruption;
    ConsoleProgress progress(console, interruption);
    std::optional<GenerationOutcome> outcome;
    bool someWritten = false;
    for (const Writer write : writersFor(options.format)) {
        outcome = generate(write, generation, paths, dialogs, progress, console);
        console.clearStatus();
        if (!outcome || outcome->status != GenerationOutcome::Status::Saved)
            break;
        // Each file's path as soon as it is written, the Word document's first.
        printOut(outcome->path + u'\n');
        if (!outcome->sizeWarning.isEmpty())
            console.message(QStringLiteral("mosaro-cli: warning: %1").arg(outcome->sizeWarning));
        someWritten = true;
    }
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
                someWritten ? QStringLiteral("mosaro-cli: interrupted; the PDF was not written.")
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
