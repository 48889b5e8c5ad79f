// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for a list of thousands of photos, run by hand offscreen on make-corpora.sh's
// scale-10000 (see README.md). Each mode runs in a process of its own, so that "the first time"
// starts with no time known to the program. The list is shown as the window shows it, in a list
// view of its model and selection, and a figure runs until the view has painted the result.
//
//   mosaro_listbench sort FOLDER [uniform]   the list of FOLDER's photos added at once, then
//                                            sorted by 撮影日時 the first time and again, and by
//                                            file name
//   mosaro_listbench moves FOLDER [uniform]  ↑ and ↓ with a tenth of the list selected, apart
//                                            and as a block, and 選択を削除 of half of it
//   mosaro_listbench preview FOLDER          ページのプレビュー of the list: the window open, the
//                                            first time and again, and the next page once decoded
//   mosaro_listbench window FOLDER [off]     the same through the main window, as a person works
//                                            it: FOLDER's photos dropped on the list, in a list
//                                            file dropped, as the program's arguments and in a
//                                            list file as its argument, each until the count line
//                                            says they are in, with the longest time the window
//                                            did not repaint meanwhile; the selected entry's
//                                            preview after ↓, after a look at the entry before
//                                            and back to back; the sorts from the list's menu,
//                                            ↑ and 選択を削除 by their buttons, and Ctrl+P
//   mosaro_listbench remarks                 the memory that 1000 remarks typed one after
//                                            another, each for another entry of a list of 10 000
//                                            (named, not read: no photos needed), keep for undo
//   mosaro_listbench recovery [off]          a remark typed key by key in the main window over a
//                                            project of 10 000 entries, each with a remark (one
//                                            small photo, made here): the time from the last key
//                                            until the recovery file holds it, and the longest
//                                            time the field did not repaint while typing;
//                                            "off": the same without a recovery file
//   mosaro_listbench thumbnails FOLDER [off] the rows' thumbnails in the main window: FOLDER's
//                                            photos dropped; End, until every row in view shows
//                                            its thumbnail; the whole list scrolled through with
//                                            the mouse wheel, with the longest time the list did
//                                            not repaint; the process's memory before and after,
//                                            and what the thumbnails kept take. "off" runs the same
//                                            with thumbnails switched off, for today's figures.
//
// "uniform" has the list view take every line's size from the first (setUniformItemSizes).

#include "app/list/entrylistview.h"
#include "app/preview/pagepreview.h"
#include "app/window/mainwindow.h"
#include "app/window/mosaroapplication.h"
#include "core/dialogs.h"
#include "generation/generation.h"
#include "imagelist/imagelist.h"
#include "imagelist/imageorder.h"
#include "imagelist/listfile.h"
#include "project/projectfile.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

QStringList photosIn(const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.JPG"), QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    if (paths.isEmpty())
        throw std::runtime_error("no photos in " + folder.toStdString() +
                                 ": make them with make-corpora.sh");
    return paths;
}

void figure(const char* name, double value, const char* unit)
{
    std::printf("%-44s %10.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

double millisecondsSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

class SilentDialogs : public Dialogs {
public:
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString& message) override
    {
        throw std::runtime_error(message.toStdString());
    }
    Answer question(const QString&, const QString&) override { return Answer::No; }
    QString saveFileName(const QString&, const QString&, const QList<FileType>&,
                         const QString&) override
    {
        return {};
    }
};

// Counts the paint events a widget has finished.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
        : widget_(widget)
    {
        widget->installEventFilter(this);
    }

    int painted() const { return painted_; }

    // Runs the event loop until the widget has painted after `since` paints, or two seconds.
    void waitForPaintAfter(int since) const
    {
        QElapsedTimer limit;
        limit.start();
        while (painted_ <= since && limit.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (painted_ <= since)
            throw std::runtime_error("the widget did not paint");
    }

protected:
    // Counted as the paint event arrives; the widget draws before the event loop returns to
    // the one who waits.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint)
            ++painted_;
        return false;
    }

private:
    QWidget* widget_;
    int painted_ = 0;
};

// The window's list: the image list in a list view of ten lines, as MosaroApplication sets it up,
// or with every line taken as high and wide as the first, which spares the view laying out the
// text of every entry to find its size.
class ShownList {
public:
    explicit ShownList(bool uniformItemSizes)
    {
        view.setUniformItemSizes(uniformItemSizes);
        view.setModel(list.model());
        view.setSelectionModel(list.selectionModel());
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(view.fontMetrics().averageCharWidth() * 92,
                    view.fontMetrics().lineSpacing() * 10);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            throw std::runtime_error("the list view is not shown");
    }

    // Milliseconds from running `change` to the view's painting what it did.
    double timed(const std::function<void(ImageList&)>& change)
    {
        const int before = paints.painted();
        QElapsedTimer timer;
        timer.start();
        change(list);
        paints.waitForPaintAfter(before);
        return millisecondsSince(timer);
    }

    void select(const std::vector<int>& rows)
    {
        QItemSelection selection;
        for (const int row : rows)
            selection.select(list.model()->index(row), list.model()->index(row));
        list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        list.selectionModel()->setCurrentIndex(list.model()->index(rows.front()),
                                               QItemSelectionModel::NoUpdate);
        QCoreApplication::processEvents();
    }

    SilentDialogs dialogs;
    ImageList list{dialogs};
    QListView view;
    PaintCounter paints{view.viewport()};
};

// The photos in an order of their own: every seventh, over and over, so that neither sort finds
// them sorted.
QStringList shuffled(const QStringList& paths)
{
    QStringList mixed;
    for (int start = 0; start < 7; ++start)
        for (qsizetype i = start; i < paths.size(); i += 7)
            mixed.append(paths.at(i));
    return mixed;
}

int sort(const QString& folder, bool uniformItemSizes)
{
    const QStringList photos = shuffled(photosIn(folder));
    std::printf("photos: %lld\n", static_cast<long long>(photos.size()));
    ShownList shown(uniformItemSizes);
    figure("added at once (ms)", shown.timed([&](ImageList& list) { list.insertAll(photos); }),
           "ms");
    const QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("photos.txt"));
    writeListFile(listFile, photos);
    figure("list file added at once (ms)",
           shown.timed([&](ImageList& list) { list.insertAll({listFile}); }), "ms");

    const auto byTime = [](ImageList& list) {
        list.reorder(shootingTimeOrder(list.get_file_list()));
    };
    figure("sort by time taken, first time (ms)", shown.timed(byTime), "ms");
    figure("sort by time taken, times known (ms)", shown.timed(byTime), "ms");
    figure("sort by file name (ms)",
           shown.timed([](ImageList& list) { list.reorder(fileNameOrder(list.get_file_list())); }),
           "ms");
    return 0;
}

int moves(const QString& folder, bool uniformItemSizes)
{
    const QStringList photos = photosIn(folder);
    const int count = int(photos.size());
    std::printf("photos: %d\n", count);
    ShownList shown(uniformItemSizes);
    shown.list.insertAll(photos);
    QCoreApplication::processEvents();

    struct Selection {
        const char* up;
        const char* down;
        std::vector<int> rows;
    };
    std::vector<int> everyTenth;
    for (int row = 5; row < count; row += 10)
        everyTenth.push_back(row);
    std::vector<int> block(std::size_t(count / 10));
    std::iota(block.begin(), block.end(), count / 2);
    for (const Selection& selection :
         {Selection{"up, every tenth selected (ms)", "down, every tenth selected (ms)", everyTenth},
          Selection{"up, a block of a tenth selected (ms)", "down, a block of a tenth (ms)",
                    block}}) {
        shown.select(selection.rows);
        figure(selection.up, shown.timed([](ImageList& list) { list.moveUp(); }), "ms");
        figure(selection.down, shown.timed([](ImageList& list) { list.moveDown(); }), "ms");
    }

    std::vector<int> everyOther;
    for (int row = 0; row < count; row += 2)
        everyOther.push_back(row);
    shown.select(everyOther);
    figure("delete every other entry (ms)",
           shown.timed([](ImageList& list) { list.deleteSelected(); }), "ms");
    // The whole list again, for the next deletion.
    std::vector<int> left(std::size_t(shown.list.count()));
    std::iota(left.begin(), left.end(), 0);
    shown.select(left);
    shown.list.deleteSelected();
    shown.list.insertAll(photos);
    std::vector<int> half(std::size_t(count / 2));
    std::iota(half.begin(), half.end(), count / 4);
    shown.select(half);
    figure("delete a block of half the entries (ms)",
           shown.timed([](ImageList& list) { list.deleteSelected(); }), "ms");
    return 0;
}

// The window opens on the plan of the list as the ページのプレビュー command makes it, and the
// figure runs until its page has been painted.
double openPreview(PagePreview& preview, const GenerationOptions& options,
                   const QStringList& photos)
{
    PaintCounter paints(preview.view);
    SilentDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    const ListEntries entries = entriesOf(photos);
    std::optional<GenerationPlan> plan = planGeneration(options, entries, dialogs);
    if (!plan)
        throw std::runtime_error("no plan");
    preview.showContent({std::move(plan->pages), options, entries, std::move(plan->baseName)});
    preview.show();
    preview.raise();
    paints.waitForPaintAfter(0);
    return millisecondsSince(timer);
}

void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 60000)
            throw std::runtime_error("gave up waiting");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

int preview(const QString& folder)
{
    const QStringList photos = photosIn(folder);
    std::printf("photos: %lld\n", static_cast<long long>(photos.size()));
    GenerationOptions options;
    options.paper = paperNamed(QStringLiteral("A4"));
    options.orientation = PageOrientation::Portrait;
    options.rows = 2;
    options.columns = 2;
    options.time = TimeSource::Taken;
    options.pageTitle = QStringLiteral("写真一覧(%Y/%m/%d)");
    options.caption = QStringLiteral("(%N) %F");
    options.quarterTurns = true;
    options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");

    PagePreview preview(nullptr, [](const PreviewContent&, Output) {});
    preview.resize(720, 900);
    figure("window open, first time (ms)", openPreview(preview, options, photos), "ms");
    waitUntil([&] { return preview.picturesReady(0); });
    figure("window open again, times known (ms)", openPreview(preview, options, photos), "ms");

    // Each page ahead, once its pictures are decoded.
    std::vector<double> turns;
    PaintCounter paints(preview.view);
    for (int turn = 0; turn < 10; ++turn) {
        const int next = preview.pageIndex() + 1;
        waitUntil([&] { return preview.picturesReady(next); });
        const int before = paints.painted();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(preview.nextButton, Qt::LeftButton);
        paints.waitForPaintAfter(before);
        turns.push_back(millisecondsSince(timer));
        if (preview.pageIndex() != next)
            throw std::runtime_error("the page did not turn");
    }
    std::sort(turns.begin(), turns.end());
    figure("next page once decoded, median (ms)", turns[turns.size() / 2], "ms");
    figure("next page once decoded, slowest (ms)", turns.back(), "ms");

    // Paging ahead without waiting: the pictures of the pages passed are dropped, and the page
    // reached shows its own as soon as the workers are free of the ones they hold.
    QElapsedTimer ahead;
    ahead.start();
    for (int click = 0; click < 20; ++click)
        QTest::mouseClick(preview.nextButton, Qt::LeftButton);
    waitUntil([&] { return preview.pagePicturesReady(); });
    figure("20 pages ahead at once, pictures shown (ms)", millisecondsSince(ahead), "ms");
    return 0;
}

// Asks a widget to repaint every 10 ms and keeps the longest time between two of its paints:
// the longest time the window did not answer.
class RepaintGaps : public QObject {
public:
    explicit RepaintGaps(QWidget* widget)
    {
        widget->installEventFilter(this);
        QObject::connect(&ticks_, &QTimer::timeout, widget, [widget] { widget->update(); });
        ticks_.start(10);
    }

    // Counts from `since` (nanoseconds of the clock), as if the widget had painted then.
    void restart(qint64 since)
    {
        lastPaint_ = since;
        longest_ = 0;
    }
    double longestMilliseconds() const { return double(longest_) / 1e6; }

    static qint64 now()
    {
        static QElapsedTimer clock = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return clock.nsecsElapsed();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 at = now();
            longest_ = std::max(longest_, at - lastPaint_);
            lastPaint_ = at;
        }
        return false;
    }

private:
    QTimer ticks_;
    qint64 lastPaint_ = 0;
    qint64 longest_ = 0;
};

// The main window as the program builds it, offscreen, over a settings file of its own.
class BenchWindow {
public:
    // Milliseconds from the start with `arguments` until the count line says `expected`.
    explicit BenchWindow(const QStringList& arguments = {}, qsizetype expected = 0,
                         bool thumbnails = true, bool recovery = true)
    {
        store.save_show_thumbnails(thumbnails);
        const qint64 started = RepaintGaps::now();
        frame = new MosaroApplication(
            root,
            {.dialogs = dialogs,
             .store = store,
             .programFolder = QStringLiteral(MOSARO_STAGE_DIR),
             .recoveryFolder = recovery ? home.filePath(QStringLiteral("data")) : QString()},
            arguments);
        root.routeEvents(frame);
        root.show();
        gaps.emplace(frame->label_21);
        gaps->restart(started);
        if (!QTest::qWaitForWindowExposed(&root))
            throw std::runtime_error("the window is not shown");
        waitForCount(expected);
        startMilliseconds = double(RepaintGaps::now() - started) / 1e6;
    }

    // Runs the event loop until the count line says `count` and has painted it.
    void waitForCount(qsizetype count)
    {
        const QString text = QStringLiteral("全部で%1個です。").arg(count);
        waitUntil([&] { return frame->label_21->text() == text; });
        PaintCounter paints(frame->label_21);
        paints.waitForPaintAfter(0);
    }

    struct Dropped {
        double fromDrop;   // milliseconds from the drop until the count line says so
        double fromPoll;   // the same from the poll that took the drop
        double longestGap; // the longest time between repaints meanwhile
        double dropEvent;  // milliseconds of the drop event itself, the files looked at
    };

    // Drops `paths` on the list as the system delivers a drop, and waits until the count line
    // says `expected`.
    Dropped drop(const QStringList& paths, qsizetype expected)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QWidget* target = frame->listbox_01->viewport();
        const QPoint at = target->rect().center();
        const qint64 started = RepaintGaps::now();
        gaps->restart(started);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        const qint64 delivered = RepaintGaps::now();
        qint64 taken = -1;
        const QString text = QStringLiteral("全部で%1個です。").arg(expected);
        waitUntil([&] {
            if (taken < 0 && frame->dropPoll().waiting().isEmpty())
                taken = RepaintGaps::now();
            return frame->label_21->text() == text;
        });
        waitForCount(expected);
        const qint64 ended = RepaintGaps::now();
        return {double(ended - started) / 1e6, double(ended - taken) / 1e6,
                gaps->longestMilliseconds(), double(delivered - started) / 1e6};
    }

    // Milliseconds from `act` until `widget` has painted after it.
    static double untilPainted(QWidget* widget, const std::function<void()>& act)
    {
        PaintCounter paints(widget);
        QElapsedTimer timer;
        timer.start();
        act();
        paints.waitForPaintAfter(0);
        return millisecondsSince(timer);
    }

    SilentDialogs dialogs;
    QTemporaryDir home;
    SettingsStore store{home.filePath(QStringLiteral("settings.ini"))};
    MainWindow root;
    MosaroApplication* frame = nullptr;
    std::optional<RepaintGaps> gaps;
    double startMilliseconds = 0;
};

int window(const QString& folder, bool thumbnails)
{
    const QStringList photos = photosIn(folder);
    const qsizetype count = photos.size();
    std::printf("photos: %lld\n", static_cast<long long>(count));
    const QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("photos.txt"));
    writeListFile(listFile, photos);

    {
        BenchWindow arguments(photos, count, thumbnails);
        figure("as arguments, until the count (ms)", arguments.startMilliseconds, "ms");
        figure("  longest time without a repaint (ms)", arguments.gaps->longestMilliseconds(),
               "ms");
    }
    {
        BenchWindow arguments({listFile}, count, thumbnails);
        figure("list file as argument, until the count (ms)", arguments.startMilliseconds, "ms");
        figure("  longest time without a repaint (ms)", arguments.gaps->longestMilliseconds(),
               "ms");
    }
    BenchWindow shown({}, 0, thumbnails);
    MosaroApplication& app = *shown.frame;
    const auto dropFigures = [](const char* what, const BenchWindow::Dropped& dropped) {
        std::printf("%s\n", what);
        figure("  from the drop, until the count (ms)", dropped.fromDrop, "ms");
        figure("  from the poll, until the count (ms)", dropped.fromPoll, "ms");
        figure("  longest time without a repaint (ms)", dropped.longestGap, "ms");
        figure("  the drop event itself (ms)", dropped.dropEvent, "ms");
    };
    dropFigures("dropped:", shown.drop(photos, count));
    // Emptied through its buttons first, so that the count line changes with the list file.
    QTest::keyClick(app.listbox_01, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(app.button_04, Qt::LeftButton);
    dropFigures("list file dropped:", shown.drop({listFile}, count));

    // The preview of the entry ↓ selects, ten times: after a look at the entry before, long
    // enough for the thumbnails near it to be made ahead, as a person going through the photos
    // gives it; and then ten times back to back, each ↓ as soon as the thumbnail before it shows.
    app.listbox_01->setFocus();
    QTest::keyClick(app.listbox_01, Qt::Key_Home);
    waitUntil([&] { return !app.busy(); });
    const auto previewsAfterDown = [&](bool look) {
        std::vector<double> previews;
        for (int step = 0; step < 10; ++step) {
            if (look)
                waitUntil([&] { return !app.busy() && !app.makingAhead(); });
            const qint64 before = app.label_18->pixmap().cacheKey();
            previews.push_back(BenchWindow::untilPainted(app.label_18, [&] {
                QTest::keyClick(app.listbox_01, Qt::Key_Down);
                waitUntil([&] { return app.label_18->pixmap().cacheKey() != before; });
            }));
        }
        std::sort(previews.begin(), previews.end());
        return previews;
    };
    const std::vector<double> looked = previewsAfterDown(true);
    figure("preview after ↓ and a look, median (ms)", looked[looked.size() / 2], "ms");
    figure("preview after ↓ and a look, slowest (ms)", looked.back(), "ms");
    const std::vector<double> hurried = previewsAfterDown(false);
    figure("preview after ↓ back to back, median (ms)", hurried[hurried.size() / 2], "ms");
    figure("preview after ↓ back to back, slowest (ms)", hurried.back(), "ms");

    QWidget* list = app.listbox_01->viewport();
    const auto byTime = [&] { app.sortByShootingTimeAction->trigger(); };
    figure("sort by time taken, first time (ms)", BenchWindow::untilPainted(list, byTime), "ms");
    figure("sort by time taken, times known (ms)", BenchWindow::untilPainted(list, byTime), "ms");

    const auto select = [&](int first, int step, int rows) {
        QItemSelection selection;
        for (int row = first, n = 0; n < rows; row += step, ++n)
            selection.select(app.imageList.model()->index(row), app.imageList.model()->index(row));
        app.imageList.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        waitUntil([&] { return !app.busy(); });
    };
    select(5, 10, int(count / 10));
    figure(
        "↑ with a tenth selected apart (ms)",
        BenchWindow::untilPainted(list, [&] { QTest::mouseClick(app.button_02, Qt::LeftButton); }),
        "ms");
    waitUntil([&] { return !app.busy(); });
    select(0, 2, int(count / 2));
    figure(
        "選択を削除 of every other entry (ms)",
        BenchWindow::untilPainted(list, [&] { QTest::mouseClick(app.button_04, Qt::LeftButton); }),
        "ms");
    shown.drop({listFile}, count);
    QElapsedTimer pagePreview;
    pagePreview.start();
    QTest::keyClick(app.listbox_01, Qt::Key_P, Qt::ControlModifier);
    auto* opened = shown.root.findChild<PagePreview*>();
    if (!opened)
        throw std::runtime_error("Ctrl+P opened no page preview");
    PaintCounter(opened->view).waitForPaintAfter(0);
    figure("Ctrl+P, the page preview painted (ms)", millisecondsSince(pagePreview), "ms");
    return 0;
}

// The memory of the process in MiB, as the system counts what it holds in RAM.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

int thumbnails(const QString& folder, bool shown)
{
    const QStringList photos = photosIn(folder);
    const qsizetype count = photos.size();
    std::printf("photos: %lld, thumbnails %s\n", static_cast<long long>(count),
                shown ? "on" : "off");
    BenchWindow window({}, 0, shown);
    MosaroApplication& app = *window.frame;
    EntryListView* list = app.listbox_01;
    window.drop(photos, count);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    waitUntil([&] { return !app.busy() && !list->makingThumbnails(); });
    figure("memory with the list, top in view (MiB)", residentMiB(), "MiB");

    // End, a far jump: until the rows in view show their thumbnails.
    figure("End, rows in view painted with thumbnails (ms)",
           BenchWindow::untilPainted(list->viewport(),
                                     [&] {
                                         QTest::keyClick(list, Qt::Key_End);
                                         waitUntil([&] { return list->thumbnailsInView(); });
                                     }),
           "ms");
    waitUntil([&] { return !app.busy() && !list->makingThumbnails(); });
    QTest::keyClick(list, Qt::Key_Home);
    waitUntil([&] { return !app.busy() && !list->makingThumbnails(); });

    // The wheel turned a notch every 5 ms, as a quick hand spins it, down to the end.
    RepaintGaps gaps(list->viewport());
    QElapsedTimer scrolled;
    scrolled.start();
    gaps.restart(RepaintGaps::now());
    QScrollBar* bar = list->verticalScrollBar();
    QTimer notches;
    QObject::connect(&notches, &QTimer::timeout, list, [&] {
        const QPointF at = QRectF(list->viewport()->rect()).center();
        auto* notch =
            new QWheelEvent(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::postEvent(list->viewport(), notch);
    });
    notches.start(5);
    while (bar->value() < bar->maximum()) {
        if (scrolled.elapsed() > 600000)
            throw std::runtime_error("the wheel did not reach the end");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    notches.stop();
    figure("wheel through the list (s)", millisecondsSince(scrolled) / 1000, "s");
    figure("  longest time without a repaint (ms)", gaps.longestMilliseconds(), "ms");
    waitUntil([&] { return !app.busy() && !list->makingThumbnails(); });
    figure("memory after the wheel (MiB)", residentMiB(), "MiB");

    figure("thumbnails kept (MiB)", double(list->thumbnailBytes()) / 1024 / 1024, "MiB");
    return 0;
}

} // namespace

// The heap in use and the resident memory of the process, in bytes.
struct Memory {
    double heap = 0;
    double resident = 0;
};

Memory memoryNow()
{
    Memory memory;
    memory.heap = double(mallinfo2().uordblks);
    QFile status(QStringLiteral("/proc/self/statm"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> pages = status.readAll().split(' ');
        if (pages.size() > 1)
            memory.resident = pages.at(1).toDouble() * double(sysconf(_SC_PAGESIZE));
    }
    return memory;
}

int remarks()
{
    constexpr int ENTRIES = 10000;
    constexpr int EDITS = 1000;
    QStringList paths;
    for (int i = 0; i < ENTRIES; ++i)
        paths.append(QStringLiteral("/photos/site/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
    ShownList shown(true);
    shown.list.insertAll(paths);
    QCoreApplication::processEvents();
    const Memory before = memoryNow();
    for (int edit = 0; edit < EDITS; ++edit) {
        // As the field 備考 gives what is typed to the entry selected: each edit another entry,
        // so that each is a step of its own.
        std::vector<std::optional<QString>> typed(ENTRIES);
        typed[std::size_t(edit * 7 % ENTRIES)] = QStringLiteral("北側の外壁 %1").arg(edit);
        shown.list.setRemarks(typed, edit + 1);
    }
    QCoreApplication::processEvents();
    const Memory after = memoryNow();
    constexpr double MIB = 1024.0 * 1024.0;
    std::printf("entries: %d, remark edits: %d\n", ENTRIES, EDITS);
    figure("heap grown by the edits (MiB)", (after.heap - before.heap) / MIB, "MiB");
    figure("resident memory grown by the edits (MiB)", (after.resident - before.resident) / MIB,
           "MiB");
    return 0;
}

int recovery(bool kept)
{
    constexpr int ENTRIES = 10000;
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("IMG_0001.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (!image.save(photo))
        throw std::runtime_error("cannot write the photo");
    Project project;
    for (int i = 0; i < ENTRIES; ++i)
        project.entries.append(
            {photo, QStringLiteral("北側の外壁 %1 のひび割れ").arg(i), i % 4, {}});
    const QString path = folder.filePath(QStringLiteral("large.mosaro"));
    writeProject(path, project);

    BenchWindow window({path}, ENTRIES, true, kept);
    MosaroApplication& app = *window.frame;
    app.listbox_01->setCurrentIndex(app.imageList.model()->index(ENTRIES / 2, 0));
    app.remarkField->setFocus();
    QTest::mouseClick(app.remarkField->viewport(), Qt::LeftButton);
    const QString file = app.recovery().file();
    const auto holds = [&](const QByteArray& text) {
        QFile recovery(file);
        return recovery.open(QIODevice::ReadOnly) && recovery.readAll().contains(text);
    };

    // A key every 60 ms for about 4 seconds, as a person types, with the field repainting.
    RepaintGaps gaps(app.remarkField->viewport());
    gaps.restart(RepaintGaps::now());
    const QString typed = QStringLiteral("crack seen from the south side of the wall");
    for (const QChar key : typed)
        QTest::keyClick(app.remarkField, char(key.unicode()), Qt::NoModifier, 60);
    std::printf("entries: %d, each with a remark; %lld keys typed 60 ms apart\n", ENTRIES,
                qlonglong(typed.size()));
    figure("longest time without a repaint (ms)", gaps.longestMilliseconds(), "ms");
    if (!kept)
        return 0;
    QElapsedTimer written;
    written.start();
    waitUntil([&] { return holds(typed.toUtf8()); });
    figure("recovery file holds the last key (ms)", millisecondsSince(written), "ms");
    figure("recovery file (MiB)", double(QFileInfo(file).size()) / 1024 / 1024, "MiB");
    return 0;
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        const bool uniform = args.size() == 4 && args[3] == u"uniform";
        if ((args.size() == 3 || uniform) && args[1] == u"sort")
            return sort(args[2], uniform);
        if ((args.size() == 3 || uniform) && args[1] == u"moves")
            return moves(args[2], uniform);
        if (args.size() == 3 && args[1] == u"preview")
            return preview(args[2]);
        if ((args.size() == 3 || (args.size() == 4 && args[3] == u"off")) && args[1] == u"window")
            return window(args[2], args.size() == 3);
        if ((args.size() == 3 || (args.size() == 4 && args[3] == u"off")) &&
            args[1] == u"thumbnails")
            return thumbnails(args[2], args.size() == 3);
        if (args.size() == 2 && args[1] == u"remarks")
            return remarks();
        if ((args.size() == 2 || (args.size() == 3 && args[2] == u"off")) && args[1] == u"recovery")
            return recovery(args.size() == 2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mosaro_listbench: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: mosaro_listbench sort|moves FOLDER [uniform]\n"
                         "       mosaro_listbench preview FOLDER\n"
                         "       mosaro_listbench window FOLDER [off]\n"
                         "       mosaro_listbench thumbnails FOLDER [off]\n"
                         "       mosaro_listbench remarks\n"
                         "       mosaro_listbench recovery [off]\n");
    return 2;
}
