// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QDir>
#include <QStandardPaths>

// Gives an application test its own home folder and runs the window inside it. The constructor
// points HOME and TMPDIR below that folder before it sets up the settings store; start builds the
// window and the application on that store and the scripted dialogs, and the destructor takes the
// window down before the environment is put back. A test changes programFolder before start, which
// hands it to the application.
AppTest::AppTest()
    : savedHome_(qgetenv("HOME"))
    , savedTmp_(qgetenv("TMPDIR"))
{
    // The desktop folder and the temporary folder follow HOME and TMPDIR.
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    QDir(home.path()).mkdir(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("tmp"))));
    store.emplace(settingsFile());
}

AppTest::~AppTest()
{
    root.reset();
    qputenv("HOME", savedHome_);
    qputenv("TMPDIR", savedTmp_);
}

MosaroApplication& AppTest::start(const QStringList& arguments)
{
    root = std::make_unique<MainWindow>();
    frame = new MosaroApplication(*root, {dialogs, *store, programFolder}, arguments);
    root->routeEvents(frame);
    return *frame;
}

MosaroApplication& AppTest::restart(const QStringList& arguments)
{
    // start builds the new window before its assignment would destroy the old one, so the old one
    // must go first.
    root.reset();
    return start(arguments);
}

QString AppTest::makeImage(const QString& name, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = home.filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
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
    // Emptied so that the next call returns only boxes shown after this one.
    dialogs.shown.clear();
    return messages;
}
