// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagepreparation.h"
#include "imagelist/thumbnailprefetch.h"
#include "imagefixtures.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#ifdef __linux__
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#endif

namespace {

using namespace imagefixtures;

// The pixels that `thumbnail` gives, or the text of its failure.
std::string shownFor(const std::function<QImage()>& thumbnail)
{
    try {
        const QImage picture = thumbnail().convertToFormat(QImage::Format_RGB32);
        return std::string(reinterpret_cast<const char*>(picture.constBits()),
                           std::size_t(picture.sizeInBytes()));
    } catch (const std::runtime_error& error) {
        return std::string("failed: ") + error.what();
    }
}

class Prefetch : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 12; ++i) {
            const QString path = temp.sourcePath(QStringLiteral("photo%1.jpg").arg(i));
            writeFile(path, encoded(noise(QSize(64 + i, 48), unsigned(i + 1)), "jpeg"));
            setOrientation(path, i % 2 == 0 ? 1 : 6);
            paths.append(path);
        }
        // A damaged image in the middle, and one that is missing.
        writeFile(paths[5], QByteArray("not a picture"));
        paths[8] = temp.sourcePath(QStringLiteral("missing.jpg"));
    }

    TempFolder temp;
    QStringList paths;
};

// Taken in the announced order, with failures and a request out of that order among them, every
// thumbnail is what the preview would have made by itself.
TEST_F(Prefetch, givesWhatThePreviewMakesInTheOrderAsked)
{
    ThumbnailPrefetch prefetch(3);
    prefetch.expect(paths);
    QStringList asked = paths;
    asked.insert(3, paths[10]);
    for (const QString& path : asked) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(path); }),
                  shownFor([&] { return previewThumbnail(path); }));
    }
    EXPECT_TRUE(temp.leftovers().isEmpty());
}

// A list file inside another is served while it loads; afterwards the outer one goes on, and an
// announcement dropped with thumbnails in work ends cleanly.
TEST_F(Prefetch, servesTheInnermostAnnouncementAndDropsOnesLeftUnfinished)
{
    ThumbnailPrefetch prefetch(2);
    prefetch.expect(paths.mid(0, 6));
    EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(paths[0]); }),
              shownFor([&] { return previewThumbnail(paths[0]); }));
    prefetch.expect(paths.mid(9));
    for (const QString& path : paths.mid(9)) {
        EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(path); }),
                  shownFor([&] { return previewThumbnail(path); }));
    }
    prefetch.stopExpecting();
    EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(paths[1]); }),
              shownFor([&] { return previewThumbnail(paths[1]); }));
    prefetch.expect(paths);
    prefetch.stopExpecting();
    prefetch.stopExpecting();
    EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(paths[2]); }),
              shownFor([&] { return previewThumbnail(paths[2]); }));
}

#ifdef __linux__
// The files in one folder that somebody opened for reading and closed again, told by the kernel.
class ReadWatch {
public:
    explicit ReadWatch(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CLOSE_NOWRITE);
    }
    ~ReadWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    // Waits until every one of `names` has been read; false when one never is.
    bool waitForReads(const std::set<QString>& names)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::set<QString> missing = names;
        alignas(inotify_event) char buffer[4096];
        while (!missing.empty() && fd_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
                return false;
            const ssize_t length = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    missing.erase(QFile::decodeName(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return missing.empty();
    }

private:
    int fd_;
};

// With the first thumbnail taken, the next ones are made without being asked for: once their
// files have been read they may go, and the thumbnails still come.
TEST_F(Prefetch, makesTheNextThumbnailsBeforeTheyAreAskedFor)
{
    std::vector<std::string> expected;
    for (const QString& path : paths.mid(0, 3))
        expected.push_back(shownFor([&] { return previewThumbnail(path); }));
    ReadWatch reads{QFileInfo(paths[0]).absolutePath()};
    ThumbnailPrefetch prefetch(2);
    prefetch.expect(paths);
    EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(paths[0]); }), expected[0]);
    ASSERT_TRUE(
        reads.waitForReads({QFileInfo(paths[1]).fileName(), QFileInfo(paths[2]).fileName()}))
        << "the next thumbnails were not made ahead";
    for (int i = 1; i < 3; ++i) {
        ASSERT_TRUE(QFile::remove(paths[i]));
        EXPECT_EQ(shownFor([&] { return prefetch.thumbnail(paths[i]); }), expected[i]);
    }
}
#endif

} // namespace
