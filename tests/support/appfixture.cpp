// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

AppTest::AppTest()
    : homeVariable_("HOME", QFile::encodeName(home.path()))
    , tempVariable_("TMPDIR", QFile::encodeName(tempFolder()))
{
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    QDir(home.path()).mkdir(QStringLiteral("tmp"));
    store.emplace(settingsFile());
}

AppTest::~AppTest()
{
    // The window goes while the home is still this process's.
    root.reset();
}

MosaroApplication& AppTest::start(const QStringList& arguments)
{
    root = std::make_unique<MainWindow>();
    frame = new MosaroApplication(*root, {dialogs, *store, programFolder, thumbnails}, arguments);
    root->routeEvents(frame);
    settle();
    return *frame;
}

void AppTest::settle()
{
    QElapsedTimer waited;
    waited.start();
    while (frame->busy() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    EXPECT_FALSE(frame->busy()) << "the window's additions did not end";
}

MosaroApplication& AppTest::restart(const QStringList& arguments)
{
    root.reset();
    return start(arguments);
}

QString AppTest::desktopPath(const QString& name) const
{
    return home.filePath(QStringLiteral("Desktop/") + name);
}

QStringList AppTest::tempFiles() const
{
    return QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden);
}

QStringList AppTest::takeMessages()
{
    QStringList messages;
    for (const ScriptedDialogs::Shown& box : dialogs.shown)
        messages.append(box.message);
    dialogs.shown.clear();
    return messages;
}
