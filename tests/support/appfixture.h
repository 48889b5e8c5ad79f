// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "app/guarded.h"
#include "app/mainwindow.h"
#include "app/mosaroapplication.h"
#include "settings/settingsstore.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A real window over a private home: its own settings file, desktop and temporary folder, so
// that no test touches the user's.
class AppTest : public testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    // Builds the window as the program does at start, with `arguments` on its command line.
    MosaroApplication& start(const QStringList& arguments = {});
    // Closes the window and builds it anew over the same home, as the next run of the program.
    MosaroApplication& restart(const QStringList& arguments = {});

    // Writes a small image file in the home folder and returns its path.
    QString makeImage(const QString& name, QSize size = {40, 30}, QColor color = Qt::red);

    QString homePath(const QString& name) const { return home.filePath(name); }
    QString desktopPath(const QString& name) const;
    QString settingsFile() const { return home.filePath(QStringLiteral("settings.ini")); }
    QString tempFolder() const { return home.filePath(QStringLiteral("tmp")); }
    // The files left in the temporary folder.
    QStringList tempFiles() const;
    // Messages of the boxes shown so far, and forgets them.
    QStringList takeMessages();

    // Where the window looks for its template; the build's staging folder holds the real one.
    QString programFolder = QStringLiteral(MOSARO_STAGE_DIR);

    QTemporaryDir home;
    ScriptedDialogs dialogs;
    std::optional<SettingsStore> store;
    std::unique_ptr<MainWindow> root;
    MosaroApplication* frame = nullptr;

private:
    // The desktop folder and the temporary folder follow HOME and TMPDIR.
    const ScopedEnvironment homeVariable_;
    const ScopedEnvironment tempVariable_;
};
