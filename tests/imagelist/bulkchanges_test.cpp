// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ledgerfields.h"
#include "imagelist/imagelist.h"
#include "imagelist/listaddition.h"
#include "logcapture.h"
#include "scripteddialogs.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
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

// What a person sees of the list once it has changed, and what the refresh saw.
struct ListState {
    QStringList entries;
    QList<int> selected;
    // Stays -1 when there is no current entry, which is also the row that an invalid QModelIndex
    // gives.
    int current = -1;
    QStringList boxes;
    bool failed = false;                      // a failure reached the caller
    // No value means no refresh was recorded since the last reset, which differs from a refresh
    // that saw an empty list.
    std::optional<QStringList> refreshedWith; // the entries at the last refresh

    // The defaulted comparison takes in every field, so one EXPECT_EQ on two states checks
    // entries, selection, current row, boxes, failure and refresh together.
    friend bool operator==(const ListState&, const ListState&) = default;
};

// GoogleTest finds this by argument-dependent lookup when an EXPECT_EQ fails, so it has to stay in
// the namespace of ListState.
void PrintTo(const ListState& state, std::ostream* out)
{
    *out << "entries " << state.entries.join(u',').toStdString() << "; selected";
    for (const int row : state.selected)
        *out << ' ' << row;
    *out << "; current " << state.current << "; boxes " << state.boxes.join(u',').toStdString()
         << (state.failed ? "; failed" : "") << "; refreshed with "
         << (state.refreshedWith ? state.refreshedWith->join(u',').toStdString() : "nothing");
}

// Counts every change a view hears of, whatever its kind.
class ModelChanges {
public:
    // A spy records only what is emitted after its construction, so build this after the list is
    // prepared and right before the change to be counted.
    explicit ModelChanges(QAbstractItemModel* model)
    {
        spies_.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsInserted));
        spies_.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved));
        spies_.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsMoved));
        spies_.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::modelReset));
        spies_.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::layoutChanged));
        spies_.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::dataChanged));
    }

    qsizetype count() const
    {
        // One signal counts as one change however many rows it covers: a single insert of 10000
        // rows adds 1, while two rows set one by one add 2.
        qsizetype total = 0;
        for (const auto& spy : spies_)
            total += spy->count();
        return total;
    }

private:
    // Held by pointer so that each spy stays at its address while the vector grows.
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

// A list with its boxes and a refresh that fails when `fails` says so of the list it sees.
class ObservedList {
public:
    explicit ObservedList(std::function<bool(const QStringList&)> fails = {})
    {
        // The handler keeps `this`, so an ObservedList must not move once built. It notes the
        // refresh before it may throw, so a failing refresh is counted and its entries are kept
        // too. The test of `fails` itself matters because calling an empty std::function throws.
        list.setChangeHandler([this, fails] {
            ++refreshes;
            refreshedWith = list.get_file_list();
            if (fails && fails(list.get_file_list()))
                throw std::runtime_error("the preview failed");
        });
    }

    ListState state()
    {
        ListState state{list.get_file_list(),
                        list.selectedRows(),
                        list.selectionModel()->currentIndex().row(),
                        {},
                        failed,
                        refreshedWith};
        // The messages go in as the dialogs recorded them, so two boxes in swapped order make two
        // states differ.
        for (const ScriptedDialogs::Shown& box : dialogs.shown)
            state.boxes.append(box.message);
        return state;
    }

    void run(const std::function<void(ImageList&)>& change)
    {
        // Catches the kind of exception the change handler throws and keeps it as a flag for
        // state(). An exception that is not a std::runtime_error passes through to the test.
        try {
            change(list);
        } catch (const std::runtime_error&) {
            failed = true;
        }
    }

    // Must be declared before `list`, which takes it by reference: members are built in this order
    // and destroyed in reverse, so the dialogs outlive the list.
    ScriptedDialogs dialogs;
    ImageList list{dialogs};
    int refreshes = 0;
    bool failed = false;
    std::optional<QStringList> refreshedWith;
};

class BulkChanges : public testing::Test {
protected:
    // Text with "$D" standing for the temporary folder.
    QString inDir(const char* text) const
    {
        // With a folder /tmp/t, "$D/l.txt" becomes "/tmp/t/l.txt". A text without "$D", such as
        // "a.jpg", comes back unchanged.
        return QString::fromUtf8(text).replace(QStringLiteral("$D"), dir.path());
    }

    void writeFile(const char* name, const char* content) const
    {
        // A failed ASSERT_TRUE returns from this function only, and it is why the function has to
        // return void.
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Bytes are written as given, without text mode, so "\r\n" and "\n" reach the file as the
        // case spells them, and so do bytes that are not valid UTF-8. The file is closed when
        // `file` goes out of scope, so it is complete for a reader after the return.
        file.write(QByteArray(content).replace("$D", dir.path().toUtf8()));
    }

    QStringList inDir(const std::vector<const char*>& texts) const
    {
        QStringList paths;
        for (const char* text : texts)
            paths.append(inDir(text));
        return paths;
    }

    // GoogleTest builds a new fixture for each test, so each has a folder of its own, removed with
    // its files when the fixture is destroyed.
    QTemporaryDir dir;
};

struct AdditionCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::pair<const char*, const char*>> files; // name, content; "$D" is the folder
    // These go in outside ObservedList::run(), so they must not end in `failsOnLast` at any step,
    // or the exception would leave the test body.
    std::vector<const char*> before; // added one by one first, the last one selected
    std::vector<const char*> added;  // "$D" is the folder
    // The refresh fails when the list it sees ends in this entry (never, when empty).
    const char* failsOnLast;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test.
class AddingInBulk : public BulkChanges, public testing::WithParamInterface<AdditionCase> {};

// Adding in bulk ends exactly where adding path by path ends, with the same boxes and log lines in
// the same order, and refreshes once, with the list as the last refresh path by path saw it.
TEST_P(AddingInBulk, endsAsAddingPathByPathDoesWithOneRefresh)
{
    const AdditionCase& c = GetParam();
    // The files must exist before either list runs, since both read the same ones.
    for (const auto& [name, content] : c.files)
        writeFile(name, content);
    // An empty `failsOnLast` has the terminating zero as its first character, which makes the
    // condition false at once. The check for an empty list comes before last(), which must not be
    // called on one.
    const auto fails = [&](const QStringList& entries) {
        return *c.failsOnLast && !entries.isEmpty() && entries.last() == inDir(c.failsOnLast);
    };
    ObservedList byPath(fails);
    ObservedList inBulk(fails);
    // Both lists start from the same entries and forget the refreshes of the preparation, so that
    // only those made by `added` are compared.
    for (ObservedList* observed : {&byPath, &inBulk}) {
        insertEach(observed->list, inDir(c.before));
        observed->refreshes = 0;
        observed->refreshedWith.reset();
    }

    // Declared outside the block because the first capture ends with it, before the bulk run
    // starts its own. The two sets of log lines thus stay apart.
    QStringList loggedByPath;
    {
        const LogCapture log;
        // This run supplies the expected result, so the cases hold none. With "b.jpg", "bad.jpg",
        // "$D/missing.txt" and a refresh failing on "bad.jpg", the loop ends at the second path
        // and the third is never tried; the bulk run must then show no box for it either.
        byPath.run([&](ImageList& list) { insertEach(list, inDir(c.added)); });
        loggedByPath = log.warnings();
    }
    // Built after the preparation, so the entries added first are not counted.
    const ModelChanges changes(inBulk.list.model());
    const LogCapture log;
    inBulk.run([&](ImageList& list) { list.insertAll(inDir(c.added)); });

    EXPECT_EQ(inBulk.state(), byPath.state());
    EXPECT_EQ(log.warnings(), loggedByPath);
    // However often the path by path run refreshed, the bulk run may do so once; where that run
    // did not refresh at all, the bulk run must not either.
    EXPECT_EQ(inBulk.refreshes, byPath.refreshes > 0 ? 1 : 0);
    // An upper bound and not exactly one, because a case may leave the entries as they were, as
    // when all added paths are rejected.
    EXPECT_LE(changes.count(), 1);
}

// A case gives only the input; what it should end with comes from the path by path run. Some files
// form loops: one "l.txt" names itself, and "outer.txt" and "inner.txt" name each other, so
// reading has to end by itself. The chain from "l1.txt" to "l17.txt" tests the nesting limit, and
// "last.jpg" in "l16.txt" stands after the line naming the last file, so what follows that line is
// compared as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddingInBulk,
    testing::Values(
        AdditionCase{"imagesAppendAndTheLastIsSelected",
                     {},
                     {"a.jpg", "b.png"},
                     {"c.JPG", "c.JPG", "C:\\d\\e.heic"},
                     ""},
        AdditionCase{"aRejectedPathLastLeavesNothingSelectedAndTheCurrentEntry",
                     {},
                     {"a.jpg"},
                     {"b.jpg", "notes.doc"},
                     ""},
        AdditionCase{"onlyRejectedPathsClearTheSelection", {}, {"a.jpg", "b.jpg"}, {"x.jxl"}, ""},
        AdditionCase{"aListFileReplacesWhatCameBefore",
                     {{"l.txt", "x.jpg\r\ny.jpg\r\n"}},
                     {"a.jpg"},
                     {"b.jpg", "$D/l.txt", "c.png"},
                     ""},
        AdditionCase{"aListFileLastLeavesItsOwnSelection",
                     {{"l.txt", "x.jpg\nnotes.doc\n"}},
                     {"a.jpg"},
                     {"b.jpg", "$D/l.txt"},
                     ""},
        AdditionCase{"anEmptyListFileEmptiesTheList", {{"l.txt", ""}}, {"a.jpg"}, {"$D/l.txt"}, ""},
        AdditionCase{"aListFileOfUnreadableListFilesEmptiesTheListWithoutARefresh",
                     {{"l.txt", "$D/missing.txt\n$D/l.txt\n"}},
                     {"a.jpg"},
                     {"$D/l.txt"},
                     ""},
        AdditionCase{"unreadableListFilesLeaveTheListAndSelectionAndBoxInOrder",
                     {{"binary.txt", "\xff\xfe\x80"}},
                     {"a.jpg", "b.jpg"},
                     {"$D/missing.txt", "$D/binary.txt"},
                     ""},
        AdditionCase{"boxesBeforeAndAfterTheLastRefreshKeepTheirPlaces",
                     {{"outer.txt", "x.jpg\n$D/missing1.txt\n$D/inner.txt\nz.jpg\n"},
                      {"inner.txt", "p.jpg\n$D/outer.txt\nq.jpg"}},
                     {},
                     {"a.jpg", "$D/outer.txt", "$D/missing2.txt", "b.jpg", "$D/missing3.txt"},
                     ""},
        AdditionCase{"listFilesNestedTooDeepAreRefused",
                     {{"l1.txt", "1.jpg\n$D/l2.txt"},
                      {"l2.txt", "2.jpg\n$D/l3.txt"},
                      {"l3.txt", "3.jpg\n$D/l4.txt"},
                      {"l4.txt", "4.jpg\n$D/l5.txt"},
                      {"l5.txt", "5.jpg\n$D/l6.txt"},
                      {"l6.txt", "6.jpg\n$D/l7.txt"},
                      {"l7.txt", "7.jpg\n$D/l8.txt"},
                      {"l8.txt", "8.jpg\n$D/l9.txt"},
                      {"l9.txt", "9.jpg\n$D/l10.txt"},
                      {"l10.txt", "10.jpg\n$D/l11.txt"},
                      {"l11.txt", "11.jpg\n$D/l12.txt"},
                      {"l12.txt", "12.jpg\n$D/l13.txt"},
                      {"l13.txt", "13.jpg\n$D/l14.txt"},
                      {"l14.txt", "14.jpg\n$D/l15.txt"},
                      {"l15.txt", "15.jpg\n$D/l16.txt"},
                      {"l16.txt", "16.jpg\n$D/l17.txt\nlast.jpg"},
                      {"l17.txt", "17.jpg"}},
                     {},
                     {"$D/l1.txt"},
                     ""},
        AdditionCase{"aFailingLastRefreshOutsideListFilesGoesToTheCaller",
                     {},
                     {"a.jpg"},
                     {"b.jpg", "bad.jpg", "$D/missing.txt"},
                     "bad.jpg"},
        AdditionCase{"aFailingLastRefreshInAListFileEndsItWithItsBox",
                     {{"l.txt", "a.jpg\nbad.jpg\n$D/missing1.txt\n"}},
                     {},
                     {"$D/l.txt", "$D/missing2.txt"},
                     "bad.jpg"},
        AdditionCase{"aFailingLastRefreshInANestedListFileEndsOnlyThatOne",
                     {{"outer.txt", "$D/inner.txt\n$D/missing1.txt\n"},
                      {"inner.txt", "bad.jpg\n$D/missing2.txt"}},
                     {},
                     {"$D/outer.txt"},
                     "bad.jpg"}),
    [](const testing::TestParamInfo<AdditionCase>& info) { return std::string(info.param.name); });

// The additions that list files make are worked out apart from the list, ready to be carried out
// later; nothing changes until then.
TEST_F(BulkChanges, aPlannedAdditionChangesNothingUntilItIsCarriedOut)
{
    writeFile("l.txt", "x.jpg\ny.jpg\n");
    ObservedList observed;
    insertEach(observed.list, {"a.jpg"});

    // Planning takes the paths alone and is given no list, so the entry added above cannot
    // influence it.
    const ListAddition addition = planAddition(inDir({"b.jpg", "$D/l.txt", "c.jpg"}));
    EXPECT_EQ(observed.list.get_file_list(), QStringList{"a.jpg"});

    observed.list.apply(addition);
    // The list file replaces both "a.jpg" and the "b.jpg" planned before it, leaving x and y. Then
    // "c.jpg" is appended at row 2 and becomes the selected entry.
    EXPECT_EQ(observed.list.get_file_list(), (QStringList{"x.jpg", "y.jpg", "c.jpg"}));
    EXPECT_EQ(observed.list.selectedRows(), QList<int>{2});
}

TEST_F(BulkChanges, aLongListFileIsOneChangeOfTheModelAndOneRefresh)
{
    // Numbering starts at 0, so the last of the 10000 entries is IMG_9999 at row 9999. The line
    // end after it must not produce one more entry, and no "\r" may stay on a name.
    QByteArray content;
    for (int i = 0; i < 10000; ++i)
        content += "C:\\photos\\IMG_" + QByteArray::number(i) + ".JPG\r\n";
    writeFile("long.txt", content.constData());
    ObservedList observed;
    const ModelChanges changes(observed.list.model());

    observed.list.insertAll({dir.filePath(QStringLiteral("long.txt"))});

    EXPECT_EQ(observed.list.count(), 10000);
    EXPECT_EQ(observed.list.get_file_list().last(), "C:\\photos\\IMG_9999.JPG");
    EXPECT_EQ(observed.list.selectedRows(), QList<int>{9999});
    EXPECT_EQ(observed.list.selectionModel()->currentIndex().row(), 9999);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(observed.refreshes, 1);
}

// The rules of the moves and of deleting, entry by entry, on Qt's own list model: what the list
// did before it changed in bulk.
class EntryByEntry {
public:
    EntryByEntry(const QStringList& entries, const QList<int>& selected, int current)
        : model_(entries)
    {
        // Select adds to what is selected already, so the rows build up one by one. NoUpdate then
        // sets the current entry without touching them, which allows a current entry outside the
        // selection.
        for (const int row : selected)
            selection_.select(model_.index(row), QItemSelectionModel::Select);
        selection_.setCurrentIndex(model_.index(current), QItemSelectionModel::NoUpdate);
    }

    // Expects `rows` ascending. If row 0 is among them nothing moves, not even a separate block
    // further down.
    void moveUp(const QList<int>& rows)
    {
        if (rows.isEmpty() || rows.first() == 0)
            return;
        QList<int> moved;
        // Top to bottom matters for neighbours. For rows 3 to 6 the swaps are 2/3, 3/4, 4/5 and
        // 5/6: the entry from row 2 sinks to row 6, and the block keeps its order at rows 2 to 5.
        for (const int row : rows) {
            swap(row - 1, row);
            moved.append(row - 1);
        }
        select(moved);
    }

    void moveDown(const QList<int>& rows)
    {
        if (rows.isEmpty() || rows.last() == model_.rowCount() - 1)
            return;
        QList<int> moved;
        // The mirror image of moveUp(), so it runs from the bottom: for rows 3 to 6 the entry from
        // row 7 rises to row 3. Prepending keeps `moved` ascending, 4 to 7, so that select() finds
        // the topmost row first.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
            swap(*row, *row + 1);
            moved.prepend(*row + 1);
        }
        select(moved);
    }

    void deleteRows(const QList<int>& rows)
    {
        // From the bottom up, so that a removal does not shift the rows still to be removed. Going
        // down with rows 1 and 4, the second removal would hit the entry that began at row 5.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            model_.removeRows(*row, 1);
        // Clears the selection but not the current index, which QItemSelectionModel has already
        // moved to a neighbour if its own row was removed.
        selection_.clearSelection();
    }

    ListState state() const
    {
        // The empty boxes, the false flag and the missing refresh are expectations too: a bulk
        // change compared with this state must show no box, must not fail and must not refresh.
        ListState state{model_.stringList(), {}, selection_.currentIndex().row(), {}, false, {}};
        for (const QModelIndex& index : selection_.selectedRows())
            state.selected.append(index.row());
        // selectedRows() promises no order, and ListState compares the rows position by position.
        std::sort(state.selected.begin(), state.selected.end());
        return state;
    }

private:
    // Exchanges the texts only. The selection belongs to rows and stays behind, which is why the
    // moves call select() afterwards.
    void swap(int upper, int lower)
    {
        const QVariant upperText = model_.index(upper).data();
        model_.setData(model_.index(upper), model_.index(lower).data());
        model_.setData(model_.index(lower), upperText);
    }

    void select(const QList<int>& rows)
    {
        // Collects the rows first so that ClearAndSelect replaces the old selection once; used row
        // by row it would leave only the last one selected.
        QItemSelection selection;
        for (const int row : rows)
            selection.select(model_.index(row), model_.index(row));
        selection_.select(selection, QItemSelectionModel::ClearAndSelect);
        // A move makes the topmost moved row current, wherever the current entry was: rows 3 to 6
        // moved up with row 9 current end with row 2 current. `rows` must not be empty, which both
        // callers ensure by returning early.
        selection_.setCurrentIndex(model_.index(rows.first()), QItemSelectionModel::NoUpdate);
    }

    QStringListModel model_;
    // Declared after `model_`, so it is destroyed before the model it points to.
    QItemSelectionModel selection_{&model_};
};

struct SelectionCase {
    const char* name;
    // Ascending and within 0 to 11, because EntryByEntry reads the first and last elements as the
    // topmost and bottommost rows.
    QList<int> selected; // of 12 entries
    int current;
};

class ChangingTheSelectedEntries : public BulkChanges,
                                   public testing::WithParamInterface<SelectionCase> {
protected:
    ChangingTheSelectedEntries()
    {
        // Gives "a.jpg" to "l.jpg". All differ, so an entry in the wrong place always shows in a
        // comparison.
        for (int i = 0; i < 12; ++i)
            entries.append(QStringLiteral("%1.jpg").arg(QChar(u'a' + i)));
    }

    // Twelve entries with the case's selection and current entry.
    std::unique_ptr<ObservedList> prepared() const
    {
        // On the heap because the change handler holds the object's address, so it cannot be
        // returned by moving it.
        auto observed = std::make_unique<ObservedList>();
        insertEach(observed->list, entries);
        QItemSelectionModel* selection = observed->list.selectionModel();
        // Adding leaves the last entry selected, which would otherwise mix with the rows of the
        // case.
        selection->clearSelection();
        for (const int row : GetParam().selected)
            selection->select(observed->list.model()->index(row), QItemSelectionModel::Select);
        selection->setCurrentIndex(observed->list.model()->index(GetParam().current),
                                   QItemSelectionModel::NoUpdate);
        // Forgets the refreshes caused by filling the list, so the state matches a reference that
        // never refreshes.
        observed->refreshes = 0;
        observed->refreshedWith.reset();
        return observed;
    }

    QStringList entries;
};

// Each is one change of the model, and ends with the entries, the selection and the current
// entry that changing them entry by entry ends with; none refreshes.
TEST_P(ChangingTheSelectedEntries, isOneChangeAndEndsAsEntryByEntry)
{
    const SelectionCase& c = GetParam();
    struct Change {
        const char* name;
        std::function<void(ImageList&)> inBulk;
        std::function<void(EntryByEntry&)> byEntry;
    };
    const Change changes[] = {
        {"up", [](ImageList& list) { list.moveUp(); },
         [&](EntryByEntry& reference) { reference.moveUp(c.selected); }},
        {"down", [](ImageList& list) { list.moveDown(); },
         [&](EntryByEntry& reference) { reference.moveDown(c.selected); }},
        {"delete", [](ImageList& list) { list.deleteSelected(); },
         [&](EntryByEntry& reference) { reference.deleteRows(c.selected); }},
    };
    for (const Change& change : changes) {
        // Reference and list are built anew for each change, so "down" does not start from what
        // "up" left behind.
        EntryByEntry reference(entries, c.selected, c.current);
        change.byEntry(reference);
        const std::unique_ptr<ObservedList> observed = prepared();
        const ModelChanges modelChanges(observed->list.model());

        change.inBulk(observed->list);

        EXPECT_EQ(observed->state(), reference.state()) << change.name;
        // Since all entries differ, an unchanged list means nothing was moved or deleted, and then
        // the model must stay silent. An example is moving up with row 0 selected.
        EXPECT_EQ(modelChanges.count(), observed->list.get_file_list() == entries ? 0 : 1)
            << change.name;
        EXPECT_EQ(observed->refreshes, 0) << change.name;
    }
}

// Rows 0 and 11 block moving up and down. Rows 0, 1, 5, 6, 7 and 11 hold both, so neither move
// does anything while deleting still leaves six entries. Rows 1, 4, 7 and 10 can go either way, to
// 0, 3, 6, 9 or to 2, 5, 8, 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangingTheSelectedEntries,
    testing::Values(SelectionCase{"oneInTheMiddle", {5}, 5},
                    SelectionCase{"aBlockWithTheCurrentEntryOutside", {3, 4, 5, 6}, 9},
                    SelectionCase{"everyThirdCurrentOnOne", {1, 4, 7, 10}, 7},
                    SelectionCase{"blocksApartCurrentInside", {0, 1, 5, 6, 7, 11}, 6},
                    SelectionCase{"theTopBlockWithTheCurrentEntryInIt", {0, 1, 2}, 1},
                    SelectionCase{"theBottomBlockWithTheCurrentEntryInIt", {9, 10, 11}, 10},
                    SelectionCase{"everyEntry", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4},
                    SelectionCase{"nothingSelected", {}, 3}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(BulkChanges, aSortIsOneChangeAndSelectsNothing)
{
    ObservedList observed;
    insertEach(observed.list, {"c.jpg", "a.jpg", "b.jpg"});
    const ModelChanges changes(observed.list.model());

    // Each number is the old row that goes to that place: old row 1 "a.jpg" first, then old row 2
    // "b.jpg", then old row 0 "c.jpg". Read the other way round, as new places, the numbers would
    // give b, c, a.
    observed.list.reorder({1, 2, 0});

    EXPECT_EQ(observed.list.get_file_list(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_TRUE(observed.list.selectedRows().isEmpty());
    EXPECT_EQ(changes.count(), 1);
}

// Remarks given to entries far apart are one change, and remarks given again as they are none;
// the refresh of the count and the preview does not show them.
TEST_F(BulkChanges, givingRemarksIsOneChangeAndNoRefresh)
{
    ObservedList observed;
    insertEach(observed.list, {"a.jpg", "b.jpg", "a.jpg", "c.jpg"});
    observed.refreshes = 0;
    const ModelChanges changes(observed.list.model());

    // One element for each entry in list order; std::nullopt leaves that entry's remark alone.
    observed.list.setRemarks(
        {QStringLiteral("first"), std::nullopt, std::nullopt, QStringLiteral("last")});
    EXPECT_EQ(remarksOf(observed.list.entries()), (QStringList{"first", "", "", "last"}));
    EXPECT_EQ(changes.count(), 1);
    // Row 0 gets the remark it has, row 2 an empty one where there is none, and row 3 keeps
    // "last". Nothing differs, so the count of changes stays at 1.
    observed.list.setRemarks({QStringLiteral("first"), std::nullopt, QString(), std::nullopt});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(observed.refreshes, 0);
    EXPECT_TRUE(observed.list.hasRemarks());
}

// Two entries of one path keep their own remarks through every change of order, and lose them
// with themselves.
TEST_F(BulkChanges, remarksGoWhereTheirEntriesGo)
{
    ObservedList observed;
    ImageList& list = observed.list;
    insertEach(list, {"a.jpg", "b.jpg", "a.jpg"});
    list.setRemarks({QStringLiteral("a1"), QStringLiteral("b"), QStringLiteral("a2")});

    // Puts old row 2 first, then old rows 0 and 1. The paths alone could not show whether the two
    // "a.jpg" entries were exchanged; their remarks can.
    list.reorder({2, 0, 1});
    EXPECT_EQ(list.get_file_list(), (QStringList{"a.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(remarksOf(list.entries()), (QStringList{"a2", "a1", "b"}));

    list.selectionModel()->select(list.model()->index(2), QItemSelectionModel::ClearAndSelect);
    list.moveUp();
    EXPECT_EQ(remarksOf(list.entries()), (QStringList{"a2", "b", "a1"}));
    // Nothing is selected anew here: the selection followed "b.jpg" to row 1, so moving down takes
    // the same entry back to row 2.
    list.moveDown();
    EXPECT_EQ(remarksOf(list.entries()), (QStringList{"a2", "a1", "b"}));

    list.selectionModel()->select(list.model()->index(0), QItemSelectionModel::ClearAndSelect);
    // Removes the entry at row 0 with its remark "a2". The other entry of the same path must keep
    // "a1", so remarks cannot be looked up by path.
    list.deleteSelected();
    EXPECT_EQ(remarksOf(list.entries()), (QStringList{"a1", "b"}));

    insertEach(list, {"c.jpg"});
    EXPECT_EQ(remarksOf(list.entries()), (QStringList{"a1", "b", ""}));
    // The text shown for an entry with a remark carries the mark after its path, while "c.jpg",
    // which has none, shows the path alone.
    EXPECT_EQ(list.model()->index(0).data().toString(), "a.jpg" + ImageListModel::REMARK_MARK);
    EXPECT_EQ(list.model()->index(2).data().toString(), QStringLiteral("c.jpg"));
}

// The values of one field of every entry, in list order.
QStringList valuesOf(const ImageList& list, const QString& field)
{
    // An entry without the field contributes an empty string, so a position in the result is also
    // a row.
    QStringList values;
    for (const ListEntry& entry : list.entries())
        values.append(fieldValue(entry, field));
    return values;
}

// A value typed key by key into three selected entries, one of which held a part of it already,
// is one step that Ctrl+Z takes back from all three; typing into another field, or anew, is
// another step, and typing back to where it began leaves no step.
TEST_F(BulkChanges, typingAValueIntoSeveralEntriesIsOneStep)
{
    ObservedList observed;
    ImageList& list = observed.list;
    insertEach(list, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    list.setValues({{1, "工種", "old"}, {2, "工種", "ab"}});
    QUndoStack& stack = *list.undoStack();
    // Filling the list may leave steps of its own on the stack, so the test counts from `start`.
    // The clean mark tells later whether undoing came back to exactly this state.
    stack.setClean();
    const int start = stack.index();
    const QList<int> three = {0, 1, 2};

    // The same rows, field and number 7 join the three calls into one step. At "ab" row 2 is back
    // at its first value while the others are not, yet the joined step must still restore that row
    // after "abc".
    for (const QString typed : {"a", "ab", "abc"})
        list.setValue(three, "工種", typed, 7);
    EXPECT_EQ(valuesOf(list, "工種"), (QStringList{"abc", "abc", "abc", ""}));
    EXPECT_EQ(stack.index(), start + 1);
    // The number is 7 again but the field differs, so this is a second step. The next call has a
    // new number and is a third, although it returns to the first field.
    list.setValue(three, FIELD_REMARK, "r", 7);
    list.setValue({0, 1}, "工種", "x", 8);
    EXPECT_EQ(stack.index(), start + 3);

    stack.undo();
    stack.undo();
    EXPECT_EQ(remarksOf(list.entries()), (QStringList{"", "", "", ""}));
    stack.undo();
    // The third undo takes back all of the typing at once and gives each row its own former value:
    // none, "old" and "ab".
    EXPECT_EQ(valuesOf(list, "工種"), (QStringList{"", "old", "ab", ""}));
    EXPECT_TRUE(stack.isClean());
    EXPECT_TRUE(list.entries().at(0).fields.isEmpty()); // an emptied value is no value
    stack.redo();
    // Redoing goes straight to the last value typed, not to the first key.
    EXPECT_EQ(valuesOf(list, "工種"), (QStringList{"abc", "abc", "abc", ""}));

    stack.setClean();
    // The first call adds a step and the second, with the same number 9, joins it and restores the
    // empty value. The step then has no effect and is dropped, so the index returns to `start +
    // 1`, where the stack was marked clean.
    list.setValue({3}, "測点", "N", 9);
    list.setValue({3}, "測点", "", 9);
    EXPECT_EQ(stack.index(), start + 1);
    EXPECT_TRUE(stack.isClean());
    // The field itself must be gone from the entry, not kept with an empty value.
    EXPECT_EQ(list.entries().at(3).fields, (QMap<QString, QString>{}));
}

} // namespace
