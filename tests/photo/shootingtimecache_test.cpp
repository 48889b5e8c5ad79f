// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagetime.h"
#include "photo/shootingtimecache.h"
#include "photofixtures.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A cache whose reader says what each file holds and counts how often each is read.
class CountedReads : public testing::Test {
protected:
    // Replaces a file of the same name, since WriteOnly truncates. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Sets the time explicitly, so that the tests do not depend on how finely the file system
    // keeps it. ReadWrite leaves the content as it is, where WriteOnly would empty the file.
    static void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Takes the lock because the reader may be counting on another thread. A path that was not
    // read gives 0.
    int readsOf(const QString& path)
    {
        const std::scoped_lock lock(mutex_);
        return reads_.value(path);
    }

    // The reader uses mutex_ and reads_, which are declared after the cache and so constructed
    // later: it may run only once the fixture is complete. The 3 at the end is the capacity that
    // the tests below count on.
    ShootingTimeCache cache{[this](const QString& path) -> std::optional<QString> {
                                {
                                    // The lock covers the count alone, so files can be read side
                                    // by side. Counting comes before opening, so an attempt on a
                                    // missing file counts too.
                                    const std::scoped_lock lock(mutex_);
                                    ++reads_[path];
                                }
                                QFile file(path);
                                if (!file.open(QIODevice::ReadOnly))
                                    return std::nullopt;
                                return QString::fromUtf8(file.readAll());
                            },
                            3};

private:
    QTemporaryDir dir_;
    std::mutex mutex_;
    // Reads by path, guarded by mutex_.
    QHash<QString, int> reads_;
};

// Two questions and one read: the second answer has to come from the cache.
TEST_F(CountedReads, aFileIsReadOnceWhileItStaysTheSame)
{
    const QString path = writeFile(QStringLiteral("a.jpg"), "2020:01:01 10:00:00");
    EXPECT_EQ(cache.dateTimeOriginal(path), QStringLiteral("2020:01:01 10:00:00"));
    EXPECT_EQ(cache.dateTimeOriginal(path), QStringLiteral("2020:01:01 10:00:00"));
    EXPECT_EQ(readsOf(path), 1);
}

// Written again with a text of the same length, a file is told apart by its modification time
// alone; with another length, by its size alone.
TEST_F(CountedReads, aFileThatChangesIsReadAgain)
{
    const QString path = writeFile(QStringLiteral("a.jpg"), "2020:01:01 10:00:00");
    const QDateTime modified(QDate(2021, 3, 4), QTime(5, 6, 7));
    setModified(path, modified);
    EXPECT_EQ(cache.dateTimeOriginal(path), QStringLiteral("2020:01:01 10:00:00"));

    writeFile(QStringLiteral("a.jpg"), "2022:02:02 12:00:00");
    // Both texts have 19 characters, so only the second added here sets this version apart.
    setModified(path, modified.addSecs(1));
    EXPECT_EQ(cache.dateTimeOriginal(path), QStringLiteral("2022:02:02 12:00:00"));

    writeFile(QStringLiteral("a.jpg"), "2023:03:03 13:00:00 and more");
    // The same time as the version before, so only the longer text can give the change away.
    setModified(path, modified.addSecs(1));
    EXPECT_EQ(cache.dateTimeOriginal(path), QStringLiteral("2023:03:03 13:00:00 and more"));
    EXPECT_EQ(readsOf(path), 3);
}

// That a file could not be read is not kept: two questions make two reads, and the file is found
// as soon as it exists.
TEST_F(CountedReads, aMissingFileIsAskedForEveryTimeAndAppearsWhenWritten)
{
    // Written and removed again just to get its path.
    const QString path = writeFile(QStringLiteral("gone.jpg"), {});
    QFile::remove(path);
    EXPECT_EQ(cache.dateTimeOriginal(path), std::nullopt);
    EXPECT_EQ(cache.dateTimeOriginal(path), std::nullopt);
    EXPECT_EQ(readsOf(path), 2);

    writeFile(QStringLiteral("gone.jpg"), "2020:01:01 10:00:00");
    EXPECT_EQ(cache.dateTimeOriginal(path), QStringLiteral("2020:01:01 10:00:00"));
}

// Four files go through a cache of three, so keeping 4.jpg pushes out 1.jpg.
TEST_F(CountedReads, keepsAtMostItsCapacityForgettingTheFirstKept)
{
    QStringList paths;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        paths.append(writeFile(QString::fromLatin1(name), name));
    for (const QString& path : paths)
        cache.dateTimeOriginal(path);

    // The three later files are still kept, so asking again must leave their counts at 1.
    for (const QString& path : paths.mid(1))
        cache.dateTimeOriginal(path);
    EXPECT_EQ(readsOf(paths[0]), 1);
    EXPECT_EQ(readsOf(paths[1]), 1);
    EXPECT_EQ(readsOf(paths[3]), 1);
    // 1.jpg was forgotten, so this is its second read.
    cache.dateTimeOriginal(paths[0]);
    EXPECT_EQ(readsOf(paths[0]), 2);
}

// Four threads ask 200 times for each of three files, 2400 questions in all. Each file holds its
// own number, so an answer mixed up between paths is counted as wrong.
TEST_F(CountedReads, threadsAskingAtOnceEachGetTheirFilesText)
{
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        paths.append(writeFile(QStringLiteral("%1.jpg").arg(i), QByteArray::number(i)));
    std::atomic<int> wrong = 0;
    {
        // The threads join when this vector is destroyed at the end of the block, so the total is
        // compared after they have finished.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int round = 0; round < 200; ++round)
                    for (int i = 0; i < paths.size(); ++i)
                        if (cache.dateTimeOriginal(paths[i]) != QString::number(i))
                            ++wrong;
            });
    }
    EXPECT_EQ(wrong, 0);
}

// Through the image times: a photo given another shooting time is read again, and reading a list
// at once gives what reading each image gives.
class KeptTimes : public testing::Test {
protected:
    // Called again with the same name, it writes the photo anew at the same path.
    QString jpegTaken(const char* name, const char* taken) const
    {
        const QString path = dir_.filePath(QString::fromUtf8(name));
        photofixtures::writeJpegWithExif(path, {{"Exif.Photo.DateTimeOriginal", "Ascii", taken}});
        return path;
    }

    QString pathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir dir_;
};

TEST_F(KeptTimes, aPhotoGivenAnotherShootingTimeIsReadAgain)
{
    const QString path = jpegTaken("a.jpg", "2020:01:01 10:00:00");
    EXPECT_EQ(imageTime(TimeSource::Taken, path), QDateTime(QDate(2020, 1, 1), QTime(10, 0)));

    jpegTaken("a.jpg", "2021:02:02 11:00:00");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The two shooting times are equally long and the writes may be moments apart, so a time far
    // from now makes sure that the file counts as changed.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(imageTime(TimeSource::Taken, path), QDateTime(QDate(2021, 2, 2), QTime(11, 0)));
}

TEST_F(KeptTimes, readingEachTimeOfAListGivesWhatEachImageGives)
{
    QStringList paths;
    // The days run down from 28 to 01 and start again at 28 for i = 28, padded to two digits.
    // Neighbours differ, so a time put in its neighbour's place would show.
    for (int i = 0; i < 40; ++i)
        paths.append(jpegTaken(
            qPrintable(QStringLiteral("%1.jpg").arg(i)),
            qPrintable(
                QStringLiteral("2020:01:%1 10:00:00").arg(28 - i % 28, 2, 10, QLatin1Char('0')))));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(pathOf("plain.png")));
    paths.insert(7, pathOf("plain.png"));
    // At index 20, counted after plain.png went in at 7, so 20 images come before the missing one.
    paths.insert(20, pathOf("missing.jpg"));

    for (const TimeSource source : {TimeSource::Taken, TimeSource::Created, TimeSource::Modified}) {
        const std::vector<TimeReading> times = readEachTime(paths, source);
        // An ASSERT, because the loop indexes the times by the position of the path.
        ASSERT_EQ(times.size(), std::size_t(paths.size()));
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const TimeReading& read = times[std::size_t(i)];
            try {
                // For an image that cannot be read, imageTime throws here and the catch below
                // expects a failure in the list's reading as well. Both ways must agree on which
                // images fail, not just on the times.
                EXPECT_EQ(read.time, imageTime(source, paths[i])) << paths[i].toStdString();
                EXPECT_FALSE(read.failure) << paths[i].toStdString();
            } catch (const std::exception&) {
                EXPECT_TRUE(read.failure) << paths[i].toStdString();
            }
        }
        // Unlike readEachTime, this stops at the first failure and gives the times before it,
        // indexes 0 to 19. That it gets past index 7 shows that a picture without EXIF data is no
        // failure, whichever time is asked for.
        const ListTimes upToMissing = readTimes(paths, source);
        EXPECT_EQ(upToMissing.times.size(), 20u);
        EXPECT_TRUE(upToMissing.failure);
    }
}

} // namespace
