// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/droppoll.h"

#include "app/generation/generationstate.h"
#include "app/list/listadditions.h"

#include "core/failurereport.h"

#include <QTimer>

DropPoll::DropPoll(ListAdditions& additions, const GenerationState& generation)
    : additions_(additions)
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
    // The batch leaves the queue first: files dropped while it is added wait for the next poll.
    const QStringList batch = generation_.running() ? QStringList() : dropped_.takeAll();
    if (batch.isEmpty()) {
        scheduleNext();
        return;
    }
    additions_.add(
        batch,
        [this](const std::exception_ptr& failure) {
            // A batch that fails (a refresh that cannot be made) ends there, and the poll goes on.
            if (failure)
                logFailure("dropped files not all added", failure);
            scheduleNext();
        },
        ListAdditions::Paths::Dropped);
}

void DropPoll::scheduleNext()
{
    QTimer::singleShot(interval, this, [this] { drop_check(); });
}
