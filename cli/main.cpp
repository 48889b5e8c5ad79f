#include "run.h"

#include "platform/platform.h"

#include <QCoreApplication>

// No window and no display: the generation needs Qt's core and its image codecs only.
int main(int argc, char* argv[])
{
    platform::tuneAllocatorForLargeImages();
    QCoreApplication app(argc, argv);
    return static_cast<int>(runCli(QCoreApplication::arguments()));
}
