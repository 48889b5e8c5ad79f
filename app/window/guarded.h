// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/failurereport.h"

#include <exception>
#include <functional>
#include <utility>

// Qt is not exception-safe: a failure must never leave an event handler and cross the event
// loop. Every handler runs through guarded(), which absorbs the failure the way the program
// promises: the rest of the handler is skipped, nothing is shown to the user, the window goes on.
// The reason still goes to the program's log, through the log half of the one failure report.
template <typename Handler> void runGuarded(Handler&& handler) noexcept
{
    try {
        std::invoke(std::forward<Handler>(handler));
    } catch (...) {
        logFailure("handler stopped");
    }
}

// A slot for Qt's connect() that runs `method` on `object` guarded; the signal's arguments are
// not needed by any handler here.
template <typename Object, typename Method> auto guarded(Object* object, Method method)
{
    return [object, method]() noexcept { runGuarded([&] { std::invoke(method, object); }); };
}
