// SPDX-License-Identifier: GPL-3.0-or-later
#include "droppoll.h"

#include "generationstate.h"
#include "guarded.h"
#include "listcommands.h"

#include <QTimer>

DropPoll::DropPoll(ListCommands& list, const GenerationState& generation)
    : list_(list)
    , generation_(generation)
{
}

void DropPoll::start()
{
    QTimer::singleShot(0, this, [this] { drop_check(); });
}

void DropPoll::dnd_drop(const QList<QUrl>& urls)
{
    dropped_.add(urls);
}

void DropPoll::drop_check()
{
    // The batch leaves the queue first: files dropped while it is added (a box runs a nested
    // event loop) wait for the next poll.
    const QStringList batch = generation_.running() ? QStringList() : dropped_.takeAll();
    if (!batch.isEmpty())
        runGuarded([&] { list_.dnd_notify(batch); });
    QTimer::singleShot(interval, this, [this] { drop_check(); });
}
