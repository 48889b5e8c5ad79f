#include "docgen/thumbnailprefetch.h"

#include "docgen/imagepreparation.h"

#include <algorithm>
#include <utility>

// The thumbnails of one announced list, each made by the first worker free, at most `window_`
// ahead of the one taken last, and filed in a slot at its index modulo the window.
class ThumbnailPrefetch::Batch {
public:
    Batch(QStringList paths, int threads)
        : paths_(std::move(paths))
        , window_(qsizetype(threads) + 2)
        , slots_(std::size_t(window_))
    {
        const qsizetype count = std::min(qsizetype(threads), paths_.size());
        workers_.reserve(std::size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }

    ~Batch()
    {
        for (std::jthread& worker : workers_)
            worker.request_stop();
        workers_.clear();
    }

    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The thumbnail of `path` when it is the next one expected, waiting while it is in work.
    std::optional<QImage> take(const QString& path)
    {
        std::unique_lock lock(mutex_);
        if (taken_ == paths_.size() || paths_.at(taken_) != path)
            return std::nullopt;
        std::optional<Made>& slot = slotOf(taken_);
        changed_.wait(lock, [&] { return slot.has_value(); });
        const Made made = std::move(*slot);
        slot.reset();
        ++taken_;
        changed_.notify_all();
        lock.unlock();
        if (made.failure)
            std::rethrow_exception(made.failure);
        return made.thumbnail;
    }

private:
    struct Made {
        QImage thumbnail;
        std::exception_ptr failure;
    };

    std::optional<Made>& slotOf(qsizetype index) { return slots_[std::size_t(index % window_)]; }

    void work(std::stop_token stop)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, stop,
                          [&] { return claimed_ == paths_.size() || claimed_ < taken_ + window_; });
            if (stop.stop_requested() || claimed_ == paths_.size())
                return;
            const qsizetype index = claimed_++;
            lock.unlock();
            Made made;
            try {
                made.thumbnail = previewThumbnail(paths_.at(index));
            } catch (...) {
                made.failure = std::current_exception();
            }
            lock.lock();
            slotOf(index).emplace(std::move(made));
            changed_.notify_all();
        }
    }

    const QStringList paths_;
    const qsizetype window_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::optional<Made>> slots_;
    qsizetype claimed_ = 0;
    qsizetype taken_ = 0;
    // Last, so that the workers are stopped and joined before anything they use goes.
    std::vector<std::jthread> workers_;
};

ThumbnailPrefetch::ThumbnailPrefetch(int threads)
    : threads_(std::max(threads, 1))
{
}

ThumbnailPrefetch::~ThumbnailPrefetch() = default;

void ThumbnailPrefetch::expect(QStringList paths)
{
    batches_.push_back(std::make_unique<Batch>(std::move(paths), threads_));
}

void ThumbnailPrefetch::stopExpecting()
{
    if (!batches_.empty())
        batches_.pop_back();
}

QImage ThumbnailPrefetch::thumbnail(const QString& path)
{
    if (!batches_.empty()) {
        if (std::optional<QImage> made = batches_.back()->take(path))
            return std::move(*made);
    }
    return previewThumbnail(path);
}
