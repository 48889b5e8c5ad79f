#include "docgen/imagepreparation.h"
#include "docgen/thumbnailprefetch.h"
#include "imagefixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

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

} // namespace
