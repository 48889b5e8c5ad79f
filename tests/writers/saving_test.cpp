// SPDX-License-Identifier: GPL-3.0-or-later
#include "permissions.h"
#include "savedpackage.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "core/mosaroerror.h"
#include "generation/generation.h"
#include "settings/generationsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Status = GenerationOutcome::Status;

// Matches the text saveFileAs puts in the MosaroError it throws, with the document's path in place
// of %1. The two must be changed together.
const QString LOCKED = QStringLiteral("ファイル「%1」はロックされていたため、保存に失敗しました。");

// A file that cannot be opened gives an empty array, just as an empty one does, so a comparison
// with expected text fails rather than crashes.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper: after a failed open the test is marked as failed but goes
// on running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A .docx is a ZIP package, whose first bytes are "PK". The size floor keeps a mere fragment from
// passing. Both checks follow links, so a link is judged by the file it points to.
bool isDocument(const QString& path)
{
    return contents(path).startsWith("PK") && QFileInfo(path).size() > 1000;
}

// Runs `step` just before the written document takes its name, once: the moment another
// program could take the name.
class SaveMoment : public GenerationProgress {
public:
    explicit SaveMoment(std::function<void()> step)
        : step_(std::move(step))
    {
    }
    bool placing(qsizetype, qsizetype, const QString&) override { return true; }
    bool saving() override
    {
        // The step is moved out before it runs, so it cannot run twice. That matters because
        // saveFileAs hands its `proceed` to every attempt: a save retried under the next number
        // must not trigger the other program again.
        if (step_)
            std::exchange(step_, {})();
        return true;
    }

private:
    std::function<void()> step_;
};

// A second program writing `bytes` to `path`.
void otherProgramWrites(const QString& path, const QByteArray& bytes)
{
    QProcess other;
    // The bytes and the path travel as $1 and $2, with "sh" filling $0, so the apostrophe in
    // "another program's" needs no escaping. printf %s adds no newline, which lets the tests
    // compare the contents exactly.
    other.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\" > \"$2\""),
                 QStringLiteral("sh"), QString::fromUtf8(bytes), path});
    // Waiting for the shell to end guarantees that the name is taken before the caller goes on
    // with the save.
    ASSERT_TRUE(other.waitForFinished(30'000));
    ASSERT_EQ(other.exitCode(), 0);
}

// Gives each test its own folder with an empty "out" in it and one small picture to lay out. A
// test prepares whatever already stands at document(), queues the answer to the clash question in
// `dialogs`, and calls generate(), which runs a whole generation; errors thrown there reach the
// test. TMPDIR points to a separate folder meanwhile.
class Saving : public testing::Test {
protected:
    Saving()
    {
        QDir(folder.path()).mkdir(QStringLiteral("out"));
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = folder.filePath(QStringLiteral("out"));
        options.time = TimeSource::Now;
        options.quarterTurns = false;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString image = folder.filePath(QStringLiteral("a.png"));
        picture.save(image);
        paths = {image};
    }

    QString out(const QString& name) const { return options.outputFolder + u'/' + name; }
    QString document() const { return out(QStringLiteral("写真一覧.docx")); }

    // The files in `folder`, hidden ones included: a temporary file left behind shows here.
    static QStringList filesIn(const QString& folder)
    {
        // QDir::System also lists links that lead nowhere. Sorting by name keeps the order fixed,
        // so tests can compare whole lists.
        return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }

    GenerationOutcome generate(GenerationProgress* progress = nullptr)
    {
        return runGeneration({options, entriesOf(paths)}, dialogs, progress);
    }

    QTemporaryDir folder;
    QTemporaryDir temp;
    // Must stay declared after `temp`, whose path its initializer reads. Being destroyed in
    // reverse order, it also goes before that folder does.
    const ScopedEnvironment tempVariable{"TMPDIR", QFile::encodeName(temp.path())};
    // The built-in settings' page titles, captions, name and layout.
    GenerationOptions options = generationOptions(Settings());
    QStringList paths;
    ScriptedDialogs dialogs;
};

TEST_F(Saving, overwritesThroughALinkAndKeepsTheLink)
{
    const QString real = folder.filePath(QStringLiteral("kept/report.docx"));
    QDir(folder.path()).mkdir(QStringLiteral("kept"));
    writeFile(real, "the old report");
    // A relative link target counts from the link's own folder, so from "out" this leads to
    // `real`. The target exists, so the name counts as taken and the question is asked.
    ASSERT_TRUE(QFile::link(QStringLiteral("../kept/report.docx"), document()));

    // decide() turns No into Overwrite, which sets `replace` on the name and makes the save use
    // ExistingFile::Replace.
    dialogs.answers = {Dialogs::Answer::No};
    EXPECT_EQ(generate().status, Status::Saved);
    EXPECT_EQ(QFileInfo(document()).symLinkTarget(), real) << "the link stays";
    EXPECT_TRUE(isDocument(real)) << "the document went where the link points";
    EXPECT_EQ(filesIn(options.outputFolder), QStringList{QStringLiteral("写真一覧.docx")});
    EXPECT_EQ(filesIn(folder.filePath(QStringLiteral("kept"))),
              QStringList{QStringLiteral("report.docx")});
}

TEST_F(Saving, throughALinkIntoAFolderThatCannotBeWrittenChangesNothing)
{
    // Root passes over permission bits, so the test means something only while they apply to this
    // thread; otherwise it is skipped.
    const WithoutPermissionOverride asUser;
    if (!asUser.permissionsApply())
        GTEST_SKIP() << "file permissions cannot be made to apply to this thread";
    const QString kept = folder.filePath(QStringLiteral("kept"));
    QDir(folder.path()).mkdir(QStringLiteral("kept"));
    writeFile(kept + QStringLiteral("/report.docx"), "the old report");
    ASSERT_TRUE(QFile::link(kept + QStringLiteral("/report.docx"), document()));
    // Without write permission on the folder, no file can be created, renamed or removed in it,
    // although report.docx itself stays writable. The mode is put back after the attempt so that
    // the folder can be cleaned up.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0555), 0);

    dialogs.answers = {Dialogs::Answer::No};
    try {
        generate();
        ADD_FAILURE() << "saved into a folder that cannot be written";
    } catch (const MosaroError& e) {
        // The message names the link, not its target, because saveFileAs fills in the path of the
        // chosen name.
        EXPECT_EQ(e.message(), LOCKED.arg(document()));
        EXPECT_TRUE(e.reason().contains(QStringLiteral("Permission denied")))
            << e.reason().toStdString();
    }
    ::chmod(QFile::encodeName(kept).constData(), 0755);
    EXPECT_EQ(contents(kept + QStringLiteral("/report.docx")), "the old report");
    EXPECT_TRUE(QFileInfo(document()).isSymLink());
    EXPECT_EQ(filesIn(kept), QStringList{QStringLiteral("report.docx")});
}

TEST_F(Saving, refusesToOverwriteAReadOnlyDocumentAndLeavesItUntouched)
{
    const WithoutPermissionOverride asUser;
    if (!asUser.permissionsApply())
        GTEST_SKIP() << "file permissions cannot be made to apply to this thread";
    writeFile(document(), "made read-only by its owner");
    // Only the file is read-only; "out" stays writable. A plain rename over the document would
    // therefore succeed, so the refusal has to come from the file's own mode.
    ASSERT_TRUE(QFile::setPermissions(document(), QFile::ReadOwner | QFile::ReadGroup));

    dialogs.answers = {Dialogs::Answer::No};
    try {
        generate();
        ADD_FAILURE() << "a read-only document was replaced";
    } catch (const MosaroError& e) {
        EXPECT_EQ(e.message(), LOCKED.arg(document()));
        EXPECT_TRUE(e.reason().contains(QStringLiteral("Permission denied")))
            << e.reason().toStdString();
    }
    EXPECT_EQ(contents(document()), "made read-only by its owner");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(document()).constData(), &status), 0);
    // The mask drops the file-type bits of st_mode. 0440 is what ReadOwner and ReadGroup gave the
    // file above.
    EXPECT_EQ(status.st_mode & 07777, 0440u);
    EXPECT_EQ(filesIn(options.outputFolder), QStringList{QStringLiteral("写真一覧.docx")});
}

TEST_F(Saving, anOverwrittenDocumentKeepsItsModeAndGroup)
{
    writeFile(document(), "old");
    // Under the usual umask a new file would get 0644, so 0640 shows whether the old mode was
    // carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(document()).constData(), 0640), 0);
    // Root may give it any group; another user keeps the one it has.
    const gid_t group = geteuid() == 0 ? 100 : getegid();
    // An owner of -1 tells chown to leave the owner as it is and change only the group.
    ASSERT_EQ(::chown(QFile::encodeName(document()).constData(), static_cast<uid_t>(-1), group), 0);

    dialogs.answers = {Dialogs::Answer::No};
    EXPECT_EQ(generate().status, Status::Saved);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(document()).constData(), &status), 0);
    EXPECT_TRUE(isDocument(document()));
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_gid, group);
}

// A name that another program takes after it was chosen is never replaced: the document takes
// the next free number, whether the name was free from the start or chosen after the question.
struct TakenCase {
    const char* name;
    bool existingFirst; // a document of that name exists, so the question is asked
    const char* taken;  // the name another program takes while the document is written
    const char* savedAs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TakenCase& c, std::ostream* out)
{
    *out << c.name;
}

class NameTakenMeanwhile : public Saving, public testing::WithParamInterface<TakenCase> {};

// In the numbered case, Yes picks "(1)", the other program takes it during the save, and the retry
// lands on "(2)". In the free case the plain name is lost the same way and the retry lands on
// "(1)".
TEST_P(NameTakenMeanwhile, isNeverReplaced)
{
    const TakenCase& c = GetParam();
    if (c.existingFirst)
        writeFile(document(), "the first");
    // Used only when the first document exists; with a free name chooseDocumentName returns before
    // any question.
    dialogs.answers = {Dialogs::Answer::Yes};
    const QString taken = out(QString::fromUtf8(c.taken));
    SaveMoment moment([&] { otherProgramWrites(taken, "another program's"); });

    const GenerationOutcome outcome = generate(&moment);
    ASSERT_EQ(outcome.status, Status::Saved);
    EXPECT_EQ(outcome.path, out(QString::fromUtf8(c.savedAs)));
    EXPECT_TRUE(isDocument(outcome.path));
    EXPECT_EQ(contents(taken), "another program's");
    if (c.existingFirst) {
        EXPECT_EQ(contents(document()), "the first");
    }
    // The wording speaks of the desktop although the file is in "out", because tellSaved looks
    // only at `chosen`, which stays false for names made by chooseDocumentName.
    EXPECT_EQ(dialogs.shown.last().message,
              QStringLiteral("デスクトップにファイル「%1」の保存に成功しました。")
                  .arg(QString::fromUtf8(c.savedAs)));
    // The other program's file and the saved one, plus the first document where there was one. A
    // leftover temporary file would raise the count.
    EXPECT_EQ(filesIn(options.outputFolder).size(), c.existingFirst ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameTakenMeanwhile,
    testing::Values(TakenCase{"free name", false, "写真一覧.docx", "写真一覧(1).docx"},
                    TakenCase{"numbered name", true, "写真一覧(1).docx", "写真一覧(2).docx"}),
    [](const testing::TestParamInfo<TakenCase>& info) {
        // GoogleTest does not accept spaces in test names, so the case's own `name` cannot serve
        // here.
        return std::string(info.param.existingFirst ? "afterTheQuestion" : "withoutAQuestion");
    });

} // namespace
