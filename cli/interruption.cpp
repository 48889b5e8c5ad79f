/*
 * Catches SIGINT and SIGTERM with a handler that only sets a flag for requested() to read, and
 * puts the previous handlers back on destruction.
 */
#include "interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t interrupted = 0;

using Handler = void (*)(int);
Handler previousInt = SIG_DFL;
Handler previousTerm = SIG_DFL;

extern "C" void onSignal(int signal)
{
    interrupted = 1;
    // The default action returns for this signal, so its next arrival ends the program.
    std::signal(signal, SIG_DFL);
}

} // namespace

Interruption::Interruption()
{
    interrupted = 0;
    previousInt = std::signal(SIGINT, onSignal);
    previousTerm = std::signal(SIGTERM, onSignal);
}

Interruption::~Interruption()
{
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
}

bool Interruption::requested() const
{
    return interrupted != 0;
}
