// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

// How a row's thumbnail is made from a listed photo: upright at `turn` more quarter turns
// clockwise, fitted within `side` x `side` pixels. Called on worker threads, several at once;
// throws for a photo that cannot be read.
using RowThumbnailMaker = std::function<QImage(const QString& path, int turn, int side)>;

// One row's thumbnail: of the photo at `path` turned `turn` quarter turns, `side` pixels square.
struct RowThumbnailRequest {
    QString path;
    int turn = 0;
    int side = 0;
};

// The thumbnails of the list's rows, made on worker threads and kept in memory up to a bound
// whatever the length of the list, the least recently shown going first. Only the rows that the
// view wants now are made, nearest first, two at a time; a row wanted before that has not begun
// by the next wish is never made. A thumbnail is kept for the file as it was when it was asked
// for (its size and modification time) and the turn: a turned or replaced photo is made anew.
// A photo that cannot be read is kept as having none, after one line in the log.
//
// The workers run below the priority of the window's thread and of the selected entry's preview,
// where the system has thread priorities.
class RowThumbnails : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MEMORY_BOUND = qint64(64) * 1024 * 1024;

    // A request of the file as it was then: its size and modification time, none when missing.
    struct Key {
        QString path;
        std::int64_t size = -1;
        std::int64_t modified = -1;
        int turn = 0;
        int side = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    explicit RowThumbnails(RowThumbnailMaker make, qint64 memoryBound = MEMORY_BOUND,
                           QObject* parent = nullptr);
    ~RowThumbnails() override;

    // What is kept for `request` of the photo as it is on disk now: its thumbnail, or a null
    // picture when it could not be made; nothing when it is not made (yet).
    std::optional<QImage> find(const RowThumbnailRequest& request) const;
    // The thumbnails wanted now, nearest first; those not kept are made in this order.
    void want(const QList<RowThumbnailRequest>& requests);
    // Whether a thumbnail is being made or waits to be.
    bool busy() const { return !inWork_.isEmpty() || !waiting_.isEmpty(); }
    // The memory the kept thumbnails take, in bytes.
    qint64 keptBytes() const { return kept_.totalCost(); }

signals:
    // A thumbnail was made, or found impossible to make.
    void made();

private:
    void startNext();
    void finished(const Key& key, const QImage& picture, const std::exception_ptr& failure);

    const RowThumbnailMaker make_;
    QCache<Key, QImage> kept_; // a null picture for a photo that cannot be read
    QList<Key> waiting_;       // nearest first
    QSet<Key> inWork_;
    QThreadPool pool_; // last: its tasks finish before anything they report to goes
};

size_t qHash(const RowThumbnails::Key& key, size_t seed = 0) noexcept;
