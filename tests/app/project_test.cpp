// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "savedpackage.h"

#include "app/project/recentprojects.h"
#include "core/ledgerfields.h"
#include "project/projectfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>

// The window's project files as a person uses them: Ctrl+S and Ctrl+O pressed where the focus
// is, the list's context menu, the boxes answered through the scripted dialogs, a project dropped
// on the window or named on the command line, the close button and 終了.
namespace {

using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

const QString PROGRAM_TITLE = QStringLiteral("モサロ (ミロスタ) Ver.");

// What a person sees of the list: each entry as the list shows it, its turn, and the rows count
// of the title.
struct Shown {
    QStringList entries;
    std::vector<int> turns;

    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    QStringList turns;
    for (const int turn : shown.turns)
        turns.append(QString::number(turn));
    return out << "[" << shown.entries.join(u',').toStdString() << "] turns ["
               << turns.join(u',').toStdString() << "]";
}

class ProjectTest : public AppTest {
protected:
    void SetUp() override
    {
        Settings builtIn;
        store->save_settings(builtIn);
    }

    MosaroApplication& open(const QStringList& arguments = {})
    {
        MosaroApplication& app = startShown(arguments);
        takeMessages();
        return app;
    }

    // The entries as the list shows them, file names only.
    Shown shown() const
    {
        QStringList entries;
        const QAbstractItemModel* model = frame->listbox_01->model();
        for (int row = 0; row < model->rowCount(); ++row)
            entries.append(QFileInfo(model->index(row, 0).data().toString()).fileName());
        return {entries, turnsOf(frame->imageList.entries())};
    }

    void dropAndSettle(const QStringList& paths)
    {
        dropFiles(paths);
        settle();
    }

    // The title the desktop shows.
    QString title() const { return root->windowHandle()->title(); }

    // Types `text` over what the rows box shows, as a person selects it and types.
    void typeRows(const QString& text)
    {
        QLineEdit* field = frame->combobox_02->lineEdit();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Gives the list the keys with a click below its entries.
    void focusList()
    {
        QWidget* viewport = frame->listbox_01->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, {5, viewport->height() - 5});
        ASSERT_EQ(QApplication::focusWidget(), frame->listbox_01);
    }

    // Ctrl+S with a name scripted for the save dialog.
    void saveAs(const QString& path)
    {
        dialogs.saveFileNames.push_back(path);
        focusList();
        press(Qt::Key_S);
    }

    void openWithKeys(const QString& path)
    {
        dialogs.openFileNames.push_back(path);
        focusList();
        press(Qt::Key_O);
        settle();
    }

    QList<Kind> kindsShown() const
    {
        QList<Kind> kinds;
        for (const ScriptedDialogs::Shown& box : dialogs.shown)
            kinds.append(box.kind);
        return kinds;
    }

    // A folder with photos a.png, b.png and sub/c.png in it, and the project saved beside them
    // from the window: b turned right, c with a remark.
    QString saveProjectWithPhotos(const QString& folder)
    {
        QDir(home.path()).mkpath(folder + QStringLiteral("/sub"));
        const QStringList photos = {makeImage(folder + QStringLiteral("/a.png")),
                                    makeImage(folder + QStringLiteral("/b.png")),
                                    makeImage(folder + QStringLiteral("/sub/c.png"))};
        open(photos);
        clickEntry(1);
        press(Qt::Key_R);
        typeRemark(2, QStringLiteral("north"));
        const QString project = homePath(folder + QStringLiteral("/report.mosaro"));
        saveAs(project);
        EXPECT_TRUE(QFile::exists(project));
        return project;
    }
};

// The list of saveProjectWithPhotos as the list shows it.
Shown savedPhotos()
{
    return {{"a.png", "b.png", "c.png" + ImageListModel::REMARK_MARK}, {0, 1, 0}};
}

TEST_F(ProjectTest, savedChangedUndoneAndReopenedWithTheTitleMarkingUnsavedChanges)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    MosaroApplication& app = open({a, b});
    EXPECT_TRUE(title().startsWith(PROGRAM_TITLE));

    // A name typed without its extension gets it.
    saveAs(homePath(QStringLiteral("report")));
    const QString project = homePath(QStringLiteral("report.mosaro"));
    EXPECT_EQ(kindsShown(), QList<Kind>({Kind::SaveFile}));
    EXPECT_EQ(dialogs.lastSaveDefaultSuffix, QStringLiteral(".mosaro"));
    ASSERT_TRUE(QFile::exists(project));
    EXPECT_TRUE(title().startsWith(QStringLiteral("report - ") + PROGRAM_TITLE))
        << title().toStdString();

    // Each change marks the title; undoing back to what was saved takes the mark away.
    clickEntry(0);
    press(Qt::Key_R);
    EXPECT_TRUE(title().startsWith(QStringLiteral("report* - "))) << title().toStdString();
    press(Qt::Key_Z);
    EXPECT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
    typeRows(QStringLiteral("4"));
    EXPECT_TRUE(title().startsWith(QStringLiteral("report* - "))) << title().toStdString();

    // The second save asks nothing and writes the same file.
    dialogs.shown.clear();
    typeRemark(1, QStringLiteral("kept"));
    clickEntry(0);
    press(Qt::Key_R);
    press(Qt::Key_S);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
    const Shown saved = {{"a.png", "b.png" + ImageListModel::REMARK_MARK}, {1, 0}};
    EXPECT_EQ(shown(), saved);

    // Changed after the save, and undone past it: the project opens as saved.
    press(Qt::Key_Down);
    typeRemark(0, QStringLiteral("x"));
    clickEntry(0);
    press(Qt::Key_Z);
    press(Qt::Key_Z);
    press(Qt::Key_Z);
    app.checkbox_01->click();
    EXPECT_NE(shown(), saved);
    dialogs.answers.push_back(Answer::No); // 保存しない
    openWithKeys(project);
    EXPECT_EQ(kindsShown(), QList<Kind>({Kind::OpenFile, Kind::SaveQuestion}));
    EXPECT_EQ(dialogs.shown.at(1).message, QStringLiteral("作業「report」の変更を保存しますか？"));
    EXPECT_EQ(shown(), saved);
    EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"", "kept"}));
    EXPECT_EQ(app.combobox_02->currentText(), QStringLiteral("4"));
    EXPECT_EQ(app.checkbox_01->isChecked(), Settings().value(SettingId::AutoRotation) == "1");
    EXPECT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
    // Opening is no step to undo: what the list held before is gone for good.
    press(Qt::Key_Z);
    EXPECT_EQ(shown(), saved);

    // The next run opens the project named on its command line.
    MosaroApplication& again = open({project});
    EXPECT_EQ(shown(), saved);
    EXPECT_EQ(again.combobox_02->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
}

// Presses Tab until `control` has the keys, as a person goes from control to control.
void tabTo(QWidget* control)
{
    for (int presses = 0; presses < 40; ++presses) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == control || control->isAncestorOf(focused))
            return;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    FAIL() << "Tab never reached " << control->metaObject()->className();
}

// Presses ↓ on the focused box, or ↑ at the end of its list, until it shows another text.
void pickAnother(QComboBox* box)
{
    const QString before = box->currentText();
    for (int presses = 0; presses < box->count() && box->currentText() == before; ++presses)
        QTest::keyClick(QApplication::focusWidget(),
                        box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(box->currentText(), before);
}

// Presses ↑ to the top of the focused box's list, then ↓ until it shows `text`.
void pickText(QComboBox* box, const QString& text)
{
    for (int presses = 0; presses < box->count(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    for (int presses = 0; presses < box->count() && box->currentText() != text; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(box->currentText(), text);
}

// Every setting is part of the project: a person's change to any of its controls marks the
// title, and changing it back takes the mark away.
TEST_F(ProjectTest, aChangeToAnySettingMarksTheTitleUntilItIsChangedBack)
{
    MosaroApplication& app = open({makeImage(QStringLiteral("a.png"))});
    // Each control is changed where it is in use: the grid's under 写真のみ, 台帳の項目... under
    // 台帳, where the fields' dialog adds a field and then takes it out again.
    for (const QString& layout : {QStringLiteral("写真のみ"), QStringLiteral("台帳")}) {
        SCOPED_TRACE(layout.toStdString());
        tabTo(app.layoutBox);
        pickText(app.layoutBox, layout);
        if (layout == QStringLiteral("写真のみ")) {
            saveAs(homePath(QStringLiteral("report")));
        } else {
            focusList();
            press(Qt::Key_S);
        }
        ASSERT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
        for (const SettingDescriptor& setting : SETTINGS_TABLE) {
            QWidget* control = app.settingControl(setting.id);
            if (!control->isEnabled())
                continue;
            SCOPED_TRACE(setting.key);
            tabTo(control);
            auto* box = qobject_cast<QComboBox*>(control);
            const QString shownBefore = box ? box->currentText() : QString();
            const QStringList fields = defaultLedgerFields();
            dialogs.ledgerFieldAnswers = {fields + QStringList{QStringLiteral("工種")}, fields};
            if (box)
                pickAnother(box);
            else
                press(Qt::Key_Space, Qt::NoModifier);
            EXPECT_TRUE(title().startsWith(QStringLiteral("report* - "))) << title().toStdString();
            if (box)
                pickText(box, shownBefore);
            else
                press(Qt::Key_Space, Qt::NoModifier);
            EXPECT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
            EXPECT_EQ(dialogs.ledgerFieldAnswers.size(),
                      setting.kind == SettingKind::Names ? 0U : 2U);
        }
    }
}

TEST_F(ProjectTest, aProjectMovedWithItsPhotosOpensWhole)
{
    const QString project = saveProjectWithPhotos(QStringLiteral("site"));
    ASSERT_TRUE(QDir(home.path()).rename(QStringLiteral("site"), QStringLiteral("moved")));
    open();
    openWithKeys(homePath(QStringLiteral("moved/report.mosaro")));
    EXPECT_EQ(kindsShown(), QList<Kind>({Kind::OpenFile}));
    EXPECT_EQ(shown(), savedPhotos());
    EXPECT_TRUE(QFile::exists(frame->get_file_list().at(2)));
    EXPECT_FALSE(QFile::exists(project));
}

// However a project opens (Ctrl+O pressed in the paper's box, named on the command line, dropped
// on the window), the list has the keys with the entry selected at the save: ↓ moves on to the
// next entry and leaves the paper as it is.
TEST_F(ProjectTest, anOpenedProjectLeavesTheListFocusedAtTheEntrySelectedWhenSaved)
{
    const QString project = saveProjectWithPhotos(QStringLiteral("site"));
    clickEntry(0);
    press(Qt::Key_S);

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Ctrl+O",
         [&] {
             open();
             // The keys in the paper's box, as a person who tabbed there has them.
             QWidget* paper = frame->settingControl(SettingId::PageSize);
             paper->setFocus(Qt::TabFocusReason);
             ASSERT_TRUE(paper->hasFocus());
             dialogs.openFileNames.push_back(project);
             press(Qt::Key_O);
             settle();
         }},
        {"command line", [&] { open({project}); }},
        {"drop",
         [&] {
             open();
             dropAndSettle({project});
         }},
    };
    for (const auto& [way, opening] : ways) {
        SCOPED_TRACE(way);
        opening();
        const QString paper = frame->combobox_06->currentText();
        EXPECT_EQ(QApplication::focusWidget(), frame->listbox_01);
        EXPECT_EQ(frame->imageList.selectedRows(), QList<int>{0});
        EXPECT_FALSE(frame->label_22->text().isEmpty());
        press(Qt::Key_Down, Qt::NoModifier);
        EXPECT_EQ(frame->imageList.selectedRows(), QList<int>{1});
        EXPECT_EQ(frame->combobox_06->currentText(), paper);
    }
}

// The photos moved to another folder and its subfolder: one answer finds them all.
TEST_F(ProjectTest, photosMovedToOneOtherFolderAreFoundWithOneAnswer)
{
    const QString project = saveProjectWithPhotos(QStringLiteral("site"));
    QDir(home.path()).mkdir(QStringLiteral("elsewhere"));
    for (const char* photo : {"a.png", "b.png", "sub"})
        ASSERT_TRUE(
            QDir(homePath(QStringLiteral("site")))
                .rename(QString::fromUtf8(photo), homePath(QStringLiteral("elsewhere/")) + photo));

    open();
    dialogs.answers.push_back(Answer::Yes);
    dialogs.folderNames.push_back(homePath(QStringLiteral("elsewhere")));
    openWithKeys(project);
    EXPECT_EQ(kindsShown(), QList<Kind>({Kind::OpenFile, Kind::Question, Kind::Folder}));
    EXPECT_TRUE(dialogs.shown.at(1).message.contains(QStringLiteral("3枚が見つかりません")))
        << dialogs.shown.at(1).message.toStdString();
    EXPECT_EQ(shown(), savedPhotos());
    EXPECT_EQ(frame->get_file_list().at(2), homePath(QStringLiteral("elsewhere/sub/c.png")));
    // The file still names the old places: a change not saved yet.
    EXPECT_TRUE(title().startsWith(QStringLiteral("report* - "))) << title().toStdString();
}

// Photos not found stay in the list, marked, with their remarks, and ワード生成 names them.
TEST_F(ProjectTest, photosStillMissingStayMarkedAndTheGenerationNamesThem)
{
    const QString project = saveProjectWithPhotos(QStringLiteral("site"));
    const QString c = homePath(QStringLiteral("site/sub/c.png"));
    ASSERT_TRUE(QFile::remove(c));

    struct Case {
        const char* name;
        std::deque<Answer> answers;
        std::deque<QString> folders;
    };
    const Case cases[] = {
        {"not looked for", {Answer::No}, {}},
        {"folder dialog cancelled", {Answer::Yes}, {QString()}},
        {"not in the folder", {Answer::Yes}, {home.path()}},
    };
    for (const Case& answered : cases) {
        SCOPED_TRACE(answered.name);
        open();
        dialogs.answers = answered.answers;
        dialogs.folderNames = answered.folders;
        openWithKeys(project);
        EXPECT_EQ(shown(),
                  Shown({{"a.png", "b.png",
                          "c.png" + ImageListModel::MISSING_MARK + ImageListModel::REMARK_MARK},
                         {0, 1, 0}}));
        EXPECT_EQ(remarksOf(frame->imageList.entries()).at(2), QStringLiteral("north"));
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_TRUE(dialogs.folderNames.empty());
    }
    takeMessages();
    QTest::mouseClick(frame->button_05, Qt::LeftButton); // ワード生成
    const QStringList messages = takeMessages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(QDir::toNativeSeparators(c)))
        << messages.last().toStdString();

    // Cancelling the question opens nothing.
    open();
    dialogs.answers.push_back(Answer::Cancel);
    openWithKeys(project);
    EXPECT_EQ(frame->imageList.count(), 0);
    EXPECT_TRUE(title().startsWith(PROGRAM_TITLE));
}

// Each way of going on past unsaved changes, with each answer.
TEST_F(ProjectTest, unsavedChangesAreAskedAboutOnClosingAndOnOpening)
{
    const QString other = saveProjectWithPhotos(QStringLiteral("other"));
    struct Way {
        const char* name;
        std::function<void()> go;
        std::function<bool()> wentOn;
    };
    const Way ways[] = {
        {"close button",
         [&] {
             QCloseEvent close;
             QCoreApplication::sendEvent(root.get(), &close);
         },
         [&] { return root->isDestroyed(); }},
        {"終了", [&] { QTest::mouseClick(frame->button_06, Qt::LeftButton); },
         [&] { return root->isDestroyed(); }},
        {"作業を開く...", [&] { openWithKeys(other); },
         [&] { return frame->project().path() == other; }},
        {"a project dropped", [&] { dropAndSettle({other}); },
         [&] { return frame->project().path() == other; }},
    };
    struct Reply {
        const char* name;
        Answer answer;
        bool wentOn;
        bool saved;
    };
    const Reply replies[] = {
        {"保存", Answer::Yes, true, true},
        {"保存しない", Answer::No, true, false},
        {"キャンセル", Answer::Cancel, false, false},
    };
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString project = homePath(QStringLiteral("work.mosaro"));
    for (const Way& way : ways) {
        for (const Reply& reply : replies) {
            SCOPED_TRACE(std::string(way.name) + " " + reply.name);
            QFile::remove(project);
            open({a});
            saveAs(project);
            typeRemark(0, QStringLiteral("new"));
            dialogs.shown.clear();
            dialogs.answers.push_back(reply.answer);
            way.go();
            ASSERT_EQ(dialogs.shown.size(), 1 + (std::string(way.name) == "作業を開く..."));
            EXPECT_EQ(dialogs.shown.last().kind, Kind::SaveQuestion);
            EXPECT_EQ(way.wentOn(), reply.wentOn);
            EXPECT_EQ(readProject(project).entries.at(0).remark,
                      reply.saved ? QStringLiteral("new") : QString());
            if (!reply.wentOn) {
                EXPECT_EQ(remarksOf(frame->imageList.entries()), QStringList({"new"}));
            }
        }
    }
}

// Without a project the window closes as it always did, unless the list holds remarks or turns,
// which nothing but a project keeps: then 保存 asks for the project's name and saves them.
TEST_F(ProjectTest, withoutAProjectOnlyRemarksAndTurnsAreAskedAboutOnExit)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    open({a});
    QTest::mouseClick(frame->button_06, Qt::LeftButton);
    EXPECT_TRUE(root->isDestroyed());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    const QString project = homePath(QStringLiteral("kept.mosaro"));
    const std::function<void()> changes[] = {
        [&] { typeRemark(0, QStringLiteral("only while running")); },
        [&] {
            clickEntry(0);
            press(Qt::Key_R);
        },
    };
    for (const auto& change : changes) {
        QFile::remove(project);
        open({a});
        change();
        dialogs.shown.clear();
        dialogs.answers.push_back(Answer::Cancel);
        QTest::mouseClick(frame->button_06, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown.last().kind, Kind::SaveQuestion);
        ASSERT_FALSE(root->isDestroyed());

        dialogs.answers.push_back(Answer::Yes);
        dialogs.saveFileNames.push_back(project);
        QTest::mouseClick(frame->button_06, Qt::LeftButton);
        EXPECT_TRUE(root->isDestroyed());
        const Project saved = readProject(project);
        ASSERT_EQ(saved.entries.size(), 1U);
        EXPECT_TRUE(!saved.entries.at(0).remark.isEmpty() ||
                    saved.entries.at(0).clockwiseTurns != 0);
    }
}

TEST_F(ProjectTest, aDamagedNewerOrForeignFileIsNamedAndChangesNothing)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    struct Bad {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Bad files[] = {
        {"damaged.mosaro",
         R"({"format": "mosaro-project", "version": 1, "entries": [{"path": 7}]})",
         "ファイル「%1」の読み込みに失敗しました。"},
        {"newer.mosaro", R"({"format": "mosaro-project", "version": 99, "entries": []})",
         "ファイル「%1」は新しいバージョンのモサロで保存されたため、開けません。"},
        {"foreign.mosaro", R"({"title": "a list of something else"})",
         "ファイル「%1」の読み込みに失敗しました。"},
    };
    for (const Bad& bad : files) {
        SCOPED_TRACE(bad.name);
        const QString path = makeFile(QString::fromUtf8(bad.name), bad.bytes);
        MosaroApplication& app = open({a});
        typeRemark(0, QStringLiteral("mine"));
        typeRows(QStringLiteral("3"));
        const Shown before = shown();
        const QString titleBefore = title();
        openWithKeys(path);
        dropAndSettle({path});
        const QString message = QString::fromUtf8(bad.message).arg(QDir::toNativeSeparators(path));
        EXPECT_EQ(takeMessages(), QStringList({QString(), message, message}));
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(remarksOf(app.imageList.entries()), QStringList({"mine"}));
        EXPECT_EQ(app.combobox_02->currentText(), QStringLiteral("3"));
        EXPECT_EQ(title(), titleBefore);
        EXPECT_TRUE(app.project().path().isEmpty());
    }
}

// An image pasted into a saved project is still there when the project opens again.
// Pasted images go with the project into NAME_画像 beside it, so that it opens whole after the
// temporary folder is emptied; saving again copies nothing twice.
TEST_F(ProjectTest, pastedImagesAreKeptBesideTheProjectAndOutliveTheTemporaryFolder)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    open({a});
    focusList();
    for (const QColor color : {QColor(Qt::blue), QColor(Qt::green)}) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        QGuiApplication::clipboard()->setImage(image);
        press(Qt::Key_V);
        settle();
    }
    ASSERT_EQ(frame->imageList.count(), 3);
    const QString project = homePath(QStringLiteral("pasted.mosaro"));
    saveAs(project);
    saveAs(project); // the second save asks nothing and copies nothing again
    const QDir kept(homePath(QStringLiteral("pasted_画像")));
    const QStringList copies = kept.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 2);
    QStringList named = {a};
    for (const QString& copy : copies)
        named.append(kept.filePath(copy));
    EXPECT_EQ(pathsOf(readProject(project).entries), named);
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("\"path\": \"pasted_画像/" + copies.at(0).toUtf8()));
    }

    root->close();
    ASSERT_TRUE(root->isDestroyed());
    for (const QString& file : tempFiles())
        QFile::remove(QDir(tempFolder()).filePath(file));
    open({project});
    EXPECT_EQ(frame->get_file_list(), named);
    EXPECT_TRUE(takeMessages().isEmpty());
    QTest::mouseClick(frame->button_05, Qt::LeftButton);
    EXPECT_EQ(takeMessages(),
              QStringList({QStringLiteral(
                  "デスクトップにファイル「写真一覧.docx」の保存に成功しました。")}));
    const SavedPackage document(
        std::filesystem::path(desktopPath(QStringLiteral("写真一覧.docx")).toStdU16String()));
    EXPECT_EQ(document.xml("word/document.xml").number("count(//pic:pic)"), 3);
}

// A project saved where its pasted images cannot be copied is not saved: the save's failure.
TEST_F(ProjectTest, aProjectWhosePastedImagesCannotBeCopiedIsNotSaved)
{
    open({makeImage(QStringLiteral("a.png"))});
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(image);
    focusList();
    press(Qt::Key_V);
    settle();
    // A file where the images' folder would be.
    makeFile(QStringLiteral("blocked_画像"), "not a folder");
    const QString project = homePath(QStringLiteral("blocked.mosaro"));
    saveAs(project);
    EXPECT_FALSE(QFile::exists(project));
    ASSERT_EQ(kindsShown().last(), Kind::Error);
    EXPECT_EQ(dialogs.shown.last().message, QStringLiteral("ファイル「%1」の保存に失敗しました。")
                                                .arg(QDir::toNativeSeparators(project)));
    EXPECT_TRUE(frame->project().path().isEmpty());
}

// 名前を付けて保存 writes the work under a new name, which the title follows; the project saved
// before stays as it was. Ctrl+Shift+S or the list's menu.
TEST_F(ProjectTest, saveAsWritesASecondProjectAndTheTitleFollows)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    open({a});
    const QString first = homePath(QStringLiteral("first.mosaro"));
    saveAs(first);
    typeRemark(0, QStringLiteral("second"));
    const QString second = homePath(QStringLiteral("second.mosaro"));
    dialogs.saveFileNames.push_back(homePath(QStringLiteral("second")));
    focusList();
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.lastSaveDefaultSuffix, QStringLiteral(".mosaro"));
    EXPECT_TRUE(title().startsWith(QStringLiteral("second - "))) << title().toStdString();
    EXPECT_EQ(remarksOf(readProject(first).entries), QStringList({""}));
    EXPECT_EQ(remarksOf(readProject(second).entries), QStringList({"second"}));

    // Cancelled, it changes nothing.
    dialogs.saveFileNames.push_back(QString());
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(title().startsWith(QStringLiteral("second - "))) << title().toStdString();

    const QString third = homePath(QStringLiteral("third.mosaro"));
    dialogs.saveFileNames.push_back(third);
    const QStringList offered =
        pickFromListMenu(frame->listbox_01, QStringLiteral("名前を付けて保存..."));
    EXPECT_EQ(offered.indexOf(QStringLiteral("名前を付けて保存...")),
              offered.indexOf(QStringLiteral("作業の保存...")) + 1);
    EXPECT_TRUE(title().startsWith(QStringLiteral("third - "))) << title().toStdString();
    EXPECT_EQ(readProject(third), readProject(second));
}

// An entry of 最近使った作業 as the menu shows it.
struct RecentEntry {
    QString text;
    bool greyed;

    bool operator==(const RecentEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RecentEntry& entry)
{
    return out << entry.text.toStdString() << (entry.greyed ? " (greyed)" : "");
}

// Right-clicks the list, goes into 最近使った作業 with → and picks its entry `pick` (counted
// from 0) with ↓ and Return, or closes the menus with Escape when `pick` is -1. Returns the
// entries shown.
std::vector<RecentEntry> pickRecent(QListView* list, int pick)
{
    std::vector<RecentEntry> shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("最近使った作業"))
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Right);
        auto* recent = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(recent, menu);
        for (QAction* action : recent->actions())
            shown.push_back({action->text(), RecentProjects::shownGreyed(action)});
        if (pick < 0) {
            QTest::keyClick(recent, Qt::Key_Escape);
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int down = 0; down < pick; ++down)
            QTest::keyClick(recent, Qt::Key_Down);
        QTest::keyClick(recent, Qt::Key_Return);
    });
    QWidget* viewport = list->viewport();
    const QPoint at(20, 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &rightClick);
    return shown;
}

// 最近使った作業 lists the projects saved or opened, newest first, in the next run too; one
// chosen opens; one that has vanished is greyed out, and chosen, leaves the list with a message.
TEST_F(ProjectTest, recentProjectsOpenFromTheMenuAndAVanishedOneIsGreyedAndRemoved)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    open({a});
    const QString first = homePath(QStringLiteral("first.mosaro"));
    const QString second = homePath(QStringLiteral("second.mosaro"));
    saveAs(first);
    dialogs.saveFileNames.push_back(second);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QFile::exists(second));
    const auto entry = [](const QString& path, bool greyed) {
        return RecentEntry{QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), greyed};
    };

    open();
    EXPECT_EQ(pickRecent(frame->listbox_01, 1),
              (std::vector<RecentEntry>{entry(second, false), entry(first, false)}));
    settle();
    EXPECT_EQ(frame->project().path(), QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(frame->get_file_list(), QStringList({a}));

    QFile::remove(second);
    EXPECT_EQ(pickRecent(frame->listbox_01, 1),
              (std::vector<RecentEntry>{entry(first, false), entry(second, true)}));
    EXPECT_EQ(
        takeMessages(),
        QStringList({QStringLiteral("作業ファイル「%1」は見つからないため、最近使った作業から削"
                                    "除しました。")
                         .arg(entry(second, true).text)}));
    EXPECT_EQ(frame->project().path(), QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(pickRecent(frame->listbox_01, -1), (std::vector<RecentEntry>{entry(first, false)}));
}

// Right-click anywhere on the window: the project's entries are there too.
TEST_F(ProjectTest, theListsContextMenuSavesTheProject)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    open({a});
    dialogs.saveFileNames.push_back(homePath(QStringLiteral("menu.mosaro")));
    pickFromListMenu(frame->listbox_01, QStringLiteral("作業の保存..."));
    ASSERT_TRUE(QFile::exists(homePath(QStringLiteral("menu.mosaro"))));
    EXPECT_EQ(readProject(homePath(QStringLiteral("menu.mosaro"))).entries.size(), 1U);
}

} // namespace
