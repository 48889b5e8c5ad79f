// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include "app/window/qtdialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <utility>

// The window through the events a person makes: keys go to the window and reach the control
// with the focus, drops land on the control under the mouse, closes come the ways a desktop
// closes windows. Each test checks what the person then sees.
namespace {

using namespace std::chrono_literals;

class PersonInput : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
        QGuiApplication::clipboard()->clear();
    }

    QWindow* window() const { return root->windowHandle(); }

    // The controls that Tab reaches, in the window's order.
    QList<QWidget*> focusableControls() const
    {
        QList<QWidget*> controls;
        QWidget* control = root.get();
        do {
            control = control->nextInFocusChain();
            if (control->window() == root.get() && control->isVisible() && control->isEnabled() &&
                (control->focusPolicy() & Qt::TabFocus) && !controls.contains(control))
                controls.append(control);
        } while (control != root.get());
        return controls;
    }

    // Every control a person can see, down to the labels.
    QList<QWidget*> visibleControls() const
    {
        QList<QWidget*> controls;
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->findChildren<QWidget*>().isEmpty())
                controls.append(widget);
        }
        return controls;
    }

    static std::string describe(const QWidget* control)
    {
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            text = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(control))
            text = label->text().left(12);
        else if (const auto* field = qobject_cast<const QLineEdit*>(control))
            text = field->text();
        return std::string(control->metaObject()->className()) + " \"" + text.toStdString() + '"';
    }

    // The texts of every setting control, as the window shows them.
    std::vector<QString> fieldTexts() const
    {
        std::vector<QString> texts;
        for (QComboBox* box : root->findChildren<QComboBox*>())
            texts.push_back(box->currentText());
        for (QCheckBox* box : root->findChildren<QCheckBox*>())
            texts.push_back(box->isChecked() ? QStringLiteral("checked")
                                             : QStringLiteral("unchecked"));
        return texts;
    }

    // Presses Ctrl+V and waits to see what it added.
    void pressCtrlV()
    {
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        settle();
    }

    static void putImageOnClipboard(QColor color)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        QGuiApplication::clipboard()->setImage(image);
    }

    // A drag from a file manager, entered over `control`, moved on it and dropped there.
    void dropOn(QWidget* control, const QStringList& paths, bool withText)
    {
        QMimeData data;
        QList<QUrl> urls;
        QStringList texts;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
            texts.append(urls.last().toString());
        }
        data.setUrls(urls);
        if (withText)
            data.setText(texts.join(u'\n'));
        const QPointF at = control->mapTo(root.get(), control->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // As the window system does: a move starts out with the answer the entry got.
        move.setDropAction(enter.dropAction());
        move.setAccepted(enter.isAccepted());
        QCoreApplication::sendEvent(window(), &move);
        EXPECT_TRUE(move.isAccepted()) << describe(control);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &drop);
        EXPECT_TRUE(drop.isAccepted()) << describe(control);
    }

    QPoint centreOf(const QWidget* control) const
    {
        return control->mapTo(root.get(), control->rect().center());
    }

    QStringList desktopFiles() const
    {
        return QDir(home.filePath(QStringLiteral("Desktop"))).entryList(QDir::Files);
    }
};

// --- keys --------------------------------------------------------------------------------------

TEST_F(PersonInput, oneCtrlVPastesTheImageOnceWhicheverControlHasTheFocus)
{
    MosaroApplication& app = startShown();
    const QList<QWidget*> controls = focusableControls();
    ASSERT_GE(controls.size(), 16); // eight drop-downs, two check boxes, the list, six buttons
    for (QWidget* control : controls) {
        control->setFocus(Qt::TabFocusReason);
        const std::vector<QString> fields = fieldTexts();
        const qsizetype listed = app.get_file_list().size();
        putImageOnClipboard(Qt::red);
        pressCtrlV();
        EXPECT_EQ(app.get_file_list().size(), listed + 1) << describe(control);
        EXPECT_EQ(fieldTexts(), fields) << describe(control);
    }
    EXPECT_EQ(tempFiles().size(), app.get_file_list().size());
    EXPECT_EQ(app.label_21->text(), QStringLiteral("全部で%1個です。").arg(controls.size()));
}

TEST_F(PersonInput, ctrlVInATypingFieldPastesTextIntoThatFieldOnly)
{
    MosaroApplication& app = startShown();
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    app.combobox_02->setFocus(Qt::TabFocusReason);
    pressCtrlV();
    // Tab selected the field's text, which the paste replaced.
    EXPECT_EQ(app.combobox_02->currentText(), QStringLiteral("7"));
    EXPECT_TRUE(app.get_file_list().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(PersonInput, typingAnEntryOfADropDownChangesNothingUntilItIsPickedFromTheList)
{
    const QString photo = makeImage(QStringLiteral("a.png"));
    MosaroApplication& app = startShown({photo});
    const QString before = QStringLiteral("画像タイトル「(1) a」");
    ASSERT_EQ(app.label_22->text(), before);

    app.combobox_15->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window(), '%');
    QTest::keyClick(window(), 'F');
    ASSERT_EQ(app.combobox_15->currentText(), QStringLiteral("%F"));
    QTest::keyClick(window(), Qt::Key_Tab);
    ASSERT_NE(root->focusWidget(), app.combobox_15->lineEdit());
    EXPECT_EQ(app.label_22->text(), before);

    // A pick from the drop-down: "%F" is its third entry.
    app.combobox_15->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window(), Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    app.combobox_15->view()->setCurrentIndex(app.combobox_15->model()->index(2, 0));
    QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(app.combobox_15->currentText(), QStringLiteral("%F"));
    EXPECT_EQ(app.label_22->text(), QStringLiteral("画像タイトル「a」"));
}

// --- drops -------------------------------------------------------------------------------------

TEST_F(PersonInput, filesDroppedOnAnyControlJoinTheListAndNoFieldChanges)
{
    MosaroApplication& app = startShown();
    const QList<QWidget*> controls = visibleControls();
    ASSERT_GE(controls.size(), 20);
    QStringList expected;
    for (const bool withText : {false, true}) {
        for (QWidget* control : controls) {
            const std::vector<QString> fields = fieldTexts();
            expected.append(makeImage(QStringLiteral("photo%1.png").arg(expected.size())));
            dropOn(control, {expected.last()}, withText);
            EXPECT_EQ(fieldTexts(), fields) << describe(control) << (withText ? " with text" : "");
        }
    }
    // The list takes what was dropped at its next poll.
    QTRY_COMPARE_WITH_TIMEOUT(app.get_file_list().size(), expected.size(), 5000);
    EXPECT_EQ(app.get_file_list(), expected);
}

// --- closes ------------------------------------------------------------------------------------

struct CloseWay {
    const char* name;
    // Asks the window to close; true when the program's event loop ended.
    std::function<bool(MainWindow&)> close;
};

void PrintTo(const CloseWay& way, std::ostream* out)
{
    *out << way.name;
}

// Runs the event loop, asks for its end with `request` and tells whether it ended: a request
// that is refused leaves the loop running, and then it is ended here.
bool runsToTheEnd(const std::function<void()>& request)
{
    bool ended = true;
    QTimer refused;
    refused.setSingleShot(true);
    QObject::connect(&refused, &QTimer::timeout, [&] {
        ended = false;
        QCoreApplication::exit(1);
    });
    // A timer started at 0 ms can come due within the same pass of the event loop that runs the
    // request, before an accepted end stops the loop; one that is later cannot.
    QTimer::singleShot(0, qApp, [&] {
        request();
        refused.start(50);
    });
    QCoreApplication::exec();
    return ended;
}

const CloseWay CLOSE_WAYS[] = {
    {"windowManager",
     [](MainWindow& window) {
         // What the window manager's close button sends.
         QCloseEvent close;
         QCoreApplication::sendEvent(window.windowHandle(), &close);
         return false;
     }},
    {"closeCall",
     [](MainWindow& window) {
         window.close();
         return false;
     }},
    {"quit", [](MainWindow&) { return runsToTheEnd([] { QCoreApplication::quit(); }); }},
};

class Closing : public PersonInput, public testing::WithParamInterface<CloseWay> {};

TEST_P(Closing, endsTheWindowAtOnceWithTheCloseStepsRunOnce)
{
    MosaroApplication& app = startShown();
    putImageOnClipboard(Qt::blue);
    app.listbox_01->setFocus(Qt::TabFocusReason);
    pressCtrlV();
    ASSERT_EQ(tempFiles().size(), 1);
    app.combobox_16->setEditText(QStringLiteral("現場"));
    takeMessages();

    const bool loopEnded = GetParam().close(*root);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(root->isDestroyed());
    if (QByteArray(GetParam().name) == "quit") {
        EXPECT_TRUE(loopEnded);
    }
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_TRUE(takeMessages().isEmpty());
    Settings stored;
    ASSERT_TRUE(store->load_settings(stored));
    EXPECT_EQ(stored.value(SettingId::FileTitle), QStringLiteral("現場"));
}

TEST_P(Closing, aRejectedFieldKeepsTheWindowWithOneErrorBox)
{
    MosaroApplication& app = startShown();
    app.combobox_02->setEditText(QStringLiteral("two"));
    takeMessages();

    GetParam().close(*root);
    EXPECT_TRUE(root->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
    dialogs.shown.clear();

    app.combobox_02->setEditText(QStringLiteral("3"));
    GetParam().close(*root);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_P(Closing, pastesAndTheCloseLeaveFilesThisRunDidNotWrite)
{
    // A user's own images, or a second running copy's, already in the pasted-images folder.
    QDir().mkpath(tempFolder());
    const QString ownOne = QDir(tempFolder()).filePath(QStringLiteral("Image-1.png"));
    const QString ownThree = QDir(tempFolder()).filePath(QStringLiteral("Image-3.png"));
    for (const QString& path : {ownOne, ownThree}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    MosaroApplication& app = startShown();
    app.listbox_01->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i) {
        putImageOnClipboard(Qt::green);
        pressCtrlV();
    }
    const QStringList written = app.get_file_list();
    EXPECT_EQ(written.size(), 3);
    for (const QString& name : {QStringLiteral("Image-2.png"), QStringLiteral("Image-4.png"),
                                QStringLiteral("Image-5.png")})
        EXPECT_TRUE(written.contains(QDir(tempFolder()).filePath(name))) << name.toStdString();

    GetParam().close(*root);
    EXPECT_TRUE(root->isDestroyed());
    EXPECT_EQ(tempFiles(),
              QStringList({QStringLiteral("Image-1.png"), QStringLiteral("Image-3.png")}));
    for (const QString& path : {ownOne, ownThree}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("the user's own"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, testing::ValuesIn(CLOSE_WAYS),
                         [](const testing::TestParamInfo<CloseWay>& info) {
                             return info.param.name;
                         });

// --- a generation ------------------------------------------------------------------------------

// Clicks and keys that arrive while a generation runs, before its progress box shows, change
// nothing: one document, one box, the list and the settings as they were, the window open.
TEST_F(PersonInput, theWindowTakesNoInputWhileAGenerationRuns)
{
    QStringList photos;
    for (int i = 0; i < 6; ++i)
        photos.append(makeImage(QStringLiteral("photo%1.png").arg(i), {400, 300}));
    MosaroApplication& app = startShown(photos);
    app.combobox_16->setEditText(QStringLiteral("現場"));
    takeMessages();
    const std::vector<QString> fields = fieldTexts();
    // Dropped just before the click, waiting for the list's next poll.
    const QString early = makeImage(QStringLiteral("early.png"));
    dropOn(app.listbox_01, {early}, true);

    // What the person does once the generation has begun, before its progress box shows.
    QMimeData lateDrop;
    lateDrop.setUrls({QUrl::fromLocalFile(makeImage(QStringLiteral("late.png")))});
    bool acted = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!app.isGenerating() || std::exchange(acted, true))
            return;
        QTest::mouseDClick(window(), Qt::LeftButton, {}, centreOf(app.button_05)); // ワード生成
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(app.button_07)); // 設定のリセット
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(app.button_04)); // 選択を削除
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(app.combobox_02));
        QTest::keyClick(window(), Qt::Key_9);
        putImageOnClipboard(Qt::green);
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        QDragEnterEvent enter(centreOf(app.listbox_01), Qt::CopyAction, &lateDrop, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDropEvent drop(centreOf(app.listbox_01), Qt::CopyAction, &lateDrop, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &drop);
        QCloseEvent close;
        QCoreApplication::sendEvent(window(), &close);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(app.button_06)); // 終了
    });
    during.start(0);
    app.button_05->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window(), Qt::Key_Space);
    during.stop();
    ASSERT_TRUE(acted);

    EXPECT_EQ(takeMessages(), QStringList(QStringLiteral(
                                  "デスクトップにファイル「現場.docx」の保存に成功しました。")));
    EXPECT_EQ(desktopFiles(), QStringList(QStringLiteral("現場.docx")));
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(root->isDestroyed());
    EXPECT_EQ(fieldTexts(), fields);
    EXPECT_TRUE(tempFiles().isEmpty()) << "nothing pasted";
    // The drop made before the click waits for the first poll after the generation; the one
    // made during it was refused.
    QTRY_COMPARE_WITH_TIMEOUT(app.get_file_list().size(), photos.size() + 1, 5000);
    EXPECT_EQ(app.get_file_list(), photos + QStringList(early));
}

// With the real boxes: the progress box is gone before the success box appears, and Return,
// pressed on whatever has the focus, answers the success box.
TEST_F(PersonInput, theProgressBoxIsGoneBeforeTheSuccessBoxAndReturnAnswersIt)
{
    QStringList photos;
    for (int i = 0; i < 8; ++i)
        photos.append(makeImage(QStringLiteral("photo%1.png").arg(i), {800, 600}));
    QtDialogs boxes;
    root = std::make_unique<MainWindow>();
    boxes.setParentWindow(root.get());
    frame = new MosaroApplication(*root, {boxes, *store, programFolder}, photos);
    root->routeEvents(frame);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    settle();

    // Whether the generation outlasts the progress box's first half second or not, the box
    // is looked at once that half second is over: a box due to show by then has shown.
    QElapsedTimer sinceTheClick;
    QStringList shownWithTheBox;
    QString boxText;
    int ticksShown = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || sinceTheClick.elapsed() < 700)
            return;
        if (ticksShown++ == 0) {
            boxText = box->text();
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                if (shown->isVisible() && shown != box && shown != root.get())
                    shownWithTheBox.append(QString::fromLatin1(shown->metaObject()->className()));
            }
        }
        // A person presses Return once the box is in front, on whatever has the focus then.
        QWindow* focused = QGuiApplication::focusWindow();
        if (focused && (focused == box->windowHandle() || ticksShown > 50))
            QTest::keyClick(focused, Qt::Key_Return);
    });
    watcher.start(20);
    {
        QTimer stuck;
        QObject::connect(&stuck, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the success box is still open";
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        stuck.start(60s);
        sinceTheClick.start();
        frame->button_05->click();
    }
    EXPECT_EQ(boxText,
              QStringLiteral("デスクトップにファイル「写真一覧.docx」の保存に成功しました。"));
    EXPECT_TRUE(shownWithTheBox.isEmpty()) << shownWithTheBox.join(u',').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(desktopFiles(), QStringList(QStringLiteral("写真一覧.docx")));
}

} // namespace
