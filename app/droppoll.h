// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/dropqueue.h"

#include <QObject>

class GenerationState;
class ListCommands;

// The poll of dropped files: the files dropped on the window wait in a queue, and each poll adds
// those that wait to the list. The first poll runs once the event loop is idle, the next ones
// every `interval` milliseconds. While a generation runs, the files wait for the first poll
// after it.
class DropPoll : public QObject {
public:
    DropPoll(ListCommands& list, const GenerationState& generation);

    static constexpr int interval = 600;

    void start();
    // Keeps the files among `urls` for the next poll.
    void dnd_drop(const QList<QUrl>& urls);
    // The poll: adds the waiting files to the list and sets the next poll.
    void drop_check();

    const QStringList& waiting() const { return dropped_.waiting(); }

private:
    ListCommands& list_;
    const GenerationState& generation_;
    DropQueue dropped_;
};
