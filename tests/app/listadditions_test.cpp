// SPDX-License-Identifier: GPL-3.0-or-later
// Additions of many paths through the window as a person makes them: files dropped on the list,
// a long list file on the command line, a sort from the list's menu. Each must leave what adding
// the paths one by one leaves (the list's own one-by-one road is the reference), preview only the
// entry it ends on, and let the window repaint and answer while it is worked out.
#include "appfixture.h"
#include "logcapture.h"

#include "imagelist/imageorder.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Holds back the thumbnails of chosen photos until it is opened (or 20 seconds have passed, so
// that a window that waits for it fails its test instead of hanging it), and notes every photo
// whose thumbnail was made.
class ThumbnailGate {
public:
    // The maker keeps what it needs alive: a worker may still be in it when the test ends.
    ThumbnailMaker maker(QStringList heldBack)
    {
        return [state = state_, heldBack](const QString& path) {
            {
                std::unique_lock lock(state->mutex);
                state->made.append(path);
                if (heldBack.contains(path)) {
                    ++state->waiting;
                    state->changed.wait_for(lock, std::chrono::seconds(20),
                                            [&] { return state->open; });
                    --state->waiting;
                }
            }
            return previewThumbnail(path);
        };
    }

    void open()
    {
        const std::scoped_lock lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }
    // Whether a held-back thumbnail is being waited for now.
    bool holding() const
    {
        const std::scoped_lock lock(state_->mutex);
        return state_->waiting > 0;
    }
    QStringList made() const
    {
        const std::scoped_lock lock(state_->mutex);
        return state_->made;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int waiting = 0;
        QStringList made;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// What adding paths one by one leaves, as the list's own one-by-one road leaves it.
struct Reference {
    QStringList entries;
    QList<int> selected;
    QStringList messages;
};

Reference addOneByOne(const QStringList& paths)
{
    ScriptedDialogs dialogs;
    ImageList list(dialogs);
    runGuarded([&] {
        for (const QString& path : paths)
            list.insert(path);
    });
    Reference reference{list.get_file_list(), list.selectedRows(), {}};
    for (const ScriptedDialogs::Shown& box : dialogs.shown)
        reference.messages.append(box.message);
    return reference;
}

// The thumbnail as the window's label holds it.
QImage shownThumbnail(const QString& path)
{
    return QPixmap::fromImage(previewThumbnail(path)).toImage();
}

QStringList sorted(QStringList paths)
{
    paths.sort();
    return paths;
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QTest::qWait(5);
    return done();
}

class ListAdditionsTest : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }

    // The window as a person has it: shown and active.
    MosaroApplication& open(const QStringList& arguments = {})
    {
        MosaroApplication& app = start(arguments);
        root->show();
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        return app;
    }

    enum class Files { All, LastOnly };
    // The paths of `count` photos in a folder of the home, in name order. Only the last is a
    // picture, the one an addition of them previews; the others are empty files, or with
    // LastOnly not there at all, as a list file may name them.
    QStringList photos(int count, const QString& folder = QStringLiteral("photos"),
                       Files files = Files::All)
    {
        QDir(home.path()).mkdir(folder);
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString name =
                QStringLiteral("%1/IMG_%2.png").arg(folder).arg(i, 5, 10, QChar(u'0'));
            if (i == count - 1)
                paths.append(makeImage(name, {40, 30}, Qt::darkCyan));
            else if (files == Files::All)
                paths.append(makeFile(name, {}));
            else
                paths.append(homePath(name));
        }
        return paths;
    }

    QString listFile(const QString& name, const QStringList& lines)
    {
        return makeFile(name, (lines.join(QStringLiteral("\n")) + QStringLiteral("\n")).toUtf8());
    }

    // Drops `paths` on the list, where the mouse is, as the system delivers a drop.
    void dropOnTheList(MosaroApplication& app, const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint at = app.listbox_01->mapTo(root.get(), app.listbox_01->rect().center());
        QWidget* target = root->childAt(at);
        ASSERT_NE(target, nullptr);
        const QPointF local = target->mapFrom(root.get(), at);
        QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }

    // Checks that the window shows `reference`, previewed at the entry it ends on.
    void expectShown(MosaroApplication& app, const Reference& reference)
    {
        EXPECT_EQ(app.get_file_list(), reference.entries);
        EXPECT_EQ(app.imageList.selectedRows(), reference.selected);
        EXPECT_EQ(app.label_21->text(),
                  QStringLiteral("全部で%1個です。").arg(reference.entries.size()));
        EXPECT_EQ(takeMessages(), reference.messages);
        if (reference.selected.isEmpty()) {
            EXPECT_TRUE(app.label_18->pixmap().isNull());
            EXPECT_TRUE(app.label_22->text().isEmpty());
            return;
        }
        const int row = reference.selected.constFirst();
        const QString path = reference.entries.at(row);
        EXPECT_EQ(app.label_18->pixmap().toImage(), shownThumbnail(path));
        EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(%1) %2」")
                                            .arg(row + 1)
                                            .arg(QFileInfo(path).completeBaseName()));
    }

    // Clicks the entry at `row` of the window's list, which gives the list the focus.
    static void clickRow(MosaroApplication& app, int row)
    {
        const QRect line = app.listbox_01->visualRect(app.imageList.model()->index(row));
        QTest::mouseClick(app.listbox_01->viewport(), Qt::LeftButton, {}, line.center());
    }

    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    ThumbnailGate gate;
};

TEST_F(ListAdditionsTest, aDropOfAThousandFilesLeavesWhatAddingThemOneByOneLeaves)
{
    QStringList dropped = photos(1000);
    // Among them what a person drops by mistake, and a list file that replaces the list: the
    // files after it follow its entries, and the box of a list file it names that is gone.
    dropped.insert(400, makeFile(QStringLiteral("notes.doc"), "words"));
    const QStringList listed = photos(300, QStringLiteral("listed"), Files::LastOnly);
    dropped.insert(700, listFile(QStringLiteral("list.txt"),
                                 listed.mid(0, 150) +
                                     QStringList{homePath(QStringLiteral("gone.txt")), {}} +
                                     listed.mid(150)));
    const QString before = photos(3, QStringLiteral("before")).constLast();
    thumbnails = gate.maker({});
    MosaroApplication& app = open({before});
    const Reference reference = addOneByOne(app.get_file_list() + dropped);

    dropOnTheList(app, dropped);
    ASSERT_TRUE(waitFor([&] { return app.dropPoll().waiting().isEmpty(); }))
        << "the poll takes the drop";
    settle();

    expectShown(app, reference);
    ASSERT_EQ(reference.messages.size(), 1);
    // The photo the window started with, the one the drop ends on and the two above it, made
    // ahead for ↑: no other was decoded.
    const QStringList near = reference.entries.mid(reference.entries.size() - 3);
    EXPECT_TRUE(waitFor([&] { return !app.makingAhead(); }));
    EXPECT_EQ(sorted(gate.made()), sorted(QStringList{before} + near));
}

TEST_F(ListAdditionsTest, aLongListFileOnTheCommandLineLeavesWhatAddingItsLinesOneByOneLeaves)
{
    const QStringList listed = photos(2000, QStringLiteral("photos"), Files::LastOnly);
    QStringList lines = listed;
    lines.insert(10, QString());                             // a blank line
    lines.insert(500, QStringLiteral("  leading.png   "));   // kept with its leading spaces
    lines.insert(900, homePath(QStringLiteral("list.txt"))); // itself: refused with its box
    lines.insert(1500, QStringLiteral("scan.Txt"));          // neither image nor list file
    const QString file = listFile(QStringLiteral("list.txt"), lines);
    const Reference reference = addOneByOne({file});
    thumbnails = gate.maker({});

    MosaroApplication& app = open({file});

    expectShown(app, reference);
    EXPECT_EQ(reference.entries.size(), 2001);
    // The entry it ends on and the two above it, made ahead for ↑.
    EXPECT_TRUE(waitFor([&] { return !app.makingAhead(); }));
    EXPECT_EQ(sorted(gate.made()), sorted(reference.entries.mid(2001 - 3)));
}

TEST_F(ListAdditionsTest, sortingThousandsFromTheListsMenuLeavesTheSortedListUnselected)
{
    QStringList listed = photos(1500, QStringLiteral("photos"), Files::LastOnly);
    // Named last, the one picture among them is the one its loading previews.
    std::reverse(listed.begin(), listed.end() - 1);
    MosaroApplication& app = open({listFile(QStringLiteral("list.txt"), listed)});
    const Reference reference{sortedByFileName(listed), {}, {}};

    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("ファイル名順に並べ替え"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    QWidget* viewport = app.listbox_01->viewport();
    const QPoint at(20, 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &rightClick);
    settle();

    expectShown(app, reference);
}

TEST_F(ListAdditionsTest, theWindowRepaintsAndAnswersWhileADropIsAdded)
{
    const QStringList dropped = photos(300);
    thumbnails = gate.maker({dropped.constLast()});
    MosaroApplication& app = open();
    app.combobox_15->lineEdit()->setFocus();
    const PaintCounter painted(app.combobox_15->lineEdit());

    dropOnTheList(app, dropped);
    ASSERT_TRUE(waitFor([&] { return gate.holding(); })) << "the addition makes its preview";
    const int paintedBefore = painted.count;
    app.combobox_15->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("%N"));
    EXPECT_TRUE(waitFor([&] { return painted.count > paintedBefore; }));
    EXPECT_EQ(app.combobox_15->currentText(), QStringLiteral("%N"));
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で0個です。")) << "not added yet";

    gate.open();
    settle();
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で300個です。"));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「300」"));
}

TEST_F(ListAdditionsTest, theExitButtonAnswersWhileADropIsAddedAndTheAdditionIsLeft)
{
    const QStringList dropped = photos(50);
    thumbnails = gate.maker({dropped.constLast()});
    MosaroApplication& app = open();
    dropOnTheList(app, dropped);
    ASSERT_TRUE(waitFor([&] { return gate.holding(); }));

    QTest::mouseClick(app.button_06, Qt::LeftButton);
    EXPECT_TRUE(root->isDestroyed());
    gate.open();
    root.reset();
}

// A command on the list sees the files dropped before it, though their addition was still in
// work when it was clicked.
TEST_F(ListAdditionsTest, aCommandClickedWhileADropIsAddedSeesTheDroppedFiles)
{
    const QStringList dropped = photos(20);
    thumbnails = gate.maker({dropped.constLast()});
    MosaroApplication& app = open();
    dropOnTheList(app, dropped);
    ASSERT_TRUE(waitFor([&] { return gate.holding(); }));
    const QString saved = homePath(QStringLiteral("saved.txt"));
    dialogs.saveFileNames.push_back(saved);

    // The person's click waits for the addition, which a moment later may go on.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.open();
    });
    QTest::mouseClick(app.button_01, Qt::LeftButton);
    opener.join();

    QFile list(saved);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              dropped);
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で20個です。"));
}

// The preview of an entry no longer selected is not waited for: its photo still decoding, the
// entry selected next shows its own, and the late one is dropped.
TEST_F(ListAdditionsTest, thePreviewOfAnEntryLeftBehindIsNotWaitedFor)
{
    const QString slow = makeImage(QStringLiteral("slow.png"), {40, 30}, Qt::red);
    const QString quick = makeImage(QStringLiteral("quick.png"), {40, 30}, Qt::blue);
    thumbnails = gate.maker({slow});
    MosaroApplication& app = open({slow, quick});

    clickRow(app, 0);
    ASSERT_TRUE(waitFor([&] { return gate.holding(); }));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(1) slow」"));
    clickRow(app, 1);
    EXPECT_TRUE(waitFor([&] { return !app.busy(); }));
    EXPECT_TRUE(gate.holding()) << "shown while the other is still being made";
    EXPECT_EQ(app.label_18->pixmap().toImage(), shownThumbnail(quick));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(2) quick」"));

    gate.open();
    QTest::qWait(50);
    EXPECT_EQ(app.label_18->pixmap().toImage(), shownThumbnail(quick));
}

// A person going down the list with ↓ finds the next photo's thumbnail made while looking at
// the one selected: it is shown with the key press, not made after it.
TEST_F(ListAdditionsTest, theEntryBelowTheSelectedOneIsMadeAheadAndShownWithTheKeyPress)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QStringList paths;
    for (int i = 0; i < colours.size(); ++i)
        paths.append(makeImage(QStringLiteral("p%1.png").arg(i), {40, 30}, colours.at(i)));
    thumbnails = gate.maker({});
    MosaroApplication& app = open(paths);
    app.listbox_01->setFocus();

    press(Qt::Key_Home);
    settle();
    ASSERT_TRUE(waitFor([&] { return !app.makingAhead(); }));
    ASSERT_TRUE(gate.made().contains(paths.at(1)));
    press(Qt::Key_Down);

    EXPECT_FALSE(app.busy()) << "nothing left to make";
    EXPECT_EQ(app.label_18->pixmap().toImage(), shownThumbnail(paths.at(1)));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「(2) p1」"));
    EXPECT_EQ(gate.made().count(paths.at(1)), 1) << "made once";
}

// Only the entries near the selection are made ahead; those of a place the selection has left
// are dropped, and those not begun there are never made.
TEST_F(ListAdditionsTest, theThumbnailsMadeAheadAreThoseNearTheSelectionOnly)
{
    const QStringList paths = photos(30);
    thumbnails = gate.maker({paths.at(2)});
    MosaroApplication& app = open(paths);
    app.listbox_01->setFocus();
    ASSERT_TRUE(waitFor([&] { return !app.makingAhead(); }));

    press(Qt::Key_Home);
    ASSERT_TRUE(waitFor([&] { return gate.holding(); })) << "the second below it in work";
    press(Qt::Key_End);
    gate.open();
    settle();
    EXPECT_TRUE(waitFor([&] { return !app.makingAhead(); }));

    // The end's own and the two above it twice, since they were dropped when the selection
    // left; the third below the first entry waited behind the second and was never begun.
    EXPECT_EQ(sorted(gate.made()),
              sorted({paths.at(0), paths.at(1), paths.at(2), paths.at(27), paths.at(27),
                      paths.at(28), paths.at(28), paths.at(29), paths.at(29)}));
}

// A photo changed after its thumbnail was made ahead shows as it is now.
TEST_F(ListAdditionsTest, aPhotoChangedAfterItsThumbnailWasMadeAheadIsMadeAgain)
{
    const QString above = makeImage(QStringLiteral("above.png"), {40, 30}, Qt::red);
    const QString below = makeImage(QStringLiteral("below.png"), {40, 30}, Qt::blue);
    thumbnails = gate.maker({});
    MosaroApplication& app = open({above, below});
    app.listbox_01->setFocus();
    ASSERT_TRUE(waitFor([&] { return !app.makingAhead(); }));
    ASSERT_TRUE(gate.made().contains(above));

    makeImage(QStringLiteral("above.png"), {30, 40}, Qt::green);
    press(Qt::Key_Up);
    settle();

    EXPECT_EQ(app.label_18->pixmap().toImage(), shownThumbnail(above));
    EXPECT_EQ(gate.made().count(above), 2);
}

} // namespace
