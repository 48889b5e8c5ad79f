// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation/documentassembly.h"

#include "writers/documentsaving.h"
#include "core/imagefailure.h"
#include "photo/imagetime.h"
#include "page/pageplan.h"
#include "generation/preparationpipeline.h"
#include "page/templatepage.h"
#include "writers/wordsizelimit.h"
#include "writers/wordwriter.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/log.h"
#include "core/mosaroerror.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace {

const QString TITLE = QStringLiteral("モサロ");

} // namespace

GenerationOutcome generateDocument(const GenerationOptions& options, const QStringList& paths,
                                   Dialogs& dialogs, GenerationProgress* progress, int threads)
{
    TemplateOpening opened = openTemplate(options.templatePath);
    if (!opened.document) {
        reportFailure("template not opened", *opened.failure, dialogs);
        return GenerationOutcome::templateNotFound(opened.failure->reason());
    }
    docx::Document& document = *opened.document;
    const PageFrame frame = setUpPage(document, options);
    const PageGeometry geometry = computeGeometry(frame, options);
    checkLayout(geometry, paths);

    // The package goes into the output folder as the pictures come, so that memory does not grow
    // with the list; where no file can be made there, it stays in memory and the save says why.
    const QString folder =
        options.outputFolder.isEmpty() ? platform::desktopFolder() : options.outputFolder;
    try {
        document.startWriting(std::filesystem::path(folder.toStdU16String()));
    } catch (const docx::Error& e) {
        qCWarning(lcMosaro, "document held in memory until it is saved: %s", e.what());
    }

    // The pictures are prepared ahead on other threads from here on; everything that reaches the
    // document still goes in on this thread, in list order, so the document is the one a single
    // thread makes.
    PreparationPipeline pictures(
        paths,
        {double(geometry.contents_width), double(geometry.contents_height), options.quarterTurns},
        threads);
    const ListTimes times = readTimes(paths, options.time);
    const PagePlan plan = planPages(frame, geometry, options, paths, times.times);

    const auto placing = [&](qsizetype image) {
        return !progress || progress->placing(image, paths.size(), paths.at(image));
    };
    const bool written =
        writeDocument(document, plan, [&](const PlannedCell& cell) -> std::optional<PreparedImage> {
            if (!placing(cell.image))
                return std::nullopt;
            try {
                return pictures.next();
            } catch (...) {
                throwImageFailure(paths.at(cell.image));
            }
        });
    if (!written)
        return GenerationOutcome::cancelled();
    if (times.failure) {
        const qsizetype failed = qsizetype(times.times.size());
        if (!placing(failed))
            return GenerationOutcome::cancelled();
        try {
            std::rethrow_exception(times.failure);
        } catch (...) {
            if (failed == 0)
                throw;
            throwImageFailure(paths.at(failed - 1));
        }
    }

    std::optional<DocumentName> name = chooseDocumentName(options, times.times.back(), dialogs);
    if (!name || !saveDocument(document, *name, [&] { return !progress || progress->saving(); }))
        return GenerationOutcome::cancelled();
    tellSaved(*name, dialogs);
    const QString sizeWarning =
        olderWordWarning(QFileInfo(name->path).size(), paths.size(), olderWordLimit());
    if (!sizeWarning.isEmpty())
        dialogs.information(TITLE, sizeWarning);
    return GenerationOutcome::saved(name->path, sizeWarning);
}
