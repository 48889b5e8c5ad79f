// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class Interruption;

// What a run of mosaro-cli ends with.
enum class ExitCode {
    Written = 0,   // the document was saved; its path is on standard output
    Failed = 1,    // the generation failed or found no template; nothing was saved but, with
                   // --format both, a Word document written before its PDF failed
    Usage = 2,     // the command line, or a row or column count, was rejected
    Cancelled = 3, // the name clash was answered with cancel, or the run was interrupted
};

// Runs mosaro-cli on its arguments, the program's own name first. A stop that `interruption` was
// asked for, however early, ends the run as Cancelled with nothing written: the generation asks
// it before each picture.
ExitCode runCli(const QStringList& arguments, const Interruption& interruption);
