// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// The files dropped on the window and waiting for the list's next poll. A drop brings addresses;
// only the files among them wait, folders and other addresses are left out.
class DropQueue {
public:
    // Keeps the files among `urls`, in their order, as paths with the system's separators.
    void add(const QList<QUrl>& urls);

    const QStringList& waiting() const { return waiting_; }

    // Takes every waiting path: files dropped from now on wait for the next take.
    QStringList takeAll();

private:
    QStringList waiting_;
};
