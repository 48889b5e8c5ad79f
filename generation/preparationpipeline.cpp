// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation/preparationpipeline.h"

#include <stdexcept>
#include <utility>

namespace {

// Checked before any worker starts, so that no worker looks past the turns.
std::vector<int> oneTurnPerImage(std::vector<int> clockwiseTurns, qsizetype images)
{
    // For three images, three turns or none pass, and two throw.
    if (!clockwiseTurns.empty() && qsizetype(clockwiseTurns.size()) != images)
        throw std::invalid_argument("one turn per listed image, or none");
    return clockwiseTurns;
}

} // namespace

// Catches everything, so that a failure travels from the worker to the taker as data; exactly one
// of copy and failure is set on return.
PreparedEntry prepareEntry(const QString& path, int clockwiseTurns, const PreparationRules& rules,
                           PreparationBuffers& buffers)
{
    PreparedEntry entry;
    try {
        entry.copy.emplace(process_image(path, rules.contents_width, rules.contents_height,
                                         rules.quarterTurns, buffers, clockwiseTurns));
    } catch (...) {
        entry.failure = std::current_exception();
    }
    return entry;
}

// Members are initialised in declaration order: paths_ is filled before its size is checked
// against the turns, and workers_ comes last because its function reads the other three. It is
// also destroyed first, while they still exist.
PreparationPipeline::PreparationPipeline(QStringList paths, std::vector<int> clockwiseTurns,
                                         PreparationRules rules, int threads)
    : paths_(std::move(paths))
    , clockwiseTurns_(oneTurnPerImage(std::move(clockwiseTurns), paths_.size()))
    , rules_(std::move(rules))
    , workers_(paths_.size(), threads, [this](qsizetype index, PreparationBuffers& buffers) {
        const int turns = clockwiseTurns_.empty() ? 0 : clockwiseTurns_.at(std::size_t(index));
        return prepareEntry(paths_.at(index), turns, rules_, buffers);
    })
{
}

PreparedImage PreparationPipeline::next()
{
    PreparedEntry entry = workers_.take();
    // Checked before the copy is dereferenced, as a failed entry holds none.
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    return std::move(*entry.copy);
}
