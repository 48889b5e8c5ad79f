// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtprinters.h"

#include "project/projectfile.h"
#include "project/relinking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Photos that moved from "old/" to somewhere under "new/", and where the relinker finds each.
struct RelinkCase {
    const char* name;
    QStringList lookIn; // the folders named, in the order named
    // The same old path may stand twice with different new paths, which puts one name in two
    // places on the disk. A new path that ends in "/" makes a folder of that name instead of a
    // file.
    QStringList moved;  // "old path>new path", in the order they are looked for
    // Runs parallel to moved: entry i is the answer expected for the i-th search, so both lists
    // need the same length.
    QStringList found;  // where each is found, empty for nowhere
};

// A folder of photos for one case.
class Disk {
public:
    // Cleaning drops a trailing slash, so "new/a.jpg/" and "new/a.jpg" give the same path, and the
    // results can be compared as plain strings.
    QString at(const QString& relative) const { return QDir::cleanPath(root_.filePath(relative)); }

    // Creates an empty file and the folders above it. It returns void because ASSERT_TRUE needs
    // that, and a failed assertion leaves only this function, not the test that called it.
    void put(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

private:
    QTemporaryDir root_;
};

// Each case lays out the new places on a fresh disk, names the folders to look in, then asks for
// every old path in turn. The old files are never created.
TEST(Relinking, findsMovedPhotosByNameAndWhereTheirFoldersWent)
{
    const std::vector<RelinkCase> cases = {
        {"in the folder named", {"new"}, {"old/a.jpg>new/a.jpg"}, {"new/a.jpg"}},
        {"one level down", {"new"}, {"old/a.jpg>new/site/a.jpg"}, {"new/site/a.jpg"}},
        {"two levels down, unless a photo showed the way",
         {"new"},
         {"old/2024/05/a.jpg>new/2024/05/a.jpg", "old/2024/b.jpg>new/2024/b.jpg",
          "old/2024/05/c.jpg>new/2024/05/c.jpg"},
         {"", "new/2024/b.jpg", "new/2024/05/c.jpg"}},
        {"where its folder went, before the same name in the folder named",
         {"new"},
         {"old/site/a.jpg>new/site/a.jpg", "old/site/b.jpg>new/b.jpg",
          "old/site/b.jpg>new/site/b.jpg"},
         {"new/site/a.jpg", "new/site/b.jpg", "new/site/b.jpg"}},
        {"the folder named last first",
         {"first", "second"},
         {"old/a.jpg>first/a.jpg", "old/a.jpg>second/a.jpg"},
         {"second/a.jpg", "second/a.jpg"}},
        {"a name that is not a file", {"new"}, {"old/a.jpg>new/a.jpg/"}, {""}},
        {"nowhere", {"new"}, {"old/a.jpg>elsewhere/a.jpg"}, {""}},
    };
    for (const RelinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk and a new relinker for each case, because a relinker remembers where earlier
        // photos were found and that would sway the next case.
        const Disk disk;
        Relinker relinker;
        for (const QString& moved : c.moved) {
            const QString to = moved.section(u'>', 1);
            // The slash has to be looked for in the raw text, since at() cleans it away.
            if (to.endsWith(u'/'))
                QDir().mkpath(disk.at(to));
            else
                disk.put(to);
        }
        for (const QString& folder : c.lookIn)
            relinker.lookIn(disk.at(folder));
        // The order of the searches is part of the case. With a.jpg two levels down the first
        // search fails; finding b.jpg then shows that old/2024 went to new/2024, and so c.jpg is
        // found in new/2024/05.
        for (qsizetype i = 0; i < c.moved.size(); ++i) {
            const QString from = disk.at(c.moved[i].section(u'>', 0, 0));
            // An empty text must stay an empty path here, because at() would turn it into the root
            // folder of the disk.
            const QString found = c.found[i].isEmpty() ? QString() : disk.at(c.found[i]);
            EXPECT_EQ(relinker.find(from), found) << c.moved[i].toStdString();
        }
    }
}

TEST(Relinking, relinksEveryMissingEntryOfAProjectAndNamesThoseStillMissing)
{
    const Disk disk;
    const auto at = [&disk](const QString& relative) { return disk.at(relative); };
    const auto put = [&disk](const QString& relative) { disk.put(relative); };
    put(QStringLiteral("here/a.jpg"));
    put(QStringLiteral("new/b.jpg"));
    put(QStringLiteral("new/site/c.jpg"));
    Project project;
    // One entry still in place, one directly in the new folder, one a level below it and one that
    // is nowhere, so a single run meets each outcome.
    project.entries = {{at(QStringLiteral("here/a.jpg")), QStringLiteral("kept"), 1},
                       {at(QStringLiteral("old/b.jpg")), QStringLiteral("moved"), 2},
                       {at(QStringLiteral("old/c.jpg")), {}, 0},
                       {at(QStringLiteral("old/d.jpg")), QStringLiteral("lost"), 3}};
    EXPECT_EQ(missingPhotos(project),
              (QStringList{at(QStringLiteral("old/b.jpg")), at(QStringLiteral("old/c.jpg")),
                           at(QStringLiteral("old/d.jpg"))}));

    Relinker relinker;
    relinker.lookIn(at(QStringLiteral("new")));
    // The entries are changed in place, and the paths that could not be found come back.
    EXPECT_EQ(relinker.relink(project), QStringList{at(QStringLiteral("old/d.jpg"))});
    const ListEntries expected = {
        {at(QStringLiteral("here/a.jpg")), QStringLiteral("kept"), 1},
        {at(QStringLiteral("new/b.jpg")), QStringLiteral("moved"), 2},
        {at(QStringLiteral("new/site/c.jpg")), {}, 0},
        {at(QStringLiteral("old/d.jpg")), QStringLiteral("lost"), 3}};
    // Only the paths of found photos change. Titles, numbers and the order of the entries stay,
    // and the lost photo keeps its old path.
    EXPECT_EQ(project.entries, expected);
    EXPECT_EQ(missingPhotos(project), QStringList{at(QStringLiteral("old/d.jpg"))});
}

} // namespace
