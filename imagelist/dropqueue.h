// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// The paths dropped on the window and waiting for the list's next poll. A drop brings addresses;
// those that name no local path are left out at once, but whether a path is a file is asked only
// when the batch is worked out (filesAmong), off the window's thread: a drop of thousands would
// otherwise hold the window for as many looks at the disk.
class DropQueue {
public:
    // Keeps the local paths among `urls`, in their order, with the system's separators.
    void add(const QList<QUrl>& urls);

    const QStringList& waiting() const { return waiting_; }

    // Takes every waiting path: paths dropped from now on wait for the next take.
    QStringList takeAll();

private:
    QStringList waiting_;
};

// The files among dropped paths, in their order: folders and paths that are gone are left out.
QStringList filesAmong(const QStringList& dropped);
