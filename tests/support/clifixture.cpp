// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"

#include <QDir>
#include <QFile>

namespace {

// Runs the command line program as a child process over a private home and collects its exit code,
// its output and the files it leaves. The constructor makes the folders named here, start() points
// the child's environment and arguments at them, and finish() waits and gathers the result. The
// window variant changes this process's own environment as well, so both programs meet in the same
// folders.
const QString OUT = QStringLiteral("out");
const QString TMP = QStringLiteral("tmp");
const QString CONFIG = QStringLiteral("config");

} // namespace

CliTest::CliTest()
{
    for (const QString& folder : {OUT, TMP, CONFIG})
        QDir(home.path()).mkdir(folder);
}

CliResult CliTest::run(const QStringList& arguments) const
{
    // The temporary pointer lives to the end of the full expression, so the process outlasts
    // finish().
    return finish(*start(arguments));
}

std::unique_ptr<QProcess> CliTest::start(const QStringList& arguments,
                                         const QStringList& ignoredSignals) const
{
    // A copy: the changes below reach the child and leave this process as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homePath(CONFIG));
    environment.insert(QStringLiteral("TMPDIR"), homePath(TMP));
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(display));

    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(home.path());
    const QStringList cliArguments =
        QStringList{QStringLiteral("--output-dir"), homePath(OUT)} + arguments;
    if (ignoredSignals.isEmpty()) {
        process->start(QStringLiteral(MOSARO_CLI), cliArguments);
    } else {
        // With HUP and INT the script begins `trap '' HUP INT`. Ignored signals stay ignored
        // across exec, and exec puts the program in the shell's place, so the process id held here
        // is the program's own. The program's path arrives as `$0` and its arguments as `$@`,
        // which needs no further quoting.
        const QString script =
            QStringLiteral("trap '' %1; exec \"$0\" \"$@\"").arg(ignoredSignals.join(u' '));
        process->start(QStringLiteral("/bin/sh"),
                       QStringList{QStringLiteral("-c"), script, QStringLiteral(MOSARO_CLI)} +
                           cliArguments);
    }
    EXPECT_TRUE(process->waitForStarted()) << process->errorString().toStdString();
    return process;
}

CliResult CliTest::finish(QProcess& process) const
{
    // A guard against a hung run, not a timing: the runs here take well under a second.
    if (!process.waitForFinished(120'000)) {
        // After the kill a second wait collects the ended process. The caller gets the default
        // result, with exit code -1.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "mosaro-cli did not finish";
        return {};
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString CliTest::outPath(const QString& name) const
{
    return homePath(OUT) + u'/' + name;
}

QString CliTest::settingsFile() const
{
    return homePath(CONFIG + QStringLiteral("/Brenwick/Mosaro.ini"));
}

QStringList CliTest::outFiles() const
{
    return QDir(homePath(OUT)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Folders count here too, unlike in outFiles().
QStringList CliTest::tempFiles() const
{
    return QDir(homePath(TMP)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The base constructor has already made the configuration and temporary folders when the variables
// are pointed at them.
WindowAndCliTest::WindowAndCliTest()
    : homeVariable_("HOME", QFile::encodeName(home.path()))
    , configVariable_("XDG_CONFIG_HOME", QFile::encodeName(homePath(CONFIG)))
    , tempVariable_("TMPDIR", QFile::encodeName(homePath(TMP)))
{
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
