// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "privatehome.h"
#include "scopedenvironment.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real mosaro-cli over a private home: its own configuration folder (so the user's
// settings are never read or written), temporary folder and output folder, and no display.
class CliTest : public PrivateHomeTest {
protected:
    CliTest();

    // Runs mosaro-cli in the home folder with `--output-dir` set to the output folder first.
    CliResult run(const QStringList& arguments) const;
    // Starts that run without waiting for it. A shell starts it with `ignoredSignals` (names as
    // the shell's trap takes them) set to be ignored, as nohup and background jobs do.
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    const QStringList& ignoredSignals = {}) const;
    // Waits for a started run and gives its results.
    CliResult finish(QProcess& process) const;

    QString outPath(const QString& name) const;
    QString settingsFile() const;
    QStringList outFiles() const;
    QStringList tempFiles() const;
};

// The window over the same private home as mosaro-cli, as a person uses both: for the test's life
// this process's HOME, XDG_CONFIG_HOME and TMPDIR are the home's, and the home has a desktop, so
// that the window and the command line read and write the same settings file and folders.
class WindowAndCliTest : public CliTest {
protected:
    WindowAndCliTest();

private:
    const ScopedEnvironment homeVariable_;
    const ScopedEnvironment configVariable_;
    const ScopedEnvironment tempVariable_;
};

// The whole of a file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);
