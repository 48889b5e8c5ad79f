#include "docgen/preparationpipeline.h"

#include "docgen/imagetime.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

PreparedEntry prepareEntry(const QString& path, const PreparationRules& rules,
                           PreparationBuffers& buffers)
{
    PreparedEntry entry;
    try {
        entry.time = imageTime(rules.datetime_type, path);
    } catch (...) {
        entry.timeFailure = std::current_exception();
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
    , window_(qsizetype(std::max(threads, 1)) + 2)
    , slots_(std::size_t(window_))
{
    if (threads <= 1)
        return;
    const qsizetype count = std::min(qsizetype(threads), paths_.size());
    workers_.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

PreparationPipeline::~PreparationPipeline()
{
    for (std::jthread& worker : workers_)
        worker.request_stop();
    workers_.clear();
}

std::optional<PreparedEntry>& PreparationPipeline::slotOf(qsizetype index)
{
    return slots_[std::size_t(index % window_)];
}

PreparedEntry PreparationPipeline::next()
{
    if (taken_ >= paths_.size())
        throw std::logic_error("every prepared image has been taken");
    if (workers_.empty())
        return prepareEntry(paths_.at(taken_++), rules_, ownBuffers_);

    std::unique_lock lock(mutex_);
    std::optional<PreparedEntry>& slot = slotOf(taken_);
    changed_.wait(lock, [&] { return slot.has_value(); });
    PreparedEntry entry = std::move(*slot);
    slot.reset();
    ++taken_;
    changed_.notify_all();
    return entry;
}

// Claims the images in list order, never more than the window ahead of the owner, and files
// each result in its slot. An image in work is finished even when a stop is asked for: its copy
// then goes with the pipeline.
void PreparationPipeline::work(std::stop_token stop)
{
    PreparationBuffers buffers;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, stop,
                      [&] { return claimed_ == paths_.size() || claimed_ < taken_ + window_; });
        if (stop.stop_requested() || claimed_ == paths_.size())
            return;
        const qsizetype index = claimed_++;
        lock.unlock();
        PreparedEntry entry = prepareEntry(paths_.at(index), rules_, buffers);
        lock.lock();
        slotOf(index).emplace(std::move(entry));
        changed_.notify_all();
    }
}
