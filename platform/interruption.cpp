// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruption.h"

#include <array>
#include <csignal>

namespace {

// Turns stop signals into a flag that the program polls through requested(). The constructor
// clears the flag and installs the handler; the destructor puts back the dispositions saved
// before. Flag and dispositions belong to the whole process, so two Interruptions must not
// overlap: the second would save this handler as the previous one.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onSignal(int)
{
    interrupted = 1;
}

#ifdef _WIN32
constexpr std::array stopSignals = {SIGINT, SIGTERM};
using Disposition = void (*)(int);
std::array<Disposition, stopSignals.size()> previous{};

void route()
{
    for (std::size_t i = 0; i < stopSignals.size(); ++i) {
        // Installing is what reveals the old disposition, so an ignored signal is set back
        // afterwards.
        previous[i] = std::signal(stopSignals[i], onSignal);
        if (previous[i] == SIG_IGN)
            std::signal(stopSignals[i], SIG_IGN);
    }
}

void restore()
{
    for (std::size_t i = 0; i < stopSignals.size(); ++i)
        std::signal(stopSignals[i], previous[i]);
}
#else
constexpr std::array stopSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, stopSignals.size()> previous{};
std::array<bool, stopSignals.size()> routed{};

void route()
{
    for (std::size_t i = 0; i < stopSignals.size(); ++i) {
        // Asked before anything changes, so that an ignored signal is never let through, not
        // even for a moment.
        routed[i] = false;
        if (sigaction(stopSignals[i], nullptr, &previous[i]) != 0 ||
            previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls resume where they can instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        routed[i] = sigaction(stopSignals[i], &action, nullptr) == 0;
    }
}

void restore()
{
    for (std::size_t i = 0; i < stopSignals.size(); ++i) {
        if (routed[i])
            sigaction(stopSignals[i], &previous[i], nullptr);
    }
}
#endif

} // namespace

Interruption::Interruption()
{
    // Cleared before routing, so that a signal arriving right after is not lost.
    interrupted = 0;
    route();
}

Interruption::~Interruption()
{
    restore();
}

bool Interruption::requested() const
{
    return interrupted != 0;
}
