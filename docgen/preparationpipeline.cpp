/*
 * Turns listed paths into prepared entries on worker threads. A failure in either step is stored
 * in the entry instead of leaving prepareEntry, so it reaches the caller of next() together with
 * the image it belongs to.
 */
#include "docgen/preparationpipeline.h"

#include "docgen/imagetime.h"

#include <utility>

PreparedEntry prepareEntry(const QString& path, const PreparationRules& rules,
                           PreparationBuffers& buffers)
{
    PreparedEntry entry;
    try {
        entry.time = imageTime(rules.datetime_type, path);
    } catch (...) {
        entry.timeFailure = std::current_exception();
        // No copy is attempted without a time, so both copy and copyFailure stay empty here.
        return entry;
    }
    try {
        entry.copy.emplace(process_image(path, rules.contents_width, rules.contents_height,
                                         rules.auto_rotation, buffers));
    } catch (...) {
        entry.copyFailure = std::current_exception();
    }
    return entry;
}

PreparationPipeline::PreparationPipeline(QStringList paths, PreparationRules rules, int threads)
    : paths_(std::move(paths))
    , rules_(std::move(rules))
    , workers_(paths_.size(), threads, [this](qsizetype index, PreparationBuffers& buffers) {
        return prepareEntry(paths_.at(index), rules_, buffers);
    })
{
}

PreparedEntry PreparationPipeline::next()
{
    return workers_.take();
}
