// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/dropqueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, removed with its contents at teardown, so both tests
// can reuse the same file names.
class ADropQueue : public testing::Test {
protected:
    QString file(const QString& name) const
    {
        // Opening for writing is what creates the file. It stays empty and is closed on return.
        QFile created(dir_.filePath(name));
        EXPECT_TRUE(created.open(QIODevice::WriteOnly));
        return QDir::toNativeSeparators(created.fileName());
    }
    QString folder(const QString& name) const
    {
        EXPECT_TRUE(QDir(dir_.path()).mkdir(name));
        return dir_.filePath(name);
    }
    QString missing(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

TEST_F(ADropQueue, keepsTheLocalPathsInTheirOrderAndFindsTheFilesAmongThemWhenAsked)
{
    const QString b = file(QStringLiteral("b.png"));
    // A folder named like a picture, so that the name alone cannot tell it from a file.
    const QString f = QDir::toNativeSeparators(folder(QStringLiteral("f.png")));
    const QString gone = QDir::toNativeSeparators(missing(QStringLiteral("gone.png")));
    const QString a = file(QStringLiteral("写真 a.jpg"));
    DropQueue queue;
    queue.add({QUrl::fromLocalFile(b), QUrl::fromLocalFile(f),
               QUrl(QStringLiteral("https://example.org/c.png")), QUrl::fromLocalFile(gone),
               QUrl::fromLocalFile(a)});
    // Only the web address is left out on adding. The folder and the missing file keep their
    // places until filesAmong filters them, which leaves b and a.
    EXPECT_EQ(queue.waiting(), QStringList({b, f, gone, a}));
    EXPECT_EQ(filesAmong(queue.waiting()), QStringList({b, a}));
}

TEST_F(ADropQueue, letsFilesDroppedAfterATakeWaitForTheNextOne)
{
    const QString a = file(QStringLiteral("a.png"));
    const QString b = file(QStringLiteral("b.png"));
    DropQueue queue;
    queue.add({QUrl::fromLocalFile(a)});
    // The same file dropped twice is expected back twice.
    queue.add({QUrl::fromLocalFile(a)});
    EXPECT_EQ(queue.takeAll(), QStringList({a, a}));
    EXPECT_TRUE(queue.waiting().isEmpty());

    queue.add({QUrl::fromLocalFile(b)});
    EXPECT_EQ(queue.takeAll(), QStringList{b});
    EXPECT_TRUE(queue.takeAll().isEmpty());
}

} // namespace
