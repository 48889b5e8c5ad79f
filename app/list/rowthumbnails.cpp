// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/rowthumbnails.h"

#include "app/window/guarded.h"

#include "core/failurereport.h"
#include "platform/platform.h"

#include <QHashFunctions>
#include <QThread>

#include <utility>

namespace {

// Two rows in work at once keep a two-core machine busy without starving the window's thread.
constexpr int workers = 2;

// Looks at the disk on each call, so a file replaced since gets a different key and its old
// picture is no longer found. A missing file keeps -1 for size and time and still has a usable
// key.
RowThumbnails::Key keyOf(const RowThumbnailRequest& request)
{
    RowThumbnails::Key key{request.path, -1, -1, request.turn, request.side};
    if (const std::optional<platform::FileStamp> stamp = platform::fileStamp(request.path)) {
        key.size = stamp->size;
        key.modified = stamp->modified;
    }
    return key;
}

// What a kept thumbnail costs: its pixels, and its key and bookkeeping beside them.
qsizetype costOf(const RowThumbnails::Key& key, const QImage& picture)
{
    // A fixed allowance per entry, so that even a null picture costs something. A 64 x 64 picture
    // at 4 bytes a pixel with a path of 40 characters costs 16384 + 80 + 128 = 16592.
    constexpr qsizetype bookkeeping = 128;
    return picture.sizeInBytes() + key.path.size() * qsizetype(sizeof(QChar)) + bookkeeping;
}

} // namespace

size_t qHash(const RowThumbnails::Key& key, size_t seed) noexcept
{
    // Covers the same fields as operator==, so equal keys hash alike.
    return qHashMulti(seed, key.path, key.size, key.modified, key.turn, key.side);
}

RowThumbnails::RowThumbnails(RowThumbnailMaker make, qint64 memoryBound, QObject* parent)
    : QObject(parent)
    , make_(std::move(make))
    , kept_(memoryBound)
{
    pool_.setMaxThreadCount(workers);
    pool_.setThreadPriority(QThread::LowPriority);
}

RowThumbnails::~RowThumbnails()
{
    waiting_.clear();
    // Rows not begun are dropped above; those in work, two at most, are waited for.
    pool_.waitForDone();
}

std::optional<QImage> RowThumbnails::find(const RowThumbnailRequest& request) const
{
    // The cache owns the picture, so a copy is handed out. Looking it up also marks it as recently
    // used, which delays its eviction.
    if (const QImage* picture = kept_.object(keyOf(request)))
        return *picture;
    return std::nullopt;
}

void RowThumbnails::want(const QList<RowThumbnailRequest>& requests)
{
    // Each wish replaces the one before, but rows already in work carry on and are not queued
    // again. A key given twice is queued once.
    waiting_.clear();
    for (const RowThumbnailRequest& request : requests) {
        const Key key = keyOf(request);
        if (!kept_.contains(key) && !inWork_.contains(key) && !waiting_.contains(key))
            waiting_.append(key);
    }
    startNext();
}

void RowThumbnails::startNext()
{
    while (inWork_.size() < workers && !waiting_.isEmpty()) {
        const Key key = waiting_.takeFirst();
        inWork_.insert(key);
        pool_.start([this, make = make_, key] {
            QImage picture;
            std::exception_ptr failure;
            try {
                picture = make(key.path, key.turn, key.side);
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(
                this,
                [this, key, picture = std::move(picture), failure] {
                    runGuarded([&] { finished(key, picture, failure); });
                },
                Qt::QueuedConnection);
        });
    }
}

void RowThumbnails::finished(const Key& key, const QImage& picture,
                             const std::exception_ptr& failure)
{
    inWork_.remove(key);
    if (failure)
        logFailure("list thumbnail not made", failure);
    // A failure is kept as a null picture, so want() does not try the photo again while that entry
    // stays and its file is unchanged.
    const QImage kept = failure ? QImage() : picture;
    // The cache takes ownership and may delete the picture at once if its cost exceeds the bound,
    // so the pointer is not used afterwards.
    kept_.insert(key, new QImage(kept), costOf(key, kept));
    emit made();
    startNext();
}
