// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "generation/generation.h"

#include <QElapsedTimer>

class Console;
class Interruption;

// The progress of one generation on the console's status line: how many images are placed,
// the time so far and the time left, and the image being placed. Stops the generation when
// the run is interrupted.
class ConsoleProgress : public GenerationProgress {
public:
    ConsoleProgress(Console& console, const Interruption& interruption);

    bool placing(qsizetype index, qsizetype total, const QString& path) override;
    bool saving() override;

private:
    Console& console_;
    const Interruption& interruption_;
    QElapsedTimer elapsed_;
};

// "12/300  0:42 elapsed  9:58 left  /photos/IMG_0013.jpg": `done` images placed in
// `elapsedMs`, the time left estimated from their pace; the path cut in its middle so that the
// line takes at most `columns`.
QString progressLine(qsizetype done, qsizetype total, qint64 elapsedMs, const QString& path,
                     int columns);
