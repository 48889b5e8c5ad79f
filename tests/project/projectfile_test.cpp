// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtprinters.h"

#include "project/projectfile.h"
#include "project/projectpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Decodes the Japanese literals as UTF-8 explicitly.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Makes the folders on the way, so a test can name a path at any depth. A failing ASSERT leaves
// this function only; the test calling it goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Gives empty bytes for a file that cannot be opened as well as for an empty one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A photo's bytes do not matter to a project: only where it is.
QString makePhoto(const QString& path)
{
    writeBytes(path, "photo");
    // Cleaned so that it compares equal, as text, to the path that reading the project gives back.
    return QDir::cleanPath(path);
}

// In memory each value is text, also the switches ("0" and "1") and the list of fields, joined by
// commas. In the file these become true or false and a JSON array, so a round trip with these
// settings tests the conversion both ways.
const ProjectSettings EVERY_SETTING = {
    {SettingId::Muki, text("縦向き")},
    {SettingId::Gyousuu, QStringLiteral("3")},
    {SettingId::Retsusuu, QStringLiteral("2")},
    {SettingId::PageSize, QStringLiteral("A3")},
    {SettingId::DatetimeType, text("撮影日時")},
    {SettingId::ImageTitle, text("(%N) %F")},
    {SettingId::FileTitle, text("現場写真(%Y年%m月%d日)")},
    {SettingId::AutoRotation, QStringLiteral("0")},
    {SettingId::PageNumbers, QStringLiteral("1")},
    {SettingId::Layout, text("台帳")},
    {SettingId::LedgerFields, text("番号,工種,撮影箇所,タイトル,備考")},
};

class ProjectFile : public testing::Test {
protected:
    // A cleaned absolute path inside the test's own folder, which is removed with the fixture.
    QString path(const QString& name) const { return QDir::cleanPath(folder.filePath(name)); }

    QTemporaryDir folder;
};

// The entries are chosen for what a save could lose: line breaks and quotes in a remark, the same
// photo twice with different remarks, a remark of white space alone, a folder name outside ASCII,
// and field values with a comma, quotes and a line break.
TEST_F(ProjectFile, keepsTheEntriesInOrderWithTheirRemarksAndTurnsAndEverySetting)
{
    Project project;
    project.entries = {
        {makePhoto(path(QStringLiteral("site/b.jpg"))), text("北側の外壁\n「ひび」 \"2\" 箇所"), 1},
        {makePhoto(path(QStringLiteral("a.jpg"))), {}, 0},
        {makePhoto(path(QStringLiteral("site/b.jpg"))), text("同じ写真をもう一度"), 3},
        {makePhoto(path(text("写真/c d.png"))), QStringLiteral("\t "), 2},
        {makePhoto(path(QStringLiteral("e.jpg"))),
         {},
         0,
         {{text("工種"), text("基礎工, \"配筋\"\n2行目")}, {text("撮影箇所"), text("北側")}}},
    };
    project.settings = EVERY_SETTING;
    const QString file = path(QStringLiteral("report.mosaro"));

    writeProject(file, project);
    EXPECT_EQ(readProject(file), project);
    // Lists only the files directly in the folder, hidden ones included, so the photos in
    // subfolders do not appear. Anything the save wrote on the way to the final file and did not
    // clear up would.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.jpg", "e.jpg", "report.mosaro"}))
        << "the save left a file behind";
}

// Checks the text itself, which a round trip cannot: a change of member names or of the way values
// are written could still read back well, yet break files saved earlier.
TEST_F(ProjectFile, isIndentedUtf8JsonWithOneMemberToALine)
{
    Project project;
    project.entries = {{makePhoto(path(QStringLiteral("a.jpg"))), text("外壁"), 1}};
    project.settings = EVERY_SETTING;
    const QString file = path(QStringLiteral("report.mosaro"));
    writeProject(file, project);

    const QByteArray bytes = readBytes(file);
    EXPECT_TRUE(bytes.contains(text("            \"remark\": \"外壁\"\n").toUtf8()))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"format\": \"mosaro-project\",\n")) << bytes.toStdString();
    // No comma follows, so this is the last member of the whole project.
    EXPECT_TRUE(bytes.contains("\"version\": 1\n")) << bytes.toStdString();
    // The "0" of EVERY_SETTING, written as a JSON boolean.
    EXPECT_TRUE(bytes.contains("\"auto_rotation\": false,\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"page_numbers\": true,\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(text("\"layout\": \"台帳\",\n").toUtf8())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(text("\"datetime_type\": \"撮影日時\",\n").toUtf8()))
        << bytes.toStdString();
    // The comma-joined text has become an array with one name to a line.
    EXPECT_TRUE(bytes.contains(text("\"ledger_fields\": [\n            \"番号\",\n").toUtf8()))
        << bytes.toStdString();
    // An entry without field values has no member for them.
    EXPECT_FALSE(bytes.contains("\"fields\"")) << bytes.toStdString();
}

// How a photo's path is kept, for a project in {folder}.
struct KeptCase {
    // In both texts {folder} stands for the temporary folder, which is known only when the test
    // runs.
    const char* photo;
    const char* kept;
};

// Only the text of the paths is compared, and none of these photos is created. Two cases guard
// against simple prefix checks: "..dots.jpg" begins with two dots but does not lead to the parent
// folder, and "reportage" begins with "report" but is another folder. "report/./site/../c.jpg" has
// to be cleaned before it can be told to lie in the folder.
TEST_F(ProjectFile, keepsAPhotoInItsFolderOrBelowRelativeAndAnyOtherAbsolute)
{
    const QString projectFolder = path(QStringLiteral("report"));
    const QString parent = QDir::cleanPath(folder.path());
    const std::vector<KeptCase> cases = {
        {"{folder}/report/a.jpg", "a.jpg"},
        {"{folder}/report/site/2024/b.jpg", "site/2024/b.jpg"},
        {"{folder}/report/./site/../c.jpg", "c.jpg"},
        {"{folder}/report/..dots.jpg", "..dots.jpg"},
        {"{folder}/other/d.jpg", "{folder}/other/d.jpg"},
        {"{folder}/reportage/e.jpg", "{folder}/reportage/e.jpg"},
        {"{folder}/f.jpg", "{folder}/f.jpg"},
    };
    for (const KeptCase& c : cases) {
        // Names the case in the message of a failure, as the loop runs them all in one test.
        SCOPED_TRACE(c.photo);
        const QString photo = text(c.photo).replace(QStringLiteral("{folder}"), parent);
        EXPECT_EQ(projectpaths::kept(photo, projectFolder),
                  text(c.kept).replace(QStringLiteral("{folder}"), parent));
    }
}

// Where the photos are after the project, its folder or both moved, and where they are found.
struct MoveCase {
    const char* name;
    const char* project;      // saved here, then opened from `moved`
    const char* moved;        // where the project is opened from
    // Each photo here pairs with the one at the same index in photosOpened.
    QStringList photosSaved;  // where the photos were when saved
    QStringList photosOpened; // where they are when opened, each found there
};

// A photo in the project's folder is kept relative, one outside it absolute, and each case breaks
// a simple reading of that. In the second, the absolute path to work/photos/a.jpg is stale, so the
// photo has to be found by how it lay to the project. In the third, "a.jpg" no longer lies beside
// the project in mail, so the folder where the project was saved has to count too.
TEST_F(ProjectFile, findsItsPhotosWhereverTheProjectOrTheFolderAroundItMoved)
{
    const std::vector<MoveCase> cases = {
        {"the project's folder moved whole",
         "report/p.mosaro",
         "moved/report/p.mosaro",
         {"report/a.jpg", "report/site/b.jpg"},
         {"moved/report/a.jpg", "moved/report/site/b.jpg"}},
        {"the project and the photos beside its folder moved together",
         "work/report/p.mosaro",
         "elsewhere/work/report/p.mosaro",
         {"work/photos/a.jpg"},
         {"elsewhere/work/photos/a.jpg"}},
        {"the project alone moved",
         "report/p.mosaro",
         "mail/p.mosaro",
         {"report/a.jpg", "photos/b.jpg"},
         {"report/a.jpg", "photos/b.jpg"}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so a photo left by the case before cannot be found by mistake.
        const QTemporaryDir root;
        const auto at = [&root](const QString& relative) {
            return QDir::cleanPath(root.filePath(relative));
        };
        Project project;
        for (const QString& photo : c.photosSaved)
            project.entries.push_back({makePhoto(at(photo)), {}, 0});
        // The photos made only their own folders; in the second case work/report holds none and
        // does not exist yet.
        QDir().mkpath(QFileInfo(at(text(c.project))).absolutePath());
        writeProject(at(text(c.project)), project);

        // Moved as a file manager moves: the files go, nothing is left where they were.
        QStringList moves = c.photosSaved;
        // The project moves as one more pair, at the same index in both lists.
        moves.append(text(c.project));
        QStringList destinations = c.photosOpened;
        destinations.append(text(c.moved));
        for (qsizetype i = 0; i < moves.size(); ++i) {
            // The photos of the third case stay where they are; only the project is renamed.
            if (moves[i] == destinations[i])
                continue;
            QDir().mkpath(QFileInfo(at(destinations[i])).absolutePath());
            // Renaming leaves nothing at the old path, so a stale path cannot seem to work.
            ASSERT_TRUE(QFile::rename(at(moves[i]), at(destinations[i])));
        }

        const Project opened = readProject(at(text(c.moved)));
        // An ASSERT, because the loop below indexes the expected photos by entry.
        ASSERT_EQ(opened.entries.size(), std::size_t(c.photosOpened.size()));
        for (std::size_t i = 0; i < opened.entries.size(); ++i)
            EXPECT_EQ(opened.entries[i].path, at(c.photosOpened[qsizetype(i)]));
    }
}

// Neither photo exists, and reading still succeeds: the relative path is taken from the project's
// folder and the absolute one stays as written. The entries stay in the list, so a photo that is
// gone does not cost the user its place.
TEST_F(ProjectFile, givesAMissingPhotoItsPathAsKeptMadeAbsolute)
{
    writeBytes(path(QStringLiteral("p.mosaro")),
               R"({"format": "mosaro-project", "version": 1, "entries": [
                   {"path": "gone/a.jpg"}, {"path": "/nowhere/b.jpg"}]})");
    const Project project = readProject(path(QStringLiteral("p.mosaro")));
    ASSERT_EQ(project.entries.size(), 2U);
    EXPECT_EQ(project.entries[0].path, path(QStringLiteral("gone/a.jpg")));
    EXPECT_EQ(project.entries[1].path, QStringLiteral("/nowhere/b.jpg"));
}

// A project as a person or another program may write it, and what it reads as.
struct ReadCase {
    const char* name;
    const char* json;
    // Made absolute in the test, since the temporary folder is not known here.
    ListEntries entries; // paths relative to the project's folder
    ProjectSettings settings;
};

// Turns are brought into 0 to 3: -1 becomes 3, 6 becomes 2, and 4.0 counts as the whole number 4
// and becomes 0. Unknown members, such as "comment" and the setting "colour", are passed over, and
// a setting left out is absent from the result rather than given a default. The last case starts
// with the three bytes of a UTF-8 byte order mark, which must not make the JSON invalid.
TEST_F(ProjectFile, readsWhatItLeavesOutAsNothingAndBringsTurnsIntoOneTurn)
{
    const std::vector<ReadCase> cases = {
        {"no settings and no entries",
         R"({"format": "mosaro-project", "version": 1,
            "entries": []})",
         {},
         {}},
        {"a few settings and unknown members",
         R"({"format": "mosaro-project", "version": 1, "comment": "by hand", "entries": [],
             "settings": {"gyousuu": "4", "auto_rotation": true, "colour": "red"}})",
         {},
         {{SettingId::Gyousuu, QStringLiteral("4")},
          {SettingId::AutoRotation, QStringLiteral("1")}}},
        {"entries with a path alone and turns any way round",
         R"({"format": "mosaro-project", "version": 1, "entries": [
             {"path": "a.jpg"}, {"path": "b.jpg", "clockwiseTurns": -1},
             {"path": "c.jpg", "clockwiseTurns": 6}, {"path": "d.jpg", "clockwiseTurns": 4.0}]})",
         {{"a.jpg", {}, 0}, {"b.jpg", {}, 3}, {"c.jpg", {}, 2}, {"d.jpg", {}, 0}},
         {}},
        {"a byte order mark",
         "\xEF\xBB\xBF{\"format\": \"mosaro-project\", \"version\": 1, "
         "\"entries\": [{\"path\": \"a.jpg\", \"remark\": \"\xE5\xA3\x81\"}]}",
         {{"a.jpg", text("壁"), 0}},
         {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("p.mosaro"));
        // Each case overwrites the same file, so the project's folder is the same for all.
        writeBytes(file, c.json);
        Project expected{c.entries, c.settings};
        // Goes over a copy of the case's entries, by reference, to put each path into the
        // project's folder.
        for (ListEntry& entry : expected.entries)
            entry.path = path(entry.path);
        EXPECT_EQ(readProject(file), expected);
    }
}

// A file that is no project this program can open, and the message it fails with.
struct RefusedCase {
    const char* name;
    // Puts whatever is to be refused at the given path; for the missing file it does nothing.
    std::function<void(const QString& file)> make;
    // True when the message should speak of a newer version instead of a failed reading.
    bool newer = false;
};

// The text ends at its first zero byte, so content holding one goes through writeBytes with a
// length instead.
void writeText(const QString& file, const char* json)
{
    writeBytes(file, json);
}

// Keeps the pointer and not the text, so it has to be given something that outlives the case, as
// string literals do.
std::function<void(const QString&)> withText(const char* json)
{
    return [json](const QString& file) { writeText(file, json); };
}

// Damage at any level refuses the whole project: the bytes, the JSON, the format and version, the
// entries, the settings. Nothing is read in part or mended. A wrong type counts as damage even
// where the value could be converted, as with turns given as "1"; and a field value is refused for
// the remark's own field (備考) and for a computed one (番号), which are not stored there.
TEST_F(ProjectFile, refusesWhatIsNoProjectOrDamagedOrNewerWithAMessageNamingIt)
{
    const std::vector<RefusedCase> cases = {
        {"missing", [](const QString&) {}},
        {"a folder", [](const QString& file) { QDir().mkpath(file); }},
        {"empty", withText("")},
        {"not JSON", withText("path,remark\na.jpg,wall\n")},
        {"a picture",
         [](const QString& file) {
             // The length is given because the fifth byte is zero; without it the array would end
             // after four bytes.
             writeBytes(file, QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
         }},
        {"cut short", withText(R"({"format": "mosaro-project", "version": 1, "entries": [{"pa)")},
        {"not UTF-8", withText("{\"format\": \"mosaro-project\", \"version\": 1, \"entries\": "
                               "[{\"path\": \"\x82\xa0.jpg\"}]}")},
        {"a list", withText(R"([{"path": "a.jpg"}])")},
        {"another program's JSON", withText(R"({"name": "report", "version": 1})")},
        {"another format", withText(R"({"format": "other", "version": 1, "entries": []})")},
        {"no version", withText(R"({"format": "mosaro-project", "entries": []})")},
        {"a version as text",
         withText(R"({"format": "mosaro-project", "version": "1", "entries": []})")},
        {"a fractional version",
         withText(R"({"format": "mosaro-project", "version": 1.5, "entries": []})")},
        {"version zero", withText(R"({"format": "mosaro-project", "version": 0, "entries": []})")},
        {"no entries", withText(R"({"format": "mosaro-project", "version": 1})")},
        {"entries as an object",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": {}})")},
        {"an entry as text",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": ["a.jpg"]})")},
        {"an entry without a path",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": [{"remark": "x"}]})")},
        {"an empty path",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": [{"path": ""}]})")},
        {"a path with NUL",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a\u0000.jpg"}]})")},
        {"a path as a number",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": [{"path": 7}]})")},
        {"half a character in a remark",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "remark": "\ud800"}]})")},
        {"a remark as a number",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "remark": 7}]})")},
        {"turns as text",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "clockwiseTurns": "1"}]})")},
        {"a fraction of a turn",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "clockwiseTurns": 0.5}]})")},
        {"turns beyond any count",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "clockwiseTurns": 1e300}]})")},
        {"settings as a list",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": []})")},
        {"a setting as a number",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"gyousuu": 2}})")},
        {"auto rotation as text",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"auto_rotation": "1"}})")},
        {"page numbers as text",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"page_numbers": "yes"}})")},
        {"the layout as true or false",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"layout": true}})")},
        {"the ledger's fields as text",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"ledger_fields": "番号,備考"}})")},
        {"a ledger field named twice",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"ledger_fields": ["番号", "番号"]}})")},
        {"no ledger fields",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"ledger_fields": []}})")},
        {"a ledger field as a number",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [], "settings": {"ledger_fields": [7]}})")},
        {"field values as a list",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "fields": ["x"]}]})")},
        {"a field value as a number",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "fields": {"工種": 1}}]})")},
        {"a value of the remark's field",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "fields": {"備考": "x"}}]})")},
        {"a value of a computed field",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "fields": {"番号": "7"}}]})")},
        {"a field name of 21 characters",
         withText(
             R"({"format": "mosaro-project", "version": 1, "entries": [{"path": "a.jpg", "fields": {"aaaaaaaaaaaaaaaaaaaaa": "x"}}]})")},
        {"the saved folder as a number",
         withText(R"({"format": "mosaro-project", "version": 1, "entries": [], "savedIn": 3})")},
        {"larger than any project",
         [](const QString& file) {
             QFile big(file);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             // One byte more than 64 MiB, 67108865 in all. Resizing gives the file its size
             // without the test having to build that much content.
             ASSERT_TRUE(big.resize(qint64(64) * 1024 * 1024 + 1));
         }},
        {"a newer version",
         withText(
             R"({"format": "mosaro-project", "version": 2, "entries": "as version 2 has them"})"),
         true},
    };
    // The newer version's entries are text, which version 1 refuses as damage. Its case passes
    // only if the version is judged before the entries, so that the user is told of the newer
    // program and not of a broken file.
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir scratch;
        // A name with Japanese text and a space, which must come through whole in the message.
        const QString file = QDir::cleanPath(scratch.filePath(text("作業 1.mosaro")));
        c.make(file);
        try {
            readProject(file);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "read";
        } catch (const MosaroError& e) {
            const QString expected =
                c.newer
                    ? text("ファイル「%1」は新しいバージョンのモサロで保存されたため、開けません。")
                    : text("ファイル「%1」の読み込みに失敗しました。");
            // The message shows the path with the platform's separators, while file() and the
            // reason keep the path just as it was given to readProject.
            EXPECT_EQ(e.message(), expected.arg(QDir::toNativeSeparators(file)));
            EXPECT_EQ(e.file(), file);
            EXPECT_TRUE(e.reason().contains(file)) << e.reason().toStdString();
        }
    }
}

// Two saves that cannot succeed must throw and leave everything as it was; then a save over an
// existing project must replace it.
TEST_F(ProjectFile, isWrittenWholeOrLeavesTheFileThereAsItWas)
{
    const QString file = path(QStringLiteral("p.mosaro"));
    Project first;
    first.entries = {{makePhoto(path(QStringLiteral("a.jpg"))), text("一"), 0}};
    writeProject(file, first);
    const QByteArray before = readBytes(file);

    Project second = first;
    // Differs from the first project in the remark, so the bytes on disk tell which of the two was
    // written.
    second.entries[0].remark = text("二");
    // a.jpg is a file, so no folder of that name can hold the project.
    const QString inFile = path(QStringLiteral("a.jpg/p.mosaro"));
    const QString folderInTheWay = path(QStringLiteral("taken.mosaro"));
    // A folder already has the name the project should get, so the file cannot be put there.
    QDir().mkpath(folderInTheWay);
    for (const QString& target : {inFile, folderInTheWay}) {
        SCOPED_TRACE(target.toStdString());
        try {
            writeProject(target, second);
            ADD_FAILURE() << "written";
        } catch (const MosaroError& e) {
            EXPECT_EQ(
                e.message(),
                text("ファイル「%1」の保存に失敗しました。").arg(QDir::toNativeSeparators(target)));
            EXPECT_EQ(e.file(), target);
        }
    }
    // The failed save must not have removed or replaced the folder in its way.
    EXPECT_TRUE(QFileInfo(folderInTheWay).isDir());
    EXPECT_EQ(readBytes(file), before);
    // The folder taken.mosaro is not listed, as only files are asked for; a temporary file from
    // either failed save would be.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.jpg", "p.mosaro"}));

    // The good path still works after the failures, and the new content takes the place of the
    // old.
    writeProject(file, second);
    EXPECT_EQ(readProject(file), second);
}

// The name alone decides, as none of these files exists. The ending must be the last part of the
// path and have a name before it: ".mosaro" by itself is refused, and so is a photo inside a
// folder called report.mosaro.
TEST(ProjectFiles, areNamedDotMosaroInAnyLetterCase)
{
    EXPECT_TRUE(isProjectFile(QStringLiteral("/a/report.mosaro")));
    EXPECT_TRUE(isProjectFile(QStringLiteral("C:\\a\\REPORT.MOSARO")));
    EXPECT_TRUE(isProjectFile(text("作業.Mosaro")));
    EXPECT_FALSE(isProjectFile(QStringLiteral(".mosaro")));
    EXPECT_FALSE(isProjectFile(QStringLiteral("report.mosaro.txt")));
    EXPECT_FALSE(isProjectFile(QStringLiteral("report.mosaro/a.jpg")));
}

} // namespace
