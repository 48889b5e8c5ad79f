// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While it lives, the signals that ask a program to stop (Ctrl+C's SIGINT, SIGTERM and, where the
// system has it, SIGHUP of a closed terminal) only ask the work to stop at its next step, so that
// it removes what it made and writes nothing; a second or third one does no more, since ending at
// once could leave a temporary file or half a document behind. A signal that the caller set to be
// ignored (nohup, a background job) stays ignored. One at a time.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    bool requested() const;
};
