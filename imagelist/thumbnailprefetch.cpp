// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/thumbnailprefetch.h"

#include "photo/imagepreparation.h"
#include "core/orderedworkers.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

// The thumbnails of one announced list, made in its order.
class ThumbnailPrefetch::Batch {
public:
    Batch(QStringList paths, int threads)
        : paths_(std::move(paths))
        , thumbnails_(paths_.size(), threads,
                      [this](qsizetype index, std::monostate&) { return make(paths_.at(index)); })
    {
    }

    // The thumbnail of `path` when it is the next one expected, waiting while it is in work.
    std::optional<QImage> take(const QString& path)
    {
        // Only the next announced place can be served. After a is taken from the list a, b, a
        // request for c returns nothing and leaves b next, so one stray request does not put the
        // batch out of step.
        const qsizetype next = thumbnails_.taken();
        if (next == paths_.size() || paths_.at(next) != path)
            return std::nullopt;
        Made made = thumbnails_.take();
        if (made.failure)
            std::rethrow_exception(made.failure);
        return std::move(made.thumbnail);
    }

private:
    struct Made {
        QImage thumbnail;
        std::exception_ptr failure;
    };

    static Made make(const QString& path)
    {
        // A failure on a worker is kept as a value, so that take can rethrow it on the thread that
        // asks for this picture.
        try {
            return {previewThumbnail(path), nullptr};
        } catch (...) {
            return {QImage(), std::current_exception()};
        }
    }

    // Declared before thumbnails_, whose construction needs its size and whose work reads its
    // paths; members are destroyed in reverse, so the paths outlast the workers.
    const QStringList paths_;
    OrderedWorkers<Made> thumbnails_;
};

ThumbnailPrefetch::ThumbnailPrefetch(int threads)
    : threads_(std::max(threads, 1))
{
}

// Defaulted here because destroying the batches needs the complete Batch, which the header only
// declares.
ThumbnailPrefetch::~ThumbnailPrefetch() = default;

void ThumbnailPrefetch::expect(QStringList paths)
{
    batches_.push_back(std::make_unique<Batch>(std::move(paths), threads_));
}

void ThumbnailPrefetch::stopExpecting()
{
    // A call without an open announcement does nothing.
    if (!batches_.empty())
        batches_.pop_back();
}

QImage ThumbnailPrefetch::thumbnail(const QString& path)
{
    // Outer batches are not asked, so they keep their places until the inner one ends.
    if (!batches_.empty()) {
        if (std::optional<QImage> made = batches_.back()->take(path))
            return std::move(*made);
    }
    return previewThumbnail(path);
}
