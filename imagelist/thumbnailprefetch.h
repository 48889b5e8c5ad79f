// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The preview's thumbnails, made ahead while a list file adds its images. The window refreshes
// its preview after every line it adds, and decoding a photo for its thumbnail is nearly all of
// that time; told which images are coming, this makes their thumbnails in list order on worker
// threads, a few ahead of the one taken last, so that the window only waits for them.
//
// Announcements nest as list files do: the innermost is the one served. A thumbnail asked for out
// of the announced order is made at once on the caller's thread, so the window sees exactly what
// previewThumbnail gives, failures included, in the order it asks.
class ThumbnailPrefetch {
public:
    explicit ThumbnailPrefetch(int threads);
    ~ThumbnailPrefetch();
    ThumbnailPrefetch(const ThumbnailPrefetch&) = delete;
    ThumbnailPrefetch& operator=(const ThumbnailPrefetch&) = delete;

    // The thumbnails of `paths` will be asked for in this order.
    void expect(QStringList paths);
    // Ends the innermost announcement; its thumbnails in work are finished and dropped.
    void stopExpecting();

    // What previewThumbnail(path) gives, made ahead when `path` is the next one expected.
    QImage thumbnail(const QString& path);

private:
    class Batch;

    const int threads_;
    std::vector<std::unique_ptr<Batch>> batches_; // innermost last
};
