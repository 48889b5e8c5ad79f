// SPDX-License-Identifier: GPL-3.0-or-later
#include "logcapture.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"

#include "app/window/guarded.h"
#include "core/failurereport.h"
#include "docx/document.h"
#include "generation/generation.h"
#include "imagelist/imageorder.h"
#include "imagelist/listfile.h"
#include "page/templatepage.h"
#include "pdf/error.h"
#include "pdf/imagexobject.h"
#include "photo/imagepreparation.h"
#include "platform/filesave.h"
#include "settings/generationsettings.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "writers/documentsaving.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program's log captured while a test runs; scratch files, prepared copies included, in a
// folder of their own.
class FailureReport : public testing::Test {
protected:
    // Only joins the name to the scratch folder's path. Nothing is created, so a test that wants a
    // missing file can use the result as it is.
    QString file(const QString& name) const { return dir.filePath(name); }

    // The log's lines that begin with `start`: a failure may leave lines of the fallbacks it
    // passed on its way (an unreadable file's EXIF data among them).
    QStringList logLines(const QString& start) const
    {
        QStringList lines;
        for (const QString& line : log.warnings()) {
            if (line.startsWith(start))
                lines.append(line);
        }
        return lines;
    }

    // ASSERT_TRUE needs a function that returns void. When the open fails, it leaves this function
    // only: the failure is recorded, but the calling test runs on.
    void makeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Must stay above `temporaryFolder`, whose initialiser reads dir.path(). Members are destroyed
    // in reverse order, so the folder outlives the environment setting that points at it.
    QTemporaryDir dir;
    // TMPDIR is where Qt looks for the temporary folder on Unix. encodeName gives the path in the
    // byte form that the file system uses.
    const ScopedEnvironment temporaryFolder{"TMPDIR", QFile::encodeName(dir.path())};
    ScriptedDialogs dialogs;
    const LogCapture log;
};

// One failure of each layer, about one file, as the layer throws it.
struct LayerCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // nothing but letters and digits.
    const char* layer;
    // In UTF-8. The test creates broken.jpg alone, so another name stands for a file that is
    // missing unless `fail` makes something there.
    const char* fileName; // in the scratch folder
    // Fails as the layer does, about `path`.
    std::function<void(const QString& path, Dialogs& dialogs)> fail;
    QString message; // the box's text; "%1" stands for the file's path
    // Looked for in the log line, and must not occur in `message`: the test checks that the box
    // keeps it from the user.
    QString reason;  // a part of the reason
};

// A complete set of options with the staged template, so that a run gets as far as the picture and
// fails there. MOSARO_STAGE_DIR is a string literal, joined to the file name at compile time.
GenerationOptions generationOptions(const QString& outputFolder)
{
    GenerationOptions options;
    options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
    options.outputFolder = outputFolder;
    options.time = TimeSource::Now;
    options.paper = paperNamed(QStringLiteral("A4"));
    options.orientation = PageOrientation::Portrait;
    return options;
}

// The box's text for failures that have no message of their own; it holds no "%1". It has to be
// defined above LAYER_CASES, which copies it: the objects of one source file are initialised from
// top to bottom.
const QString GENERAL = QStringLiteral("何らかの処理に失敗しました。");

// Each lambda has to let an exception out, or the test fails with "nothing failed". openTemplate
// hands its failure back as a value, so the page case throws it itself.
const LayerCase LAYER_CASES[] = {
    {"photo", "broken.jpg",
     [](const QString& path, Dialogs&) { process_image(path, 100, 100, false); }, GENERAL,
     QStringLiteral("Cannot decode")},
    {"generation", "broken.jpg",
     [](const QString& path, Dialogs& dialogs) {
         // The one entry is the broken picture, and its own folder serves as the output folder.
         // The reason is the same as in the photo case, but here the message names the file.
         runGeneration({generationOptions(QFileInfo(path).absolutePath()), entriesOf({path})},
                       dialogs);
     },
     QStringLiteral("ファイル「%1」の処理に失敗しました。"), QStringLiteral("Cannot decode")},
    {"page", "broken.jpg", // a damaged template is told of as a missing one
     [](const QString& path, Dialogs&) { throw *openTemplate(path).failure; },
     QStringLiteral("生成に必要なファイル「template.docx」が見つかりません。"),
     QStringLiteral("Not a zip archive")},
    {"imagelist", "photos.txt", [](const QString& path, Dialogs&) { readListFile(path); }, GENERAL,
     QStringLiteral("cannot open list file")},
    {"platform", "folder.docx",
     [](const QString& path, Dialogs&) {
         // Puts a folder where the document should go, so that saveFile meets something it cannot
         // replace as a file.
         QDir().mkpath(path);
         platform::saveFile(std::filesystem::path(path.toStdU16String()),
                            platform::ExistingFile::Replace, [](const std::filesystem::path&) {});
     },
     GENERAL, QStringLiteral("is not a regular file")},
    {"writers", "gone/写真.docx",
     [](const QString& path, Dialogs&) {
         // The folder "gone" is never created, so the save fails with the system's own reason.
         DocumentName name;
         name.path = path;
         saveFileAs(name, [](const QString&) {}, {});
     },
     QStringLiteral("ファイル「%1」はロックされていたため、保存に失敗しました。"),
     QStringLiteral("No such file or directory")},
};

// GoogleTest finds this by the argument's namespace and prints the layer's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LayerCase& c, std::ostream* out)
{
    *out << c.layer;
}

// WithParamInterface rather than TestWithParam, because FailureReport already derives from
// testing::Test and a second copy of that base would be ambiguous.
class EachLayersFailure : public FailureReport, public testing::WithParamInterface<LayerCase> {};

TEST_P(EachLayersFailure, reachesTheReportWithMessageReasonAndFile)
{
    const LayerCase& c = GetParam();
    // Made for every case, also for those that fail about another file.
    makeFile(QStringLiteral("broken.jpg"), "not a picture");
    const QString path = file(QString::fromUtf8(c.fileName));
    try {
        c.fail(path, dialogs);
        // FAIL() records the failure and returns from the test, so the checks after the handler
        // are skipped and do not index empty lists.
        FAIL() << "nothing failed";
    } catch (...) {
        // std::current_exception() is null outside a handler, so the conversion has to happen
        // here. It takes whatever type the layer threw.
        const MosaroError failure = asMosaroError(std::current_exception());
        EXPECT_EQ(failure.file(), path);
        reportFailure("step failed", failure, dialogs);
    }

    // QString::arg warns when the text has no place marker, and GENERAL has none.
    const QString message = c.message.contains(u"%1") ? c.message.arg(path) : c.message;
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("モサロ"));
    EXPECT_EQ(dialogs.shown[0].message, message);
    const QStringList lines = logLines(QStringLiteral("step failed: "));
    // Fatal, because lines[0] is read below. The whole log is printed to show what came instead.
    ASSERT_EQ(lines.size(), 1) << log.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(c.reason)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(path)) << lines[0].toStdString();
    EXPECT_FALSE(message.contains(c.reason));
}

INSTANTIATE_TEST_SUITE_P(Layers, EachLayersFailure, testing::ValuesIn(LAYER_CASES),
                         [](const testing::TestParamInfo<LayerCase>& info) {
                             // Gives names that end in the layer, such as "/photo", so that one
                             // case can be picked with a filter.
                             return std::string(info.param.layer);
                         });

// Each handler takes just the library's own error type; another exception would leave the test and
// fail it. file() has to equal the path, while reason() is a text that merely contains it.
TEST_F(FailureReport, theDocumentAndPdfLibrariesNameTheFileApartFromTheReason)
{
    const QString missing = file(QStringLiteral("missing.docx"));
    try {
        docx::Document::open(std::filesystem::path(missing.toStdU16String()));
        FAIL() << "a missing package opened";
    } catch (const docx::Error& e) {
        EXPECT_EQ(QString::fromStdU16String(e.file().u16string()), missing);
        EXPECT_TRUE(QString::fromStdString(e.reason()).contains(missing)) << e.reason();
    }
    const QString picture = file(QStringLiteral("missing.jpg"));
    try {
        pdf::imageXObject(picture);
        FAIL() << "a missing picture was read";
    } catch (const pdf::Error& e) {
        EXPECT_EQ(e.file(), picture);
        EXPECT_TRUE(QString::fromStdString(e.reason()).contains(picture)) << e.reason();
    }
}

// A failure that the program absorbs on purpose, about the file `path`, and the beginning of the
// line it leaves in the log ("%1" stands for the file's path).
struct AbsorbedCase {
    const char* name;
    std::function<void(const QString& path)> absorb;
    QString logLine;
};

// The path given is "gone" in the scratch folder, where nothing exists unless the case creates it.
const AbsorbedCase ABSORBED_CASES[] = {
    {"handlerGuard",
     [](const QString& path) {
         // The exception must not come out of runGuarded, since nothing in the test would catch
         // it.
         runGuarded([&] { throw MosaroError::technical(QStringLiteral("gone: %1").arg(path)); });
     },
     QStringLiteral("handler stopped: gone: %1")},
    {"sortByShootingTime", [](const QString& path) { sortedByShootingTime({path}); },
     QStringLiteral("shooting time not read: cannot read the times of %1")},
    {"settingsNotStored",
     [](const QString& path) {
         // A plain file takes the place of the settings folder, so nothing can be created below it
         // and Mosaro.ini cannot be stored.
         QFile blocker(path);
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         Settings settings;
         // The caller learns of the failure from the result; the log line is checked apart from
         // it.
         EXPECT_FALSE(SettingsStore(path + QStringLiteral("/Mosaro.ini")).save_settings(settings));
     },
     QStringLiteral("settings not stored: %1/Mosaro.ini")},
};

void PrintTo(const AbsorbedCase& c, std::ostream* out)
{
    *out << c.name;
}

class AbsorbedFailure : public FailureReport, public testing::WithParamInterface<AbsorbedCase> {};

TEST_P(AbsorbedFailure, leavesALogLineWithItsReason)
{
    const AbsorbedCase& c = GetParam();
    const QString path = file(QStringLiteral("gone"));
    c.absorb(path);
    // Exactly one line: none would hide the failure, and two would report it twice.
    EXPECT_EQ(logLines(c.logLine.arg(path)).size(), 1) << log.warnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsorbedFailure, testing::ValuesIn(ABSORBED_CASES),
                         [](const testing::TestParamInfo<AbsorbedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
