// SPDX-License-Identifier: GPL-3.0-or-later
// mosaro-cli given a project file as a PATH: its entries, turns and settings make the run.
#include "clifixture.h"
#include "imagefixtures.h"
#include "savedpackage.h"

#include "project/projectfile.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

namespace {

using imagefixtures::Corner;

// Gives the program project files and judges each run mainly by the document it saves. A test
// fills a Project, writes it to its home folder, passes the path to run() and reads the pictures
// back from the .docx. The photos are marked in one corner, so a picture's size and red corner
// show how it was turned. Stored settings, project and options are given different values, and the
// file names and page counts then show which of them won.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class CliProject : public CliTest {
protected:
    // A 60 x 40 photo whose top-left third is red.
    QString photo(const QString& name) const
    {
        // Makes the folder part of a name such as "site/a.png", since writing a file does not
        // create its folder. For a plain name the path is ".", which exists already.
        QDir(home.path()).mkpath(QFileInfo(name).path());
        // PNG keeps the colours exactly, so the red corner can be found again, and document()
        // looks for .png pictures. A second call with the same name writes the same picture again.
        return makeFile(name,
                        imagefixtures::encoded(imagefixtures::markedPicture({60, 40}), "png"));
    }

    QString project(const QString& name, const Project& project) const
    {
        const QString path = homePath(name);
        writeProject(path, project);
        return path;
    }

    // The pictures of the document, in the order placed, and the number of its pages.
    struct Document {
        std::vector<QImage> pictures;
        int pages = 0;
    };

    Document document(const QString& name) const
    {
        // The path is built from UTF-16 because the document names are Japanese, and a narrow
        // string would be read in the platform's own encoding.
        const SavedPackage package(std::filesystem::path(outPath(name).toStdU16String()));
        Document document;
        // The pictures are numbered from 1 without gaps, and the first missing number ends the
        // loop. A picture stored under another extension would end it too.
        for (int i = 1; package.has("word/media/image" + std::to_string(i) + ".png"); ++i) {
            // Kept in a variable of its own, because the buffer below reads from this array and
            // does not copy it.
            QByteArray bytes = QByteArray::fromStdString(
                package.entry("word/media/image" + std::to_string(i) + ".png").data);
            QBuffer buffer(&bytes);
            document.pictures.push_back(QImageReader(&buffer).read());
        }
        // Each page of the layout is one table, so counting the tables counts the pages.
        document.pages = int(package.xml("word/document.xml").number("count(//w:tbl)"));
        return document;
    }

    static Corner corner(const QImage& picture) { return imagefixtures::redCorner(picture); }
};

TEST_F(CliProject, laysOutTheProjectsPhotosInItsOrderTurnedAndWithItsSettings)
{
    Project work;
    // The last value is the number of clockwise quarter turns. The first and third entries are the
    // same photo with different turns, so a turn must belong to the entry and not to the file.
    work.entries = {{photo(QStringLiteral("site/a.png")), text("北側"), 1},
                    {photo(QStringLiteral("b.png")), {}, 0},
                    {photo(QStringLiteral("site/a.png")), text("二度目"), 3}};
    // One picture per page makes three photos three pages. Automatic rotation is off, so the
    // corners seen below come from the entries' turns alone.
    work.settings = {{SettingId::Gyousuu, QStringLiteral("1")},
                     {SettingId::Retsusuu, QStringLiteral("1")},
                     {SettingId::FileTitle, text("現場")},
                     {SettingId::AutoRotation, QStringLiteral("0")}};
    const CliResult result = run({project(QStringLiteral("p.mosaro"), work)});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, outPath(text("現場.docx")) + u'\n');
    EXPECT_EQ(result.err, QString());

    const Document laidOut = document(text("現場.docx"));
    EXPECT_EQ(laidOut.pages, 3);
    ASSERT_EQ(laidOut.pictures.size(), 3U);
    // One quarter turn makes 60 x 40 into 40 x 60 and moves the red corner from top left to top
    // right. Three turns bring it to the bottom left.
    EXPECT_EQ(laidOut.pictures[0].size(), QSize(40, 60));
    EXPECT_EQ(corner(laidOut.pictures[0]), Corner::TopRight);
    EXPECT_EQ(laidOut.pictures[1].size(), QSize(60, 40));
    EXPECT_EQ(corner(laidOut.pictures[1]), Corner::TopLeft);
    EXPECT_EQ(corner(laidOut.pictures[2]), Corner::BottomLeft);
    EXPECT_EQ(tempFiles(), QStringList());
    // The project's settings serve this run and must not become the user's stored ones.
    EXPECT_FALSE(QFileInfo::exists(settingsFile())) << "the settings were stored";
}

TEST_F(CliProject, takesThePlaceOfTheStoredSettingsWhileOptionsStillOverrideIt)
{
    Settings stored;
    stored.value(SettingId::Gyousuu) = QStringLiteral("1");
    stored.value(SettingId::Retsusuu) = QStringLiteral("1");
    stored.value(SettingId::FileTitle) = text("保存された名前");
    ASSERT_TRUE(SettingsStore(settingsFile()).save_settings(stored));
    Project work;
    work.entries = {{photo(QStringLiteral("a.png")), {}, 0},
                    {photo(QStringLiteral("b.png")), {}, 0}};
    // The rows and the name differ from the stored ones, so each shows which source was used.
    work.settings = {{SettingId::Gyousuu, QStringLiteral("2")},
                     {SettingId::FileTitle, text("作業の名前")}};
    const QString file = project(QStringLiteral("p.mosaro"), work);

    const CliResult fromProject = run({file});
    ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err.toStdString();
    // The stored single row would have put the two photos on two pages.
    EXPECT_EQ(document(text("作業の名前.docx")).pages, 1) << "two rows of one column";

    // The row option overrides the project's two rows, so two photos need two pages again. Options
    // stand on both sides of the file, which shows that their place does not matter.
    const CliResult overridden =
        run({QStringLiteral("--name"), QStringLiteral("option"), QStringLiteral("--rows"),
             QStringLiteral("1"), file, QStringLiteral("--save-settings")});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err.toStdString();
    EXPECT_EQ(document(QStringLiteral("option.docx")).pages, 2);
    // What gets stored is what the run used, with the options on top of the project: the name
    // "option" and one row.
    Settings saved;
    SettingsStore(settingsFile()).load_settings(saved);
    EXPECT_EQ(saved.value(SettingId::FileTitle), QStringLiteral("option"));
    EXPECT_EQ(saved.value(SettingId::Gyousuu), QStringLiteral("1"));
    EXPECT_EQ(saved.value(SettingId::Retsusuu), QStringLiteral("1"));
}

TEST_F(CliProject, isOnePathAmongOthersThatTheListTakesInTurn)
{
    Project work;
    work.entries = {{photo(QStringLiteral("z.png")), {}, 1}};
    work.settings = {{SettingId::AutoRotation, QStringLiteral("0")}};
    const QString file = project(QStringLiteral("p.mosaro"), work);
    // Only the file is needed here; the command line and list.txt both refer to it by its bare
    // name.
    photo(QStringLiteral("b.png"));
    makeFile(QStringLiteral("list.txt"), "b.png\n");
    makeFile(QStringLiteral("notes.doc"), "notes");

    // b.png is given twice but expected once in the document. The unknown file is reported and
    // skipped without making the run fail.
    const CliResult result =
        run({QStringLiteral("b.png"), file, QStringLiteral("b.png"), QStringLiteral("notes.doc"),
             QStringLiteral("--sort"), QStringLiteral("name")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QStringLiteral("mosaro-cli: skipped \"notes.doc\": neither an image, a "
                                         "list file nor a project.\n"));
    const Document sorted = document(text("写真一覧.docx"));
    ASSERT_EQ(sorted.pictures.size(), 2U) << "the project replaced the list";
    EXPECT_EQ(corner(sorted.pictures[0]), Corner::TopLeft);
    EXPECT_EQ(corner(sorted.pictures[1]), Corner::TopRight) << "z.png keeps its turn when sorted";
    // Frees the name for the next run. By default a clash is solved by renaming, so the new
    // document would get another name and the old one would be read again.
    ASSERT_TRUE(QFile::remove(outPath(text("写真一覧.docx"))));

    // A list file given after the project takes the place of what was listed before, so z.png is
    // gone and b.png comes out unturned.
    const CliResult replaced = run({file, QStringLiteral("list.txt")});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    const Document listed = document(text("写真一覧.docx"));
    ASSERT_EQ(listed.pictures.size(), 1U);
    EXPECT_EQ(corner(listed.pictures[0]), Corner::TopLeft) << "b.png took z.png's turn";
}

TEST_F(CliProject, failsNamingEveryMissingPhotoUnlessRelinkFindsThem)
{
    Project work;
    work.entries = {{photo(QStringLiteral("old/a.png")), {}, 1},
                    {photo(QStringLiteral("old/2024/b.png")), {}, 0},
                    {photo(QStringLiteral("c.png")), {}, 0}};
    const QString file = project(QStringLiteral("p.mosaro"), work);
    // The file's bytes before the first run, compared at the end to show that relinking does not
    // rewrite the project.
    const QByteArray saved = readAll(file);
    // Moves two of the three photos away at once. The message must name those two in the project's
    // order and leave out c.png, which is still in place.
    ASSERT_TRUE(QDir(home.path()).rename(QStringLiteral("old"), QStringLiteral("moved")));

    const CliResult missing = run({file});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              QStringLiteral("mosaro-cli: these photos of the project \"%1\" cannot be found:\n"
                             "  %2\n  %3\n"
                             "mosaro-cli: --relink DIR looks for them in DIR.\n")
                  .arg(file, homePath(QStringLiteral("old/a.png")),
                       homePath(QStringLiteral("old/2024/b.png"))));
    // One missing photo is enough to stop the run; no document is made from the photos that were
    // found.
    EXPECT_EQ(outFiles(), QStringList());

    // This folder exists but holds none of the photos, so the message gets a further line saying
    // that they are not there either.
    const CliResult elsewhere =
        run({QStringLiteral("--relink"), homePath(QStringLiteral("out")), file});
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_TRUE(elsewhere.err.endsWith(
        QStringLiteral("mosaro-cli: they are not in \"%1\" either.\n").arg(homePath("out"))))
        << elsewhere.err.toStdString();
    EXPECT_EQ(outFiles(), QStringList());

    // The folder is given relative to the home folder. One photo lies directly in it and the other
    // in its 2024 subfolder, and both must be found.
    const CliResult relinked = run({QStringLiteral("--relink"), QStringLiteral("moved"), file});
    ASSERT_EQ(relinked.exitCode, 0) << relinked.err.toStdString();
    const Document laidOut = document(text("写真一覧.docx"));
    ASSERT_EQ(laidOut.pictures.size(), 3U);
    // The photo found in the new place keeps the turn of its project entry.
    EXPECT_EQ(corner(laidOut.pictures[0]), Corner::TopRight);
    EXPECT_EQ(readAll(file), saved) << "the project is only read";
}

} // namespace
