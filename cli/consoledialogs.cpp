#include "consoledialogs.h"

#include "console.h"

ConsoleDialogs::ConsoleDialogs(Console& console, Answer clashAnswer)
    : console_(console)
    , clashAnswer_(clashAnswer)
{
}

void ConsoleDialogs::information(const QString&, const QString&) {}

void ConsoleDialogs::error(const QString&, const QString& message)
{
    console_.message(message);
}

Dialogs::Answer ConsoleDialogs::question(const QString&, const QString&)
{
    return clashAnswer_;
}

QString ConsoleDialogs::saveFileName(const QString&, const QString&, const QList<FileType>&,
                                     const QString&)
{
    return {};
}
