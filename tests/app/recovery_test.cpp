// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "logcapture.h"

#include "project/projectfile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <utility>

// The work a window keeps against a crash, as a person meets it: typed, turned and set, the
// window gone without its close steps, and the next start asking for it back.
//
// The crash here is the window destroyed without its close steps, as the process's end would
// take it: the recovery file stays, the window's lock goes with it. The end-to-end suite kills
// the real program with SIGKILL.
namespace {

using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

const QString QUESTION = QStringLiteral("前回の作業が保存されずに終了しました。復元しますか？");

class RecoveryTest : public AppTest {
protected:
    RecoveryTest()
    {
        recoveryFolder = homePath(QStringLiteral("data"));
        Settings builtIn;
        store->save_settings(builtIn);
    }

    QString recoveryFile(int number) const
    {
        return homePath(QStringLiteral("data/recovery-%1.mosaro").arg(number));
    }

    // Runs the event loop until `file` holds `text` (at most 30 seconds), as the person goes on
    // working while the window writes.
    static void waitForWrite(const QString& file, const QString& text)
    {
        QElapsedTimer waited;
        waited.start();
        const auto holds = [&] {
            QFile recovery(file);
            return recovery.open(QIODevice::ReadOnly) && recovery.readAll().contains(text.toUtf8());
        };
        while (!holds() && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        EXPECT_TRUE(holds()) << file.toStdString() << " never held " << text.toStdString();
    }

    void crash()
    {
        root.reset();
        frame = nullptr;
    }

    // Gives the list the keys with a click below its entries.
    void focusList()
    {
        QWidget* viewport = frame->listbox_01->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, {5, viewport->height() - 5});
        ASSERT_EQ(QApplication::focusWidget(), frame->listbox_01);
    }

    QString title() const { return root->windowHandle()->title(); }
};

TEST_F(RecoveryTest, workLeftByACrashIsOfferedAndRestoredOrDiscardedAsAnswered)
{
    const QStringList photos = {makeImage(QStringLiteral("a.png")),
                                makeImage(QStringLiteral("b.png")),
                                makeImage(QStringLiteral("c.png"))};
    const QString project = homePath(QStringLiteral("report.mosaro"));
    struct Reply {
        const char* name;
        Answer answer;
    };
    for (const Reply reply : {Reply{"復元", Answer::Yes}, Reply{"破棄", Answer::No}}) {
        SCOPED_TRACE(reply.name);
        QFile::remove(project);
        startShown(photos);
        dialogs.saveFileNames.push_back(project);
        focusList();
        press(Qt::Key_S);
        ASSERT_TRUE(QFile::exists(project));
        clickEntry(1);
        press(Qt::Key_R);
        QLineEdit* rows = frame->combobox_02->lineEdit();
        QTest::mouseClick(rows, Qt::LeftButton);
        rows->selectAll();
        QTest::keyClicks(rows, QStringLiteral("4"));
        typeRemark(2, QStringLiteral("north"));
        const ListEntries typed = frame->imageList.entries();
        waitForWrite(recoveryFile(1), QStringLiteral("north"));
        crash();

        dialogs.shown.clear();
        dialogs.answers.push_back(reply.answer);
        MosaroApplication& again = startShown();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown.at(0).kind, Kind::RecoverQuestion);
        EXPECT_EQ(dialogs.shown.at(0).message, QUESTION);
        if (reply.answer == Answer::Yes) {
            EXPECT_EQ(again.imageList.entries(), typed);
            EXPECT_EQ(again.combobox_02->currentText(), QStringLiteral("4"));
            EXPECT_TRUE(title().startsWith(QStringLiteral("report* - "))) << title().toStdString();
            // The project's name is kept: Ctrl+S saves there without asking.
            focusList();
            press(Qt::Key_S);
            EXPECT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(readProject(project).entries, typed);
            EXPECT_TRUE(title().startsWith(QStringLiteral("report - "))) << title().toStdString();
        } else {
            EXPECT_TRUE(again.imageList.entries().isEmpty());
            EXPECT_FALSE(root->isWindowModified());
            EXPECT_FALSE(QFile::exists(recoveryFile(1)));
        }
        // A clean end leaves nothing to offer.
        root->close();
        ASSERT_TRUE(root->isDestroyed());
        EXPECT_FALSE(QFile::exists(recoveryFile(1)));
        dialogs.shown.clear();
        startShown();
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_TRUE(frame->imageList.entries().isEmpty());
        root->close();
    }
}

// A list without a project, nothing typed, is work too: the photos dropped one by one.
TEST_F(RecoveryTest, aListWithoutAProjectIsKeptAndSavingItLeavesNothingToOffer)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    startShown({a});
    waitForWrite(recoveryFile(1), QStringLiteral("a.png"));
    dialogs.saveFileNames.push_back(homePath(QStringLiteral("kept.mosaro")));
    focusList();
    press(Qt::Key_S);
    ASSERT_TRUE(QFile::exists(homePath(QStringLiteral("kept.mosaro"))));
    // A saved project unchanged has nothing a crash could lose: the next change is written.
    typeRemark(0, QStringLiteral("later"));
    waitForWrite(recoveryFile(1), QStringLiteral("later"));
    crash();
    dialogs.answers.push_back(Answer::Yes);
    startShown();
    EXPECT_EQ(remarksOf(frame->imageList.entries()), QStringList({"later"}));
}

TEST_F(RecoveryTest, twoWindowsKeepTheirOwnWorkAndNeverOfferARunningWindowsWork)
{
    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    startShown({a});
    typeRemark(0, QStringLiteral("one"));
    waitForWrite(recoveryFile(1), QStringLiteral("one"));
    std::unique_ptr<MainWindow> first = std::move(root);

    // The second window asks nothing: the first still runs.
    startShown({b});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    typeRemark(0, QStringLiteral("two"));
    waitForWrite(recoveryFile(2), QStringLiteral("two"));
    EXPECT_FALSE(QFile(recoveryFile(1)).open(QIODevice::ReadOnly) &&
                 QFile(recoveryFile(1)).readAll().contains("two"));
    crash();
    first.reset();

    dialogs.answers = {Answer::Yes, Answer::Yes};
    startShown();
    EXPECT_EQ(remarksOf(frame->imageList.entries()), QStringList({"one"}));
    first = std::move(root);
    startShown();
    EXPECT_EQ(remarksOf(frame->imageList.entries()), QStringList({"two"}));
    EXPECT_EQ(dialogs.shown.size(), 2);
}

// A data folder that cannot be made: one log line, and the window works on without a box.
TEST_F(RecoveryTest, aRecoveryFolderThatCannotBeMadeIsLoggedOnceAndNothingElse)
{
    makeFile(QStringLiteral("blocked"), "a file where the folder would be");
    recoveryFolder = homePath(QStringLiteral("blocked/mosaro"));
    const LogCapture log;
    startShown({makeImage(QStringLiteral("a.png"))});
    typeRemark(0, QStringLiteral("typed"));
    clickEntry(0);
    press(Qt::Key_R);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(remarksOf(frame->imageList.entries()), QStringList({"typed"}));
    ASSERT_EQ(log.warnings().size(), 1) << log.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(log.warnings().at(0).contains(recoveryFolder));
}

} // namespace
