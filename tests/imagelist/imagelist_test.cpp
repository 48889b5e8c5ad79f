// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imagelist.h"
#include "imagelist/listfile.h"
#include "logcapture.h"
#include "scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Adds `paths` one insert after another, as a person adds them one at a time; a failure ends
// the loop and goes to the caller.
void insertEach(ImageList& list, const QStringList& paths)
{
    for (const QString& path : paths)
        list.insert(path);
}

// Holds one path and the answer expected from each of the two classifiers. Both flags false means
// the path is neither an image nor a list file, and no row sets both.
struct ExtensionCase {
    const char* path;
    bool image;
    bool listFile;
};

class Extensions : public testing::TestWithParam<ExtensionCase> {};

TEST_P(Extensions, decideBetweenImageListFileAndNeither)
{
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(isAcceptedImage(QString::fromUtf8(c.path)), c.image) << c.path;
    EXPECT_EQ(isListFile(QString::fromUtf8(c.path)), c.listFile) << c.path;
}

// The rows pin down where case and dots matter. Image extensions match in any case, but a list
// file matches only `.txt` or `.TXT`, so `list.Txt` is neither. A bare `.png` is not an image
// because nothing stands before the dot, while a bare `.txt` still counts as a list file. Only the
// last extension of the last path part counts: `a.png.bak` fails, and so does `folder.jpg\file`,
// whose dot belongs to the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, Extensions,
    testing::Values(
        ExtensionCase{"C:\\a\\IMG.JPG", true, false}, ExtensionCase{"photo.Jpeg", true, false},
        ExtensionCase{"/x/scan.TIFF", true, false}, ExtensionCase{"a.jpe", true, false},
        ExtensionCase{"a.jfif", true, false}, ExtensionCase{"a.gif", true, false},
        ExtensionCase{"a.dib", true, false}, ExtensionCase{"a.webp", true, false},
        ExtensionCase{"IMG_0001.HEIC", true, false}, ExtensionCase{"a.Heif", true, false},
        ExtensionCase{"a.AVIF", true, false}, ExtensionCase{"a.jxl", false, false},
        ExtensionCase{"C:\\x\\.png", false, false}, ExtensionCase{"jpg", false, false},
        ExtensionCase{"a.png.bak", false, false}, ExtensionCase{"folder.jpg\\file", false, false},
        ExtensionCase{"list.txt", false, true}, ExtensionCase{"LIST.TXT", false, true},
        ExtensionCase{".txt", false, true}, ExtensionCase{"list.Txt", false, false},
        ExtensionCase{"list.tXT", false, false}));

class ImageListTest : public testing::Test {
protected:
    ImageListTest()
    {
        // The handler captures `this` and adds one to `changes` at each refresh, so a test can
        // tell a single refresh after a load from one for each line.
        list.setChangeHandler([this] { ++changes; });
    }

    // Text with "$D" standing for the temporary folder.
    QString inDir(const QString& text) const
    {
        // The copy is needed because `replace` edits the string in place and `text` is const.
        return QString(text).replace(QStringLiteral("$D"), dir.path());
    }

    // Writes a file into the temporary folder and returns its full path. The bytes may contain
    // "$D", so a list file can name itself or a neighbour by absolute path although the folder is
    // known only at run time. The local `QFile` closes on return, which flushes the content before
    // the caller loads it.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes).replace("$D", dir.path().toUtf8()));
        return file.fileName();
    }

    // Gives the file named in each box, in the order the boxes were shown, and checks on the way
    // that each one is an error with the expected title and wording. The name is what remains
    // between the fixed texts: they take 5 and 14 characters, so a message of 30 characters yields
    // `mid(5, 11)`.
    QStringList boxedNames() const
    {
        QStringList names;
        for (const ScriptedDialogs::Shown& box : dialogs.shown) {
            EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Error);
            EXPECT_EQ(box.title, QStringLiteral("モサロ"));
            const QString before = QStringLiteral("ファイル「");
            const QString after = QStringLiteral("」の読み込みに失敗しました。");
            EXPECT_TRUE(box.message.startsWith(before) && box.message.endsWith(after))
                << box.message.toStdString();
            names.append(
                box.message.mid(before.size(), box.message.size() - before.size() - after.size()));
        }
        return names;
    }

    // Makes exactly these rows the selection. Clearing comes first because an insert leaves its
    // own row selected, and the plain `Select` flag then adds row after row without dropping the
    // earlier ones.
    void selectRows(const QList<int>& rows)
    {
        list.selectionModel()->clearSelection();
        for (const int row : rows)
            list.selectionModel()->select(list.model()->index(row), QItemSelectionModel::Select);
    }

    // The folder and the files in it are removed when the fixture is destroyed, so each test
    // starts with an empty one.
    QTemporaryDir dir;
    // Must stay declared before `list`, which is constructed from it; members are initialised in
    // declaration order.
    ScriptedDialogs dialogs;
    ImageList list{dialogs};
    int changes = 0;
};

// Describes one scenario: files to write, paths to insert in turn, and the state expected
// afterwards. All files are written before the first insert, so a list file may name one that
// comes later in the row.
struct InsertCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<std::pair<const char*, const char*>> files; // name, content; "$D" is the folder
    std::vector<const char*> inserts;                       // "$D" is the folder
    // Compared as written, without expanding "$D", so a row can only expect entries that do not
    // depend on the folder.
    QStringList entries;
    // Zero-based rows; empty means that the last insert must leave nothing selected.
    QList<int> selected;
    int changes; // the change handler's calls: one for each insert that refreshes
    // Order and repeats count: a file that fails twice is listed twice.
    std::vector<const char*> boxes; // the list files reported as failed, as passed
};

// The parameter comes through `WithParamInterface` because `TestWithParam` would bring in a second
// `testing::Test` base beside the one in the fixture.
class Inserting : public ImageListTest, public testing::WithParamInterface<InsertCase> {};

TEST_P(Inserting, leavesTheListTheSelectionAndTheBoxesOfTheCase)
{
    const InsertCase& c = GetParam();
    for (const auto& [name, content] : c.files)
        writeFile(QString::fromUtf8(name), content);
    for (const char* path : c.inserts)
        list.insert(inDir(QString::fromUtf8(path)));

    EXPECT_EQ(list.get_file_list(), c.entries);
    EXPECT_EQ(list.count(), c.entries.size());
    EXPECT_EQ(list.selectedRows(), c.selected);
    EXPECT_EQ(changes, c.changes);
    QStringList boxes;
    for (const char* box : c.boxes)
        boxes.append(inDir(QString::fromUtf8(box)));
    EXPECT_EQ(boxedNames(), boxes);
}

// A rejected path still refreshes and clears the selection, hence two changes for `a.jpg` then
// `b.jxl`. A list file that cannot be read or decoded changes nothing: even the good first line of
// `binary.txt` is not taken. Nested loads share the outer refresh: `outer.txt` puts in `x.jpg`,
// `inner.txt` replaces it with `p.jpg` and `q.jpg`, then `z.jpg` lands in row 2, with one change
// in all. A list file naming itself is refused at the inner load, before the list is emptied
// again, so `x.jpg` survives both refusals in the last row.
INSTANTIATE_TEST_SUITE_P(
    Cases, Inserting,
    testing::Values(
        InsertCase{"acceptedPathsAppendAndSelectTheLast",
                   {},
                   {"a.jpg", "a.jpg", "C:\\b.PNG"},
                   {"a.jpg", "a.jpg", "C:\\b.PNG"},
                   {2},
                   3,
                   {}},
        InsertCase{"rejectedPathSelectsNothing", {}, {"a.jpg", "b.jxl"}, {"a.jpg"}, {}, 2, {}},
        InsertCase{"mixedCaseTxtIsNeitherListNorImage",
                   {{"l.Txt", "x.jpg"}},
                   {"a.jpg", "$D/l.Txt"},
                   {"a.jpg"},
                   {},
                   2,
                   {}},
        InsertCase{"listFileReplacesTheListAndSelectsItsLastEntry",
                   {{"l.txt", "x.jpg\r\ny.jpg\r\n"}},
                   {"a.jpg", "$D/l.txt"},
                   {"x.jpg", "y.jpg"},
                   {1},
                   2,
                   {}},
        InsertCase{"listFileEndingOnABlankLineSelectsNothing",
                   {{"l.TXT", "x.jpg\ny.jpg\n\n"}},
                   {"$D/l.TXT"},
                   {"x.jpg", "y.jpg"},
                   {},
                   1,
                   {}},
        InsertCase{"listFileEndingOnARejectedLineSelectsNothing",
                   {{"l.txt", "x.jpg\nnotes.doc"}},
                   {"$D/l.txt"},
                   {"x.jpg"},
                   {},
                   1,
                   {}},
        InsertCase{"blankLinesAddNothingAndOnlyLeadingSpacesStay",
                   {{"l.txt", "\n  x.jpg \t\r\n\r\ny.jpg\t\rz.jpg"}},
                   {"$D/l.txt"},
                   {"  x.jpg", "y.jpg", "z.jpg"},
                   {2},
                   1,
                   {}},
        InsertCase{"emptyListFileEmptiesTheListAndRefreshesOnce",
                   {{"l.txt", ""}},
                   {"a.jpg", "$D/l.txt"},
                   {},
                   {},
                   2,
                   {}},
        InsertCase{"nestedListFileOnTheSecondLineReplacesTheFirst",
                   {{"outer.txt", "x.jpg\n$D/inner.txt\nz.jpg\n"}, {"inner.txt", "p.jpg\nq.jpg"}},
                   {"$D/outer.txt"},
                   {"p.jpg", "q.jpg", "z.jpg"},
                   {2},
                   1,
                   {}},
        InsertCase{"nestedListFileOnTheLastLineLeavesItsSelection",
                   {{"outer.txt", "x.jpg\n$D/inner.txt"}, {"inner.txt", "p.jpg\n\n"}},
                   {"$D/outer.txt"},
                   {"p.jpg"},
                   {},
                   1,
                   {}},
        InsertCase{"missingListFileLeavesTheListUnchanged",
                   {},
                   {"a.jpg", "$D/missing.txt"},
                   {"a.jpg"},
                   {0},
                   1,
                   {"$D/missing.txt"}},
        InsertCase{"undecodableListFileLeavesTheListUnchanged",
                   {{"binary.txt", "b.jpg\n\xff\xfe\x80"}},
                   {"a.jpg", "$D/binary.txt"},
                   {"a.jpg"},
                   {0},
                   1,
                   {"$D/binary.txt"}},
        InsertCase{"failedNestedLoadIsReportedAndTheOuterGoesOn",
                   {{"outer.txt", "x.jpg\n$D/missing.txt\nz.jpg"}},
                   {"$D/outer.txt"},
                   {"x.jpg", "z.jpg"},
                   {1},
                   1,
                   {"$D/missing.txt"}},
        InsertCase{"selfNamingListFileEndsWithOneBox",
                   {{"self.txt", "$D/self.txt"}},
                   {"a.jpg", "$D/self.txt"},
                   {},
                   {},
                   1,
                   {"$D/self.txt"}},
        InsertCase{"listFileNamingItselfTwiceGivesOneBoxForEach",
                   {{"self.txt", "x.jpg\n$D/self.txt\n$D/self.txt\ny.jpg"}},
                   {"$D/self.txt"},
                   {"x.jpg", "y.jpg"},
                   {1},
                   1,
                   {"$D/self.txt", "$D/self.txt"}}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST_F(ImageListTest, aListFileNamingItselfAmidOtherLinesTerminatesWithOneBox)
{
    const QString self = writeFile("self.txt", "x.jpg\n$D/self.txt\ny.jpg\n");
    list.insert(self);

    EXPECT_EQ(boxedNames(), QStringList{self});
    const QStringList entries = list.get_file_list();
    // Stops the test here when entries are lacking, because `first()` must not be called on an
    // empty list.
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.first(), "x.jpg");
    // Allows one or more `y.jpg` after a single `x.jpg`, so the test asks for termination, one box
    // and the last row selected, without fixing how many times the closing line is added.
    EXPECT_EQ(entries.count("y.jpg"), entries.size() - 1);
    EXPECT_EQ(list.selectedRows(), QList<int>{int(entries.size() - 1)});
}

TEST_F(ImageListTest, aListFileThatCannotBeReadShowsItsBoxAndLogsWhy)
{
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // Must exist before the insert so that the warning is captured. The box names only the file;
    // the reason is found in the log.
    const LogCapture log;
    list.insert(missing);

    EXPECT_EQ(boxedNames(), QStringList{missing});
    // Guards the `front()` calls below, which need at least one warning.
    ASSERT_EQ(log.warnings().size(), 1);
    EXPECT_TRUE(log.warnings().front().contains(QStringLiteral("cannot open list file")))
        << log.warnings().front().toStdString();
}

// The entry is added and selected before the handler runs, and neither is undone when it throws.
// For a single image the exception passes through `insert` without a box.
TEST_F(ImageListTest, aFailingRefreshAfterAnAcceptedInsertGoesToTheCaller)
{
    list.setChangeHandler([] { throw std::runtime_error("preview failed"); });
    EXPECT_THROW(list.insert("a.jpg"), std::runtime_error);
    EXPECT_EQ(list.get_file_list(), QStringList{"a.jpg"});
    EXPECT_EQ(list.selectedRows(), QList<int>{0});
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ImageListTest, dndNotifyStopsAtTheFirstFailingPath)
{
    list.setChangeHandler([this] {
        // The second insert triggers the throw, after `b.jpg` is already in the list. That entry
        // stays, and `c.jpg` is never tried.
        if (list.count() == 2)
            throw std::runtime_error("preview failed");
    });
    EXPECT_THROW(insertEach(list, {"a.jpg", "b.jpg", "c.jpg"}), std::runtime_error);
    EXPECT_EQ(list.get_file_list(), (QStringList{"a.jpg", "b.jpg"}));
}

// Unlike a single image, a refresh that throws at the end of a load does not reach the caller: it
// is reported as a failure of the list file. The three entries already loaded stay, so a box does
// not imply an unchanged list.
TEST_F(ImageListTest, aFailingRefreshDuringALoadEndsItWithTheListFilesBox)
{
    const QString file = writeFile("l.txt", "a.jpg\nb.jpg\nc.jpg\n");
    list.setChangeHandler([this] {
        if (list.count() == 3)
            throw std::runtime_error("preview failed");
    });
    EXPECT_NO_THROW(list.insert(file));
    EXPECT_EQ(list.get_file_list(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(boxedNames(), QStringList{file});
}

TEST_F(ImageListTest, aSavedListLoadsBackEntryForEntry)
{
    // Covers what a text round trip could lose: non-ASCII names, backslashes, spaces inside and in
    // front of a name, relative paths and duplicates.
    insertEach(list, {"C:\\写真\\旅行 1.JPG", "  leading.png", "relative/b.gif", "a.jpg", "a.jpg"});
    const QStringList saved = list.get_file_list();
    const QString file = dir.filePath("saved.txt");
    writeListFile(file, saved);

    // A second list with no change handler set, so loading has to work without one. It shares
    // `dialogs`, so the final check covers boxes from both lists.
    ImageList loaded(dialogs);
    loaded.insert(file);
    EXPECT_EQ(loaded.get_file_list(), saved);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ImageListTest, aLongListFileLoadsEveryLine)
{
    QByteArray content;
    // Gives 10000 lines numbered 0 to 9999, so the last row and the last file name carry the same
    // number. One change for all of them shows that the refresh is not run for each line.
    for (int i = 0; i < 10000; ++i)
        content += "C:\\photos\\IMG_" + QByteArray::number(i) + ".JPG\r\n";
    list.insert(writeFile("long.txt", content));

    EXPECT_EQ(list.count(), 10000);
    EXPECT_EQ(list.get_file_list().last(), "C:\\photos\\IMG_9999.JPG");
    EXPECT_EQ(list.selectedRows(), QList<int>{9999});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ImageListTest, deletingRemovesTheSelectedEntriesAndSelectsNothing)
{
    insertEach(list, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    const int changesBefore = changes;
    // Removal must not be misled by shifting rows. Taking out row 0 first moves `c.jpg` from 2 to
    // 1, so going on with the old number 2 would remove `d.jpg` instead.
    selectRows({0, 2, 4});
    list.deleteSelected();
    EXPECT_EQ(list.get_file_list(), (QStringList{"b.jpg", "d.jpg"}));
    EXPECT_TRUE(list.selectedRows().isEmpty());

    // Nothing is selected after the first deletion, so this call must leave both entries in place.
    list.deleteSelected();
    EXPECT_EQ(list.count(), 2);

    selectRows({0, 1});
    list.deleteSelected();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(changes, changesBefore);
}

// Gives a starting order, the selected rows and a direction, with the order and selection expected
// after one move. Rows are zero-based.
struct MoveCase {
    const char* name;
    QStringList entries;
    QList<int> selected;
    bool up;
    QStringList after;
    QList<int> selectedAfter;
};

class Moving : public ImageListTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(Moving, movesSelectedEntriesOnePlaceAndKeepsThemSelected)
{
    const MoveCase& c = GetParam();
    insertEach(list, c.entries);
    // Needed even for an empty selection, since the inserts above leave the last row selected.
    selectRows(c.selected);
    const int changesBefore = changes;

    const bool moved = c.up ? list.moveUp() : list.moveDown();
    // The return value must tell whether the order changed. Comparing the lists can show this
    // because the names in each row of the table are distinct.
    EXPECT_EQ(moved, c.after != c.entries);
    EXPECT_EQ(list.get_file_list(), c.after);
    EXPECT_EQ(list.selectedRows(), c.selectedAfter);
    // Moving, like deleting, does not call the change handler.
    EXPECT_EQ(changes, changesBefore);
}

const QStringList abcd = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
const QStringList abcde = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};

// A block moves as one. With rows 1 and 2 going up, `b` passes `a`, then `c` passes `a`, giving b,
// c, a, d; going down, `c` has to pass `d` before `b` does. A selected entry already at the edge
// holds back the whole selection: with rows 1 and 3 going down, row 1 stays too although it has
// room.
INSTANTIATE_TEST_SUITE_P(
    Cases, Moving,
    testing::Values(
        MoveCase{"blockUp", abcd, {1, 2}, true, {"b.jpg", "c.jpg", "a.jpg", "d.jpg"}, {0, 1}},
        MoveCase{"blockDown", abcd, {1, 2}, false, {"a.jpg", "d.jpg", "b.jpg", "c.jpg"}, {2, 3}},
        MoveCase{"topSelectedMovesNothingUp", abcd, {0, 2}, true, abcd, {0, 2}},
        MoveCase{"bottomSelectedMovesNothingDown", abcd, {3}, false, abcd, {3}},
        MoveCase{"bottomSelectedHoldsTheOthersToo", abcd, {1, 3}, false, abcd, {1, 3}},
        MoveCase{"separateEntriesUp",
                 abcde,
                 {1, 3},
                 true,
                 {"b.jpg", "a.jpg", "d.jpg", "c.jpg", "e.jpg"},
                 {0, 2}},
        MoveCase{"separateEntriesDown",
                 abcde,
                 {1, 3},
                 false,
                 {"a.jpg", "c.jpg", "b.jpg", "e.jpg", "d.jpg"},
                 {2, 4}},
        MoveCase{"nothingSelectedUp", abcd, {}, true, abcd, {}},
        MoveCase{"nothingSelectedDown", abcd, {}, false, abcd, {}},
        MoveCase{"emptyListUp", {}, {}, true, {}, {}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

} // namespace
