// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/recoveryfile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A process that has ended: its number names no running process.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    EXPECT_TRUE(process.waitForStarted());
    const qint64 id = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return id;
}

// The lock a window killed with SIGKILL leaves: its file, naming a process that is gone.
void leaveLockOfEndedProcess(const QString& path)
{
    QByteArray held;
    {
        QLockFile lock(path);
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        held = file.readAll();
        lock.unlock();
    }
    const qsizetype firstLine = held.indexOf('\n');
    held.replace(0, firstLine, QByteArray::number(endedProcess()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(held);
}

// Work left by a killed window is claimed, with its stale lock, by the next window; a place held
// by a running window is not.
TEST(RecoverySlot, claimsTheWorkOfAKilledWindowButNotOfARunningOne)
{
    const QTemporaryDir folder;
    const QString work = folder.filePath(QStringLiteral("recovery-1.mosaro"));
    QFile(work).open(QIODevice::WriteOnly);
    leaveLockOfEndedProcess(folder.filePath(QStringLiteral("recovery-1.lock")));

    const RecoverySlot next(folder.path());
    EXPECT_EQ(next.file(), work);
    EXPECT_TRUE(next.holdsLeftWork());

    const RecoverySlot second(folder.path());
    EXPECT_EQ(second.file(), folder.filePath(QStringLiteral("recovery-2.mosaro")));
    EXPECT_FALSE(second.holdsLeftWork());
}

// The work written whole reads back as it was, and a second write replaces it whole.
TEST(RecoveryWriter, writesTheLatestWorkWholeAndRemovesIt)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("recovery-1.mosaro"));
    RecoveredWork work;
    work.project.entries = {{folder.filePath(QStringLiteral("a.png")),
                             QStringLiteral("北側"),
                             3,
                             {{QStringLiteral("工種"), QStringLiteral("基礎工")}}}};
    work.project.settings[SettingId::Gyousuu] = QStringLiteral("4");
    work.project.selectedEntry = 0;
    work.projectFile = folder.filePath(QStringLiteral("report.mosaro"));
    work.unsaved = false;
    RecoveryWriter writer(path);
    for (int written = 1; written <= 2; ++written) {
        writer.write(work);
        while (writer.writesEnded() < written)
            std::this_thread::yield();
        EXPECT_EQ(readRecovery(path), work);
        work.project.entries.append(work.project.entries.constFirst());
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"recovery-1.mosaro"}));
    writer.remove();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
