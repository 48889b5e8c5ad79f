// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/dropqueue.h"

#include <QObject>

class GenerationState;
class ListAdditions;

// The poll of dropped files: the paths dropped on the window wait in a queue, and each poll adds
// the files among those that wait to the list as one addition. The first poll runs once the event
// loop is idle, the next ones `interval` milliseconds after the end of the one before, the end of
// its addition included. While a generation runs, the files wait for the first poll after it.
class DropPoll : public QObject {
public:
    DropPoll(ListAdditions& additions, const GenerationState& generation);

    static constexpr int interval = 600;

    void start();
    // Keeps the local paths among `urls` for the next poll.
    void dnd_drop(const QList<QUrl>& urls);
    // The poll: hands the waiting paths to the list's additions and sets the next poll for
    // when they are in the list.
    void drop_check();

    const QStringList& waiting() const { return dropped_.waiting(); }

private:
    void scheduleNext();

    ListAdditions& additions_;
    const GenerationState& generation_;
    DropQueue dropped_;
};
