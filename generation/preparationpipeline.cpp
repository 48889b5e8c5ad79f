// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation/preparationpipeline.h"

#include <utility>

PreparedEntry prepareEntry(const QString& path, const PreparationRules& rules,
                           PreparationBuffers& buffers)
{
    PreparedEntry entry;
    try {
        entry.copy.emplace(process_image(path, rules.contents_width, rules.contents_height,
                                         rules.quarterTurns, buffers));
    } catch (...) {
        entry.failure = std::current_exception();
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

PreparedImage PreparationPipeline::next()
{
    PreparedEntry entry = workers_.take();
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    return std::move(*entry.copy);
}
