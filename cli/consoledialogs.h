// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

class Console;

// The boxes of the generation without a window: an error is a line on standard error, the
// success box says nothing (standard output carries the path alone), and no question is asked:
// the command line answers a name clash with its clash policy before any box would.
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(Console& console);

    void information(const QString& title, const QString& message) override;
    void error(const QString& title, const QString& message) override;
    // Cancel: nothing on the command line can answer a question.
    Answer question(const QString& title, const QString& message) override;
    // Nothing on the command line saves a list, so no one asks for a file name.
    QString saveFileName(const QString& title, const QString& initialFolder,
                         const QList<FileType>& types, const QString& defaultSuffix) override;

private:
    Console& console_;
};
