#pragma once

#include "core/dialogs.h"

class Console;

// The boxes of the generation without a window: an error is a line on standard error, the
// success box says nothing (standard output carries the path alone), and the name-clash
// question gets the answer chosen on the command line.
class ConsoleDialogs : public Dialogs {
public:
    ConsoleDialogs(Console& console, Answer clashAnswer);

    void information(const QString& title, const QString& message) override;
    void error(const QString& title, const QString& message) override;
    Answer question(const QString& title, const QString& message) override;
    // Nothing on the command line saves a list, so no one asks for a file name.
    QString saveFileName(const QString& title, const QString& initialFolder,
                         const QList<FileType>& types, const QString& defaultSuffix) override;

private:
    Console& console_;
    Answer clashAnswer_;
};
