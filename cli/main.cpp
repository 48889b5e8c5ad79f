// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"
#include "platform/interruption.h"
#include "run.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

// No window and no display: the Word document and the workbook need Qt's core and its image
// codecs only; the PDF's fonts need Qt's GUI layer, which then runs on the offscreen platform
// unless another is asked for.
int main(int argc, char* argv[])
{
    // First of all: a stop asked for while Qt starts or the list is read still ends the run as
    // interrupted, with its own exit status, rather than by the signal.
    const Interruption interruption;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    std::unique_ptr<QCoreApplication> app;
    if (!parseCommandLine(arguments).options.format.testFlag(Output::Pdf)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return static_cast<int>(runCli(QCoreApplication::arguments(), interruption));
}
