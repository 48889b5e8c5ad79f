// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation/pdfgeneration.h"

#include "writers/documentsaving.h"
#include "core/imagefailure.h"
#include "photo/imagetime.h"
#include "writers/pdfoutput.h"
#include "generation/preparationpipeline.h"
#include "page/templatepage.h"
#include "page/titles.h"

#include "core/failurereport.h"
#include "core/mosaroerror.h"

#include <QFileInfo>

#include <memory>
#include <stdexcept>

// Turns a picture list into a PDF in three stages: a page plan from the template, the pictures
// drawn into an unsaved PDF, and the save. planGeneration opens the template and reads the
// pictures' times before any picture is prepared. writePlanPdf takes a finished plan and a given
// path, while generatePdf makes its own plan and settles the file name only after the last picture
// is placed. A picture that fails therefore does so before any saving, and the unsaved PDF goes
// with its unique_ptr.
std::optional<PagePlan> planGeneration(const GenerationOptions& options, const QStringList& paths,
                                       Dialogs& dialogs)
{
    TemplateOpening opened = openTemplate(options.templatePath);
    if (!opened.document) {
        reportFailure("template not opened", *opened.failure, dialogs);
        return std::nullopt;
    }
    const PageFrame frame = setUpPage(*opened.document, options);
    const PageGeometry geometry = computeGeometry(frame, options);
    checkLayout(geometry, paths);
    const ListTimes times = readTimes(paths, options.time);
    if (times.failure) {
        // A time is read before its image is placed, so the failure names the image before it.
        const qsizetype failed = qsizetype(times.times.size());
        // Rethrown so that it is the exception being handled when throwImageFailure, which is
        // given only a path, runs.
        try {
            std::rethrow_exception(times.failure);
        } catch (...) {
            // When the first time fails there is no image before it, so the exception leaves as it
            // was. When the third fails, two times were read, failed is 2 and paths.at(1) is
            // named.
            if (failed == 0)
                throw;
            throwImageFailure(paths.at(failed - 1));
        }
    }
    return planPages(frame, geometry, options, paths, times.times);
}

namespace {

// The PDF with every picture placed, not yet saved; empty when `progress` stopped it.
std::unique_ptr<PlanPdf> placePictures(const PagePlan& plan, const GenerationOptions& options,
                                       const QStringList& paths, const QString& title,
                                       GenerationProgress* progress, int threads)
{
    auto pdf = std::make_unique<PlanPdf>(plan, title);
    PreparationPipeline pictures(paths,
                                 {double(plan.geometry.contents_width),
                                  double(plan.geometry.contents_height), options.quarterTurns},
                                 threads);
    for (qsizetype image = 0; image < paths.size(); ++image) {
        // Returning here also destroys the pipeline, which waits for the pictures in work and
        // deletes the copies not taken.
        if (progress && !progress->placing(image, paths.size(), paths.at(image)))
            return nullptr;
        try {
            // A worker's failure is rethrown here, in list order, so `image` still indexes the
            // picture it belongs to.
            PreparedImage copy = pictures.next();
            pdf->place(image, copy);
            copy.remove();
        } catch (...) {
            throwImageFailure(paths.at(image));
        }
    }
    return pdf;
}

MosaroError notSaved(const QString& path, const std::exception& e)
{
    return MosaroError(
        QStringLiteral("ファイル「%1」はロックされていたため、保存に失敗しました。").arg(path),
        QString::fromUtf8(e.what()), path);
}

} // namespace

bool writePlanPdf(const PagePlan& plan, const GenerationOptions& options, const QStringList& paths,
                  const QString& path, GenerationProgress* progress, int threads)
{
    const std::unique_ptr<PlanPdf> pdf =
        placePictures(plan, options, paths, QFileInfo(path).completeBaseName(), progress, threads);
    if (!pdf)
        return false;
    // Only the save is wrapped: an ImageFailure from placePictures keeps its type and its picture.
    try {
        pdf->save(path);
    } catch (const std::exception& e) {
        throw notSaved(path, e);
    }
    return true;
}

GenerationOutcome generatePdf(const GenerationOptions& options, const QStringList& paths,
                              Dialogs& dialogs, GenerationProgress* progress, int threads)
{
    const std::optional<PagePlan> plan = planGeneration(options, paths, dialogs);
    if (!plan)
        return GenerationOutcome::templateNotFound({});
    // Named as the Word document is, from the last picture's time.
    const ListTimes last = readTimes({paths.constLast()}, options.time);
    // Has to come before last.times.back() is used below, since a failed read may leave no time
    // there.
    if (last.failure)
        std::rethrow_exception(last.failure);
    const std::unique_ptr<PlanPdf> pdf =
        placePictures(*plan, options, paths,
                      convert_title(options.fileName, {}, 0, last.times.back()), progress, threads);
    if (!pdf)
        return GenerationOutcome::cancelled();
    std::optional<DocumentName> name =
        chooseDocumentName(options, last.times.back(), dialogs, QStringLiteral(".pdf"));
    if (!name)
        return GenerationOutcome::cancelled();
    // The PDF goes to the path that saveFileAs passes in; without `progress` the second callback
    // answers true.
    const bool saved = saveFileAs(
        *name, [&](const QString& temporary) { pdf->save(temporary); },
        [&] { return !progress || progress->saving(); });
    if (!saved)
        return GenerationOutcome::cancelled();
    tellSaved(*name, dialogs);
    return GenerationOutcome::saved(name->path);
}
