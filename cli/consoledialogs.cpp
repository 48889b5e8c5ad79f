// SPDX-License-Identifier: GPL-3.0-or-later
#include "consoledialogs.h"

#include "console.h"

ConsoleDialogs::ConsoleDialogs(Console& console)
    : console_(console)
{
}

void ConsoleDialogs::information(const QString&, const QString&) {}

void ConsoleDialogs::error(const QString&, const QString& message)
{
    // Going through Console wipes a status line before the error is written; the title is dropped.
    console_.message(message);
}

Dialogs::Answer ConsoleDialogs::question(const QString&, const QString&)
{
    // Given at once, without waiting for input, so a run without a terminal cannot hang here.
    return Answer::Cancel;
}

QString ConsoleDialogs::saveFileName(const QString&, const QString&, const QList<FileType>&,
                                     const QString&)
{
    return {};
}
