// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

// Entries dragged with the mouse to another place in the list. The press and the move past the
// drag distance go to the list as a person makes them and start Qt's drag there; the offscreen
// platform ends that drag at once, so its moves and its drop are then sent to the list's viewport
// with what the drag carried, as the windowing system sends them.
namespace {

// Where a drop lands: in the upper or lower half of an entry, or below the last entry.
struct Spot {
    enum Part { Upper, Lower, BelowAll } part;
    int row = 0;
};

class ListDragTest : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }

    // Five entries a to e; b has the remark "rb", d a quarter turn; d is selected.
    void openFive()
    {
        QStringList paths;
        for (const char* name : {"a", "b", "c", "d", "e"})
            paths.append(makeImage(QString::fromLatin1(name) + QStringLiteral(".png")));
        if (root)
            restart(paths);
        else
            start(paths);
        root->show();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        clickEntry(1);
        QWidget* field = frame->remarkField->viewport();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        for (const char character : {'r', 'b'})
            QTest::keyClick(frame->remarkField, character);
        clickEntry(3);
        press(Qt::Key_R);
        ASSERT_EQ(shown(), QStringList({"a", "b/rb", "c", "d@1", "e"}));
    }

    // Each entry as its file's base name, "/remark" and "@turns" after it when it has them.
    QStringList shown() const
    {
        QStringList entries;
        for (qsizetype row = 0; row < frame->get_file_list().size(); ++row) {
            QString entry = QFileInfo(frame->get_file_list().at(row)).baseName();
            if (!frame->imageList.entries().at(row).remark.isEmpty())
                entry += u'/' + frame->imageList.entries().at(row).remark;
            if (frame->imageList.entries().at(row).clockwiseTurns != 0)
                entry += u'@' + QString::number(frame->imageList.entries().at(row).clockwiseTurns);
            entries.append(entry);
        }
        return entries;
    }

    QList<int> selected() const { return frame->imageList.selectedRows(); }

    QRect entryRect(int row) const
    {
        return frame->listbox_01->visualRect(frame->listbox_01->model()->index(row, 0));
    }

    QPoint pointAt(Spot spot) const
    {
        if (spot.part == Spot::BelowAll) {
            const QRect last = entryRect(frame->listbox_01->model()->rowCount() - 1);
            return {last.center().x(), last.bottom() + last.height()};
        }
        const QRect entry = entryRect(spot.row);
        return {entry.center().x(),
                spot.part == Spot::Upper ? entry.top() + 2 : entry.bottom() - 2};
    }

    std::unique_ptr<QMimeData> pickUp(int row) { return pickUpEntries(frame->listbox_01, row); }

    // Moves `carried` over the list to `spot` and drops it there. Returns whether the list showed
    // its drop indicator, taking the drop.
    bool dropAt(const QMimeData& carried, Spot spot)
    {
        const bool indicated = dropOnList(frame->listbox_01, carried, pointAt(spot));
        settle();
        return indicated;
    }
};

struct Drag {
    const char* name;
    QList<int> select; // clicked in order, Ctrl held after the first
    int pickedUp;      // the selected entry pressed on
    Spot spot;
    QStringList after; // empty: nothing moves
    QList<int> selectedAfter;
};

TEST_F(ListDragTest, theSelectedEntriesLandWhereTheyAreDroppedAsOneStepWithRemarksAndTurns)
{
    const std::vector<Drag> drags = {
        {"one entry down", {1}, 1, {Spot::Lower, 3}, {"a", "c", "d@1", "b/rb", "e"}, {3}},
        {"two apart up", {1, 3}, 3, {Spot::Upper, 0}, {"b/rb", "d@1", "a", "c", "e"}, {0, 1}},
        {"past the end", {0, 3}, 0, {Spot::BelowAll}, {"b/rb", "c", "e", "a", "d@1"}, {3, 4}},
        {"onto itself", {2}, 2, {Spot::Lower, 2}, {}, {2}},
        {"just above itself", {2}, 2, {Spot::Lower, 1}, {}, {2}},
        {"onto one of its own", {1, 3}, 1, {Spot::Upper, 3}, {}, {1, 3}},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        openFive();
        const QStringList before = shown();
        for (qsizetype i = 0; i < drag.select.size(); ++i)
            clickEntry(drag.select[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        const QList<int> selectedBefore = selected();

        const std::unique_ptr<QMimeData> carried = pickUp(drag.pickedUp);
        EXPECT_EQ(selected(), selectedBefore) << "picking up keeps the selection";
        const bool indicated = dropAt(*carried, drag.spot);
        if (!drag.after.isEmpty()) {
            EXPECT_TRUE(indicated) << "the drop indicator shows where they land";
        }
        EXPECT_EQ(selected(), drag.selectedAfter);
        if (drag.after.isEmpty()) {
            EXPECT_EQ(shown(), before);
            // No step of its own: the turn before it is the one taken back.
            press(Qt::Key_Z);
            EXPECT_EQ(shown(), QStringList({"a", "b/rb", "c", "d", "e"}));
            continue;
        }
        EXPECT_EQ(shown(), drag.after);
        EXPECT_EQ(frame->label_21->text(), QStringLiteral("全部で5個です。"));

        press(Qt::Key_Z);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(selected(), selectedBefore);
        press(Qt::Key_Y);
        EXPECT_EQ(shown(), drag.after);
        EXPECT_EQ(selected(), drag.selectedAfter);
    }
}

TEST_F(ListDragTest, aDragThatIsNotTheListsLatestMovesNothing)
{
    openFive();
    clickEntry(0);
    const std::unique_ptr<QMimeData> stale = pickUp(0);
    press(Qt::Key_Down); // the entries have moved since that drag
    // The latest drag of the list picked up entries too, and ended elsewhere.
    const QByteArray latest = pickUp(1)->data(ImageListModel::ENTRIES_MIME_TYPE);
    ASSERT_FALSE(latest.isEmpty());
    const QStringList before = shown();
    const QByteArray others[] = {
        stale->data(ImageListModel::ENTRIES_MIME_TYPE),
        QByteArrayLiteral("1:1:1"), // another program's entries, or another window's
        QByteArray(),
        latest.chopped(1),
        latest + '0',
        latest + QByteArray(1 << 20, '\0'),
    };
    for (const QByteArray& bytes : others) {
        QMimeData carried;
        carried.setData(ImageListModel::ENTRIES_MIME_TYPE, bytes);
        EXPECT_FALSE(dropAt(carried, {Spot::BelowAll})) << bytes.left(40).toStdString();
        EXPECT_EQ(shown(), before);
    }
}

TEST_F(ListDragTest, filesDroppedFromAnotherProgramAreStillAdded)
{
    openFive();
    const QString added = makeImage(QStringLiteral("f.png"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(added)});
    EXPECT_TRUE(dropAt(files, {Spot::Upper, 0}));
    frame->drop_check();
    settle();
    EXPECT_EQ(shown(), QStringList({"a", "b/rb", "c", "d@1", "e", "f"}));
}

} // namespace
