// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "generation/generation.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

#include <map>

// What one run of mosaro-cli was asked to do.
struct CliOptions {
    // The control texts that the options set, over the stored values that the run starts from.
    std::map<SettingId, QString> settings;
    QString outputFolder; // absolute; empty for the desktop folder
    QString templateFile; // empty for the installed template
    ClashPolicy onClash = ClashPolicy::Rename;
    // The files the run writes, each path printed as it is saved: the Word document's first,
    // then the PDF's, then the workbook's.
    Outputs format = Output::Word;
    bool saveSettings = false;
    // The order of the list: as given, by shooting time or by file name, as the window's list
    // menu sorts it.
    enum class Sort { Given, Taken, Name };
    Sort sort = Sort::Given;
    // The table of remarks or field values to match to the list's photos; empty for none.
    QString remarksFile;
    // Where to write the table of the entries' values instead of a document; empty for none.
    QString exportFieldsFile;
    // Whether photos without a remark from the table take the description stored in them.
    bool remarksFromPhotos = false;
    // Whether the entries' fields are filled from the electronic blackboard stored in each photo.
    bool fieldsFromPhotos = false;
    bool verbose = false; // the program's log on standard error
    // Where a project's missing photos are looked for; empty to fail for them.
    QString relinkFolder;
    QStringList paths;
};

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    CliOptions options;
    QString text; // the help or version text, or the usage error
};

// Reads the arguments, the program's own name first. Checks the choices of the options that
// take one; rows and columns are left to the settings' field check.
CommandLine parseCommandLine(const QStringList& arguments);
