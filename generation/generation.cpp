// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation/generation.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/imagefailure.h"
#include "core/log.h"
#include "core/usermessages.h"
#include "docx/error.h"
#include "generation/preparationpipeline.h"
#include "page/ledgerplan.h"
#include "page/templatepage.h"
#include "page/titles.h"
#include "photo/imagetime.h"
#include "platform/platform.h"
#include "writers/documentsaving.h"
#include "writers/pdfoutput.h"
#include "writers/wordpages.h"
#include "writers/wordsizelimit.h"
#include "writers/xlsxoutput.h"

#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The one place where the files' name is made: from the last image's time and fields.
QString baseNameAt(const GenerationOptions& options, const ListEntries& entries,
                   const QDateTime& lastTime)
{
    const qsizetype last = entries.size() - 1;
    return convert_title(options.fileName, {}, 0, lastTime, 0,
                         pictureFields(entries.at(last), last, lastTime));
}

// The failure to read a time, which is read before its image is placed: it names the image
// placed before it.
[[noreturn]] void throwTimeFailure(const ListTimes& times, const QStringList& paths)
{
    const qsizetype failed = qsizetype(times.times.size());
    try {
        std::rethrow_exception(times.failure);
    } catch (...) {
        if (failed == 0)
            throw;
        throwImageFailure(paths.at(failed - 1));
    }
}

// The template opened, its page set up as asked and the layout checked: the frame every output
// takes, and the Word document's start. Empty document, after the box, when the template cannot
// be opened.
struct TemplatePage {
    TemplateOpening opened;
    PageFrame frame;
    PageGeometry geometry;
};

TemplatePage openPage(const GenerationOptions& options, const QStringList& paths,
                      const QStringList& remarks, Dialogs& dialogs)
{
    TemplatePage page{openTemplate(options.templatePath), {}, {}};
    if (!page.opened.document) {
        reportFailure("template not opened", *page.opened.failure, dialogs);
        return page;
    }
    page.frame = setUpPage(*page.opened.document, options);
    page.geometry = computeGeometry(page.frame, options, remarks);
    checkLayout(page.geometry, paths);
    return page;
}

// The pages of `page` for the images whose times are known, named when every time is.
GenerationPlan planWith(const TemplatePage& page, const GenerationOptions& options,
                        const ListEntries& entries, const ListTimes& times)
{
    GenerationPlan plan{planPages(page.frame, page.geometry, options, entries, times.times), {}};
    if (!times.failure)
        plan.baseName = baseNameAt(options, entries, times.times.back());
    return plan;
}

PreparedImage take(PreparationPipeline& pictures, const QString& path)
{
    try {
        return pictures.next();
    } catch (...) {
        throwImageFailure(path);
    }
}

// The PDF or the workbook as the generation writes it. A failure of its own at a picture names
// the picture, as a failure to prepare it would. When it follows another file (see
// runGeneration), its failure stops it alone and is held, to be thrown once the others are saved.
template <typename Writer> class FollowingOutput : public PageWriter {
public:
    template <typename... Arguments>
    FollowingOutput(const char* name, const QStringList& paths, bool follows,
                    Arguments&&... arguments)
        : name_(name)
        , paths_(paths)
        , follows_(follows)
    {
        attempt([&] { writer_.emplace(std::forward<Arguments>(arguments)...); });
    }

    void startPage(std::size_t page) override
    {
        attempt([&] { writer_->startPage(page); });
    }

    void place(const PlannedCell& cell, const PreparedImage& copy) override
    {
        placed_ = cell.image;
        attempt([&] { namingPicture([&] { writer_->place(cell, copy); }); });
    }

    void finishPage(std::size_t page) override
    {
        attempt([&] { namingPicture([&] { writer_->finishPage(page); }); });
    }

    // The failure held while the file it follows was finished, if any.
    std::exception_ptr held() const { return held_; }

    void save(const QString& path) { writer_->save(path); }

private:
    template <typename Step> void attempt(Step step)
    {
        if (held_)
            return;
        if (!follows_) {
            step();
            return;
        }
        try {
            step();
        } catch (...) {
            held_ = std::current_exception();
            qCWarning(lcMosaro, "%s stops at a failure, told once the other files are saved",
                      name_);
        }
    }

    template <typename Step> void namingPicture(Step step)
    {
        try {
            step();
        } catch (...) {
            throwImageFailure(paths_.at(placed_));
        }
    }

    const char* const name_;
    const QStringList& paths_;
    const bool follows_;
    std::optional<Writer> writer_;
    qsizetype placed_ = 0; // the image placed last
    std::exception_ptr held_;
};

// Walks the plan in list order: each page started with every writer, each picture taken from
// the pipeline once and handed to every writer before its copy is removed, the page finished.
// False when `placing` stopped it.
bool writePages(const PagePlan& plan, const QStringList& paths, PreparationPipeline& pictures,
                const std::vector<PageWriter*>& writers,
                const std::function<bool(qsizetype)>& placing)
{
    for (std::size_t page = 0; page < plan.pages.size(); ++page) {
        for (PageWriter* writer : writers)
            writer->startPage(page);
        for (const PlannedRow& row : plan.pages[page].rows) {
            for (const PlannedCell& cell : row.cells) {
                if (!placing(cell.image))
                    return false;
                PreparedImage copy = take(pictures, paths.at(cell.image));
                for (PageWriter* writer : writers)
                    writer->place(cell, copy);
                copy.remove();
            }
        }
        for (PageWriter* writer : writers)
            writer->finishPage(page);
    }
    return true;
}

} // namespace

void GenerationProgress::saved(const QString&, const QString&) {}

std::optional<GenerationPlan> planGeneration(const GenerationOptions& options,
                                             const ListEntries& entries, Dialogs& dialogs)
{
    const QStringList paths = pathsOf(entries);
    const QStringList remarks = remarksOf(entries);
    const TemplatePage page = openPage(options, paths, remarks, dialogs);
    if (!page.opened.document)
        return std::nullopt;
    const ListTimes times = readTimes(paths, options.time);
    if (times.failure)
        throwTimeFailure(times, paths);
    return planWith(page, options, entries, times);
}

GenerationOutcome runGeneration(const GenerationRequest& request, Dialogs& dialogs,
                                GenerationProgress* progress, int threads)
{
    const GenerationOptions& options = request.options;
    const QStringList paths = pathsOf(request.entries);
    const QStringList remarks = remarksOf(request.entries);
    const bool word = request.outputs.testFlag(Output::Word);
    const bool pdf = request.outputs.testFlag(Output::Pdf);
    const bool excel = request.outputs.testFlag(Output::Excel);

    // The template gives the Word document its start, and the pages not planned yet their frame.
    std::optional<TemplatePage> page;
    if (word || !request.plan) {
        page = openPage(options, paths, remarks, dialogs);
        if (!page->opened.document) {
            GenerationOutcome outcome;
            outcome.status = GenerationOutcome::Status::TemplateNotFound;
            outcome.reason = page->opened.failure->reason();
            return outcome;
        }
    }
    const PageGeometry& geometry = request.plan ? request.plan->pages.geometry : page->geometry;

    // The package goes into the output folder as the pictures come, so that memory does not grow
    // with the list; where no file can be made there, it stays in memory and the save says why.
    if (word) {
        const QString folder =
            options.outputFolder.isEmpty() ? platform::desktopFolder() : options.outputFolder;
        try {
            page->opened.document->startWriting(std::filesystem::path(folder.toStdU16String()));
        } catch (const docx::Error& e) {
            qCWarning(lcMosaro, "document held in memory until it is saved: %s", e.what());
        }
    }

    // The pictures are prepared ahead on other threads from here on, while the times are read;
    // everything that reaches a writer still goes in on this thread, in list order, so the files
    // are those a single thread makes.
    PreparationPipeline pictures(paths, turnsOf(request.entries),
                                 {double(geometry.contents_width), double(geometry.contents_height),
                                  picturesTurnToFit(options)},
                                 threads);
    ListTimes times;
    std::optional<GenerationPlan> planned;
    if (!request.plan) {
        times = readTimes(paths, options.time);
        planned = planWith(*page, options, request.entries, times);
    }
    const GenerationPlan& plan = request.plan ? *request.plan : *planned;

    std::vector<PageWriter*> writers;
    std::unique_ptr<PageWriter> wordPages;
    if (word) {
        docx::Document& document = *page->opened.document;
        wordPages = makeWordPageWriter(document, plan.pages);
        writers.push_back(wordPages.get());
    }
    // The title of a file the user named in a save dialog is its name.
    const auto titleOf = [&](const QString& chosen) {
        return chosen.isEmpty() ? plan.baseName : QFileInfo(chosen).completeBaseName();
    };
    std::optional<FollowingOutput<PdfPageWriter>> pdfPages;
    if (pdf)
        writers.push_back(
            &pdfPages.emplace("the PDF", paths, word, plan.pages, titleOf(request.pdfPath)));
    std::optional<FollowingOutput<XlsxPageWriter>> workbook;
    if (excel)
        writers.push_back(&workbook.emplace("the workbook", paths, word || pdf, plan.pages, paths,
                                            titleOf(request.xlsxPath)));

    const auto placing = [&](qsizetype image) {
        return !progress || progress->placing(image, paths.size(), paths.at(image));
    };
    GenerationOutcome outcome;
    outcome.status = GenerationOutcome::Status::Cancelled;
    if (!writePages(plan.pages, paths, pictures, writers, placing))
        return outcome;
    if (times.failure) {
        if (!placing(qsizetype(times.times.size())))
            return outcome;
        throwTimeFailure(times, paths);
    }

    const auto proceed = [&] { return !progress || progress->saving(); };
    if (word) {
        std::optional<DocumentName> name =
            chooseDocumentName(plan.baseName, options, dialogs, QStringLiteral(".docx"));
        if (!name || !saveDocument(*page->opened.document, *name, proceed))
            return outcome;
        tellSaved(*name, dialogs);
        outcome.path = name->path;
        outcome.sizeWarning =
            olderWordWarning(QFileInfo(name->path).size(), paths.size(), olderWordLimit());
        if (!outcome.sizeWarning.isEmpty())
            dialogs.information(BOX_TITLE, outcome.sizeWarning);
        if (progress)
            progress->saved(outcome.path, outcome.sizeWarning);
    }
    // A following file that failed is left out; the first such failure is thrown once the others
    // are saved.
    std::exception_ptr held;
    const auto saveFollowing = [&](auto& output, const QString& chosen, const QString& extension,
                                   QString& saved) {
        if (output.held()) {
            if (!held)
                held = output.held();
            return true;
        }
        std::optional<DocumentName> name =
            chosen.isEmpty() ? chooseDocumentName(plan.baseName, options, dialogs, extension)
                             : chosenName(chosen);
        if (!name || !saveFileAs(
                         *name, [&](const QString& temporary) { output.save(temporary); }, proceed))
            return false;
        tellSaved(*name, dialogs);
        saved = name->path;
        if (progress)
            progress->saved(saved, {});
        return true;
    };
    if (pdf && !saveFollowing(*pdfPages, request.pdfPath, QStringLiteral(".pdf"), outcome.pdfPath))
        return outcome;
    if (excel &&
        !saveFollowing(*workbook, request.xlsxPath, QStringLiteral(".xlsx"), outcome.xlsxPath))
        return outcome;
    if (held)
        std::rethrow_exception(held);
    outcome.status = GenerationOutcome::Status::Saved;
    return outcome;
}
