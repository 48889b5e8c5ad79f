// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "hostilefixture.h"
#include "imagefixtures.h"
#include "photofixtures.h"
#include "savedpackage.h"

#include "imagelist/listfile.h"
#include "photo/codecs/gifwriter.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>
#include <functional>
#include <map>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using hostile::readBytes;
using hostile::writeBytes;

// Drives the window from dropped files to the press that writes the document, over a home folder
// that a case has filled with awkward files. The case's arrange function makes the files and fills
// a Scene with both the input and the expected outcome; the test then records the folder, starts
// the window, drops, types and presses, and compares the boxes, the files and the settings with
// the Scene. Arranging has to come before the recording, so that the case's own files count as
// already there. Where a document is expected, its package is checked and, if the case has an
// inspect function, its body too.
const char* const SAVED = "デスクトップにファイル「写真一覧.docx」の保存に成功しました。";
// The home folder differs from run to run, so {home} stands in for it until the test expands the
// expected boxes. The same box is expected for a desktop that is missing, is a file or is
// read-only.
const char* const LOCKED =
    "ファイル「{home}/Desktop/写真一覧.docx」はロックされていたため、保存に失敗しました。";
// Expected not just for an absent template but also for one that is there and cannot be read, such
// as an empty file, a folder or broken XML.
const char* const NO_TEMPLATE = "生成に必要なファイル「template.docx」が見つかりません。";
// Expected when the template can be read but lacks something the generation needs, a paragraph or
// the styles. The settings are then not stored, while with NO_TEMPLATE they are.
const char* const SOME_FAILURE = "何らかの処理に失敗しました。";
const char* const EMPTY_LIST = "画像ファイルリストが空です。";
// Shown when the name is taken. The next entry of Scene::answers replies: Yes leads to a numbered
// name, No to an attempt at replacing what is there.
const char* const CLASH =
    "デスクトップに同名のファイル「写真一覧.docx」はすでに存在します。\n\n別名で保存しますか？";

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Takes the full path, as the box has to tell which of several photos failed.
QString failedImage(const QString& path)
{
    return QStringLiteral("ファイル「%1」の処理に失敗しました。").arg(path);
}

QString failedList(const QString& path)
{
    return QStringLiteral("ファイル「%1」の読み込みに失敗しました。").arg(path);
}

// Takes the bare file name with its extension, unlike the two functions above, which take a path.
QString savedAs(const QString& name)
{
    return QStringLiteral("デスクトップにファイル「%1」の保存に成功しました。").arg(name);
}

// Goes through UTF-16, which the path class converts by itself, so Japanese and emoji names arrive
// whole whatever the narrow encoding is.
std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// What a case puts in the window and types into it before "ワード生成" is pressed.
struct Scene {
    QStringList entries;                   // dropped on the list one at a time
    // A setting that is not named here keeps the value it had when the window started.
    std::map<SettingId, QString> controls; // typed into the setting controls
    // All of them have to be used up: the test fails if an answer is left over, which also proves
    // that the question was asked.
    std::deque<Dialogs::Answer> answers;   // to the name-clash question
    // A document named here is excused from the check for changed files and is not expected among
    // the new ones, as it was there before.
    QStringList mayChange;                 // files (relative to home) the case lets be replaced
    // Compared as a whole list, so the order counts and one box too many fails.
    QStringList expectedBoxes;             // every box shown after the window started
    // Bare names without the folder, extension included.
    QStringList expectedDocuments;         // the files that appear on the desktop
    // Compared with whether the settings file exists at the end, so a case that leaves this false
    // demands that none was written.
    bool settingsStored = false;
};

// Declared ahead because the two types need each other: the case's functions take the fixture, and
// the fixture's base takes the case as its parameter type.
class HostileWindow;

struct WindowCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must be
    // unique within the table.
    const char* name;
    // Makes the files and fills in the scene, expectations included.
    std::function<void(HostileWindow&, Scene&)> arrange;
    // Further checks of the document written, when one was.
    std::function<void(const PartXml& body, const Scene&)> inspect;
};

// Lets GoogleTest print the case by its name in messages instead of as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

// The using declarations open members of the base to the arrange functions, which are free
// functions and could not reach protected ones.
class HostileWindow : public AppTest, public testing::WithParamInterface<WindowCase> {
public:
    using AppTest::desktopPath;
    using AppTest::homePath;
    using AppTest::programFolder;

    // A real picture in the format that the name's extension says.
    QString image(const QString& name, int width = 64, int height = 48)
    {
        const QString path = homePath(name);
        // The suffix is what follows the last dot, lowered so that a name in capitals gets the
        // same format.
        const QString extension = QFileInfo(name).suffix().toLower();
        // Qt can read GIF but has no writer for it, so this format goes through the program's own
        // writer and returns early.
        if (extension == QLatin1String("gif")) {
            QImage picture(width, height, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
            writeGif(picture, file);
            return path;
        }
        // PNG is also what an extension matched by none of the branches gets. The prefixes cover
        // the variants: "jp" takes jpg, jpeg and jpe, "tif" takes tif and tiff.
        const char* format = "png";
        if (extension.startsWith(QLatin1String("jp")) || extension == QLatin1String("jfif"))
            format = "jpeg";
        else if (extension.startsWith(QLatin1String("tif")))
            format = "tiff";
        else if (extension == QLatin1String("bmp") || extension == QLatin1String("dib"))
            format = "bmp";
        writeBytes(path, hostile::encodedPicture(format, width, height));
        return path;
    }

    // Writes the bytes as they are, so the content may contradict the extension. The name may lead
    // into a folder such as Desktop, and the full path comes back for use as an entry or in an
    // expected box.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = homePath(name);
        writeBytes(path, bytes);
        return path;
    }

    // Makes missing parents as well and succeeds if the folder is already there.
    QString folder(const QString& name)
    {
        EXPECT_TRUE(QDir(home.path()).mkpath(name));
        return homePath(name);
    }

    // An entry consists of key, type and value, which lets a case store a tag under a type it
    // should not have.
    QString exifJpeg(const QString& name, const std::vector<photofixtures::ExifEntry>& entries)
    {
        const QString path = homePath(name);
        photofixtures::writeJpegWithExif(path, entries);
        return path;
    }

    // The lines may name files that do not exist yet, even the list file itself, because they are
    // just written as text.
    QString listFile(const QString& name, const QStringList& lines)
    {
        const QString path = homePath(name);
        writeListFile(path, lines);
        return path;
    }

    // Points the window at a program folder of its own, three levels down, so that the template
    // it looks for there and above stays inside the home folder; returns where the first
    // candidate lies.
    QString ownTemplate()
    {
        // Makes the folder but no template in it; the case has to write one at the returned path,
        // or leave it out as templateMissing does. It has to be called while arranging, before the
        // window starts.
        programFolder = folder(QStringLiteral("program/bin/mosaro"));
        return programFolder + QStringLiteral("/template.docx");
    }

    // The real template's parts, for a case to damage.
    static std::vector<docx::ZipEntry> templateParts()
    {
        // Reads the archive anew on each call, so what a case does to the parts stays in its own
        // copy and does not reach the template under the stage folder.
        return docx::readZipArchive(fsPath(QStringLiteral(MOSARO_STAGE_DIR "/template.docx")));
    }

    // Changes nothing, and says nothing, if no part has the name, so the name has to match
    // exactly, folder included.
    static void replacePart(std::vector<docx::ZipEntry>& parts, const std::string& name,
                            const std::string& data)
    {
        for (docx::ZipEntry& part : parts) {
            if (part.name == name)
                part.data = data;
        }
    }
};

// Whatever a user's disk holds, one press of "ワード生成" ends in the boxes the case names, and
// nothing on the disk is lost, damaged or left behind: no file that existed changed, no new file
// appeared but the document and the settings, and the temporary folder is empty.
TEST_P(HostileWindow, endsInTheRightBoxesAndLeavesTheDiskAsItWas)
{
    const WindowCase& c = GetParam();
    Scene scene;
    c.arrange(*this, scene);
    // A failed ASSERT or a GTEST_SKIP inside the arrange function returns from that function
    // alone. Without this check the test would go on with a half-filled scene.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Takes its list by value, because replaceInStrings works in place and the scene should stay
    // as the case wrote it.
    const auto expand = [&](QStringList texts) {
        texts.replaceInStrings(QStringLiteral("{home}"), home.path());
        return texts;
    };
    // Recorded after arranging and before the start: earlier, the case's own files would look new;
    // later, what the program makes at its start would look old.
    const hostile::FolderState before(home.path());

    {
        const hostile::Watchdog watchdog(c.name, 120s);
        MosaroApplication& app = start();
        // With no settings stored the program greets at its first start. Those messages are
        // dropped here so that the expected boxes need not list them.
        takeMessages();
        // Guarded one by one, so an entry that fails does not keep the following ones from being
        // dropped.
        for (const QString& entry : scene.entries)
            runGuarded([&] { app.dnd_notify({entry}); });
        for (const auto& [id, value] : scene.controls)
            app.setText(id, value);
        // Set after the start and the drops, so the answers are left for the question that the
        // press asks.
        dialogs.answers = scene.answers;
        runGuarded([&] { app.commandOK(); });
        // A failed generation must leave the window open for another try.
        EXPECT_FALSE(root->isDestroyed());
    }

    EXPECT_EQ(takeMessages(), expand(scene.expectedBoxes));
    EXPECT_TRUE(dialogs.answers.empty()) << "a scripted answer was not asked for";

    const hostile::FolderState after(home.path());
    QStringList mayChange = scene.mayChange;
    // The settings may be written by any case, so they are excused here and checked on their own
    // below.
    mayChange.append(QStringLiteral("settings.ini"));
    EXPECT_EQ(after.damagedSince(before, mayChange), QStringList());
    QStringList expectedAdded;
    for (const QString& document : scene.expectedDocuments) {
        // An overwritten document is not a new file. In readOnlyOutputOverwritten the document is
        // expected, yet the list of added files has to stay empty.
        if (!scene.mayChange.contains(QStringLiteral("Desktop/") + document))
            expectedAdded.append(QStringLiteral("Desktop/") + document);
    }
    EXPECT_EQ(QFileInfo::exists(settingsFile()), scene.settingsStored) << "settings stored";
    QStringList added = after.addedSince(before);
    added.removeAll(QStringLiteral("settings.ini"));
    // The two lists are compared in order, so the expected names are sorted, whatever order the
    // case gave them in.
    expectedAdded.sort();
    EXPECT_EQ(added, expectedAdded);
    // Hidden files are asked for as well, since a leftover of an interrupted write may be one.
    EXPECT_EQ(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    for (const QString& document : scene.expectedDocuments) {
        const QString path = desktopPath(document);
        EXPECT_EQ(hostile::docxProblems(path), QString()) << document.toStdString();
        // A missing document has already failed the comparison of added files; looking first
        // avoids a second failure from opening it.
        if (c.inspect && QFileInfo::exists(path))
            c.inspect(SavedPackage(fsPath(path)).xml("word/document.xml"), scene);
    }
}

// --- names ------------------------------------------------------------------------------------

void punctuationInNames(HostileWindow& t, Scene& s)
{
    // The "&amp;" in the second name is plain text, not an entity. It has to come out of the
    // document letter for letter, which needs its ampersand escaped once more in the XML.
    s.entries = {t.image(text("a & b <c> \"d\" 'e' 100%.jpg")), t.image(text("x&amp;y.png"))};
    s.controls[SettingId::ImageTitle] = text("%F & <%N>");
    s.controls[SettingId::FileTitle] = text("成果 & <一覧> \"最終\" 'v2'");
    // Angle brackets and double quotes are expected as underscores, while the ampersand and the
    // single quotes stay.
    s.expectedBoxes = {savedAs(text("成果 & _一覧_ _最終_ 'v2'.docx"))};
    s.expectedDocuments = {text("成果 & _一覧_ _最終_ 'v2'.docx")};
    s.settingsStored = true;
}

void captionsKeepPunctuation(const PartXml& body, const Scene&)
{
    // The caption is the second paragraph of its cell. The pattern "%F & <%N>" gives the name
    // without extension and the number counted from 1, and its own angle brackets become
    // underscores too: "<%N>" ends as "_1_".
    EXPECT_EQ(body.texts("//w:tc/w:p[2]/w:r/w:t"),
              (std::vector<std::string>{"a & b _c_ _d_ 'e' 100% & _1_", "x&amp;y & _2_"}));
}

void controlCharactersInNames(HostileWindow& t, Scene& s)
{
    // Of these characters XML 1.0 allows just the tab, so the others must not get into the
    // document, although the file's name is expected to keep them. The check of the written
    // package covers this; the captions are not compared.
    s.entries = {t.image(text("tab\there\x01 and\x1f.png"))};
    s.controls[SettingId::ImageTitle] = text("%F\x02");
    s.controls[SettingId::FileTitle] = text("一覧\x01\t");
    s.expectedBoxes = {savedAs(text("一覧\x01\t.docx"))};
    s.expectedDocuments = {text("一覧\x01\t.docx")};
    s.settingsStored = true;
}

void emojiNames(HostileWindow& t, Scene& s)
{
    // Thirty emoji take 120 bytes in UTF-8, well within what a file name may have, but 60 columns,
    // too many for a caption.
    s.entries = {t.image(text("🙂").repeated(30) + ".png"), t.image(text("📷旅行.jpg"))};
    s.controls[SettingId::ImageTitle] = text("%F");
    s.controls[SettingId::FileTitle] = text("アルバム🎉");
    s.expectedBoxes = {savedAs(text("アルバム🎉.docx"))};
    s.expectedDocuments = {text("アルバム🎉.docx")};
    s.settingsStored = true;
}

// Each emoji is one character two columns wide: the limit of 41 keeps 18 whole ones.
void captionsCutBetweenCharacters(const PartXml& body, const Scene&)
{
    // 18 emoji make 36 columns and "[...]" another 5, which is exactly 41. The second name has 6
    // columns and stays whole.
    EXPECT_EQ(
        body.texts("//w:tc/w:p[2]/w:r/w:t"),
        (std::vector<std::string>{(text("🙂").repeated(18) + "[...]").toStdString(), "📷旅行"}));
}

void longNames(HostileWindow& t, Scene& s)
{
    // With ".jpg" the name has 250 bytes, still below the 255 that the file system takes.
    const QString base(246, u'n');
    s.entries = {t.image(base + ".jpg")};
    s.controls[SettingId::ImageTitle] = text("%F");
    // 250 characters and ".docx": 255 bytes, the longest name the file system takes.
    const QString name(250, u'x');
    s.controls[SettingId::FileTitle] = name;
    s.expectedBoxes = {savedAs(name + ".docx")};
    s.expectedDocuments = {name + ".docx"};
    s.settingsStored = true;
}

void captionOfALongNameIsCut(const PartXml& body, const Scene&)
{
    // 36 narrow letters and the 5 of "[...]" fill the limit of 41 columns, here one column to a
    // character.
    EXPECT_EQ(body.texts("//w:tc/w:p[2]/w:r/w:t"),
              std::vector<std::string>{std::string(36, 'n') + "[...]"});
}

// 250 Japanese characters take 750 bytes, more than a name may have here (Windows counts 250).
void outputNameTooLongForTheFileSystem(HostileWindow& t, Scene& s)
{
    s.entries = {t.image(QStringLiteral("a.png"))};
    const QString name = text("写").repeated(250);
    s.controls[SettingId::FileTitle] = name;
    // The refusal of the file system is reported by the same box as a locked file. No document is
    // expected, and the settings stay unstored.
    s.expectedBoxes = {text("ファイル「{home}/Desktop/") + name +
                       text(".docx」はロックされていたため、保存に失敗しました。")};
}

// --- image contents ---------------------------------------------------------------------------

void zeroByteImage(HostileWindow& t, Scene& s)
{
    // The empty file lies between two good ones, and neither a document nor a second box is
    // expected: the good photos do not make a partial document.
    const QString empty = t.file(QStringLiteral("empty.jpg"), {});
    s.entries = {t.image(QStringLiteral("a.png")), empty, t.image(QStringLiteral("b.png"))};
    s.expectedBoxes = {failedImage(empty)};
}

void jpegCutAfterItsHeader(HostileWindow& t, Scene& s)
{
    // The first 120 bytes are too few to yield a picture, unlike the half file of jpegCutInHalf,
    // which still does.
    const QString cut =
        t.file(QStringLiteral("cut.jpg"), hostile::encodedPicture("jpeg").left(120));
    s.entries = {cut, t.image(QStringLiteral("b.png"))};
    s.expectedBoxes = {failedImage(cut)};
}

// libjpeg fills what is missing with grey and says so only as a warning.
void jpegCutInHalf(HostileWindow& t, Scene& s)
{
    const QByteArray jpeg = hostile::encodedPicture("jpeg");
    s.entries = {t.file(QStringLiteral("half.jpg"), jpeg.left(jpeg.size() / 2))};
    s.expectedBoxes = {text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

void pngCutInHalf(HostileWindow& t, Scene& s)
{
    // The opposite of the halved JPEG: a PNG that breaks off counts as unreadable and stops the
    // document.
    const QByteArray png = hostile::encodedPicture("png");
    const QString half = t.file(QStringLiteral("half.png"), png.left(png.size() / 2));
    s.entries = {half};
    s.expectedBoxes = {failedImage(half)};
}

void pngNamedJpeg(HostileWindow& t, Scene& s)
{
    // Contents and extensions are crossed on purpose and must still give a document. In the table
    // this case is called picturesNamedAsAnotherFormat, which is the name to filter by.
    s.entries = {t.file(QStringLiteral("really a png.jpg"), hostile::encodedPicture("png")),
                 t.file(QStringLiteral("really a jpeg.png"), hostile::encodedPicture("jpeg")),
                 t.file(QStringLiteral("really a bmp.tif"), hostile::encodedPicture("bmp"))};
    s.expectedBoxes = {text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

// Phone formats under each other's names, and a JPEG named as a phone format: each decoded by its
// content, copied as its name says.
void phonePhotosNamedAsAnotherFormat(HostileWindow& t, Scene& s)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The WebP fixture writes to a path itself, so this file is made apart from the two that are
    // built from bytes.
    const QString webp = t.homePath(QStringLiteral("really a webp.avif"));
    photofixtures::writeWebp(webp, picture);
    s.entries = {t.file(QStringLiteral("really a jpeg.heic"), hostile::encodedPicture("jpeg")),
                 t.file(QStringLiteral("really a heic.jpg"),
                        photofixtures::heif(picture, photofixtures::HeifCodec::Hevc)),
                 webp};
    s.expectedBoxes = {text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

// HEIF files that cannot give a picture: cut short, claiming ten gigapixels, without a primary
// picture. Each stops the generation as an unreadable JPEG does.
void heicCutInHalf(HostileWindow& t, Scene& s)
{
    // The claimed size is the plain 64 x 48, so the cut alone is what makes the file unreadable.
    const QByteArray heic = photofixtures::heifClaiming(64, 48);
    const QString half = t.file(QStringLiteral("half.heic"), heic.left(heic.size() / 2));
    s.entries = {t.image(QStringLiteral("a.png")), half};
    s.expectedBoxes = {failedImage(half)};
}

void heicClaimingEnormousDimensions(HostileWindow& t, Scene& s)
{
    // The extension is in capitals, so the case also needs names to be matched without regard to
    // case.
    const QString huge =
        t.file(QStringLiteral("huge.HEIC"), photofixtures::heifClaiming(100000, 100000));
    s.entries = {t.image(QStringLiteral("a.png")), huge};
    s.expectedBoxes = {failedImage(huge)};
}

void heifWithoutPrimaryPicture(HostileWindow& t, Scene& s)
{
    const QString empty = t.file(QStringLiteral("empty.heif"), photofixtures::heifWithoutPrimary());
    s.entries = {empty, t.image(QStringLiteral("a.png"))};
    s.expectedBoxes = {failedImage(empty)};
}

// WebP files that cannot give a picture, the preview's decoder being another than the copy's:
// cut short, and claiming a quarter of a gigapixel over the data of a small picture.
void webpCutInHalf(HostileWindow& t, Scene& s)
{
    // A small claimed size again, which leaves the missing half as the reason for the failure.
    const QByteArray webp = photofixtures::webpClaiming(64, 48);
    const QString half = t.file(QStringLiteral("half.webp"), webp.left(webp.size() / 2));
    s.entries = {t.image(QStringLiteral("a.png")), half};
    s.expectedBoxes = {failedImage(half)};
}

void webpClaimingEnormousDimensions(HostileWindow& t, Scene& s)
{
    // 16383 is the largest side that WebP can state, and 16383 x 16383 makes about 268 million
    // pixels.
    const QString huge =
        t.file(QStringLiteral("huge.WEBP"), photofixtures::webpClaiming(16383, 16383));
    s.entries = {huge, t.image(QStringLiteral("a.png"))};
    s.expectedBoxes = {failedImage(huge)};
}

void textNamedPng(HostileWindow& t, Scene& s)
{
    const QString notes = t.file(QStringLiteral("notes.png"), "shopping: eggs, milk\n");
    s.entries = {t.image(QStringLiteral("a.png")), notes};
    s.expectedBoxes = {failedImage(notes)};
}

void folderNamedLikeAnImage(HostileWindow& t, Scene& s)
{
    // A folder can pass for a photo by its name and fails when its content is wanted; it has to be
    // reported like a broken file.
    const QString folder = t.folder(QStringLiteral("holiday.jpg"));
    s.entries = {folder};
    s.expectedBoxes = {failedImage(folder)};
}

void namedPipeLikeAnImage(HostileWindow& t, Scene& s)
{
    const QString pipe = t.homePath(QStringLiteral("camera.jpg"));
    // Opening a pipe for reading waits until somebody writes to it, and nobody does here. A
    // program that simply opened the entry would hang until the watchdog's limit.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    s.entries = {pipe};
    s.expectedBoxes = {failedImage(pipe)};
}

void symbolicLinkLoop(HostileWindow& t, Scene& s)
{
    const QString loop = t.homePath(QStringLiteral("loop.jpg"));
    // The link points at its own name, so following it ends in an error of the system rather than
    // at a file.
    ASSERT_TRUE(QFile::link(loop, loop));
    s.entries = {loop};
    s.expectedBoxes = {failedImage(loop)};
}

void enormousDimensions(HostileWindow& t, Scene& s)
{
    const QString huge = t.file(QStringLiteral("huge.png"), imagefixtures::hugePng());
    s.entries = {t.image(QStringLiteral("a.png")), huge};
    s.expectedBoxes = {failedImage(huge)};
}

// --- EXIF -------------------------------------------------------------------------------------

void nonsenseOrientation(HostileWindow& t, Scene& s)
{
    // The standard orientations run from 1 to 8; these values lie just below, just above and at
    // the end of a 16-bit number.
    for (const char* value : {"0", "9", "65535"})
        s.entries.append(t.exifJpeg(QStringLiteral("orientation %1.jpg").arg(value),
                                    {{"Exif.Image.Orientation", "Short", value}}));
    // Here the value would be a valid one, but it is stored as text and not as a number.
    s.entries.append(t.exifJpeg(QStringLiteral("orientation text.jpg"),
                                {{"Exif.Image.Orientation", "Ascii", "6"}}));
    s.controls[SettingId::AutoRotation] = QStringLiteral("0");
    s.expectedBoxes = {text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

// The 16 x 12 pictures stay as stored: 78 x 58 mm in a cell of 80 x 113 mm.
void noPictureTurned(const PartXml& body, const Scene&)
{
    EXPECT_EQ(body.number("count(//wp:extent)"), 4);
    // 36000 units make a millimetre, so 2808000 x 2088000 is 78 x 58 mm. The count above shows
    // that there are four pictures, this one that all four have that size.
    EXPECT_EQ(body.number("count(//wp:extent[@cx = 2808000 and @cy = 2088000])"), 4);
}

// No date at all, one out of range in every field, a 30th of February, all zeros and an empty
// text.
const char* const GARBAGE_TIMES[] = {"garbage", "9999:99:99 99:99:99", "2023:02:30 10:00:00",
                                     "0000:00:00 00:00:00", ""};

// Asks the file for its creation time, so the file has to exist. The format uses Qt's letters, as
// in yyyy-MM-dd, and not the %Y-%m-%d typed into the window.
QString fallbackDate(const QString& path, const char* format)
{
    return platform::fileCreationTime(path).toString(QString::fromUtf8(format));
}

void garbageShootingTimes(HostileWindow& t, Scene& s)
{
    int i = 0;
    for (const char* value : GARBAGE_TIMES)
        s.entries.append(t.exifJpeg(QStringLiteral("time %1.jpg").arg(i++),
                                    {{"Exif.Photo.DateTimeOriginal", "Ascii", value}}));
    // The right tag with the wrong type: a number where the time is stored as text.
    s.entries.append(t.exifJpeg(QStringLiteral("time as number.jpg"),
                                {{"Exif.Photo.DateTimeOriginal", "Short", "2023"}}));
    s.controls[SettingId::DatetimeType] = text("撮影日時");
    s.controls[SettingId::ImageTitle] = text("%Y-%m-%d");
    s.controls[SettingId::FileTitle] = text("写真一覧(%Y年%m月%d日)");
    // The date comes from a file made just now and not from the clock, so it is built the way the
    // program is expected to fall back.
    const QString name =
        text("写真一覧(") + fallbackDate(s.entries.last(), "yyyy年MM月dd日") + text(").docx");
    s.expectedBoxes = {savedAs(name)};
    s.expectedDocuments = {name};
    s.settingsStored = true;
}

void captionsUseTheFallbackTime(const PartXml& body, const Scene& s)
{
    // One caption for each entry in the order of dropping, so a photo left out or taken twice
    // fails as well.
    std::vector<std::string> dates;
    for (const QString& path : s.entries)
        dates.push_back(fallbackDate(path, "yyyy-MM-dd").toStdString());
    EXPECT_EQ(body.texts("//w:tc/w:p[2]/w:r/w:t"), dates);
}

void damagedExifBlocks(HostileWindow& t, Scene& s)
{
    QByteArray noise;
    // A fixed formula instead of random numbers, so the bytes are the same in each run. As 73 is
    // odd, all 256 values occur before the pattern repeats.
    for (int i = 0; i < 2000; ++i)
        noise.append(char((i * 73 + 5) % 256));
    // The lengths are given because the blocks contain zero bytes, at which a plain C string would
    // end.
    const QByteArray blocks[] = {
        // The first directory lies far beyond the end.
        QByteArray("II*\0\xF0\xFF\xFF\xFF", 8),
        // A directory claiming 65535 entries, holding none.
        QByteArray("MM\0*\0\0\0\x08\xFF\xFF\0\0", 12),
        // A directory whose entry points back at the header, over and over.
        QByteArray("II*\0\x08\0\0\0\x01\0\x69\x87\x04\0\x01\0\0\0\x08\0\0\0", 22),
        noise,
    };
    int i = 0;
    for (const QByteArray& block : blocks)
        s.entries.append(
            t.file(QStringLiteral("damaged exif %1.jpg").arg(i++), hostile::jpegWithExif(block)));
    s.controls[SettingId::DatetimeType] = text("撮影日時");
    s.controls[SettingId::AutoRotation] = QStringLiteral("1");
    s.expectedBoxes = {text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

// --- the desktop ------------------------------------------------------------------------------

void desktopMissing(HostileWindow& t, Scene& s)
{
    // An empty name gives the desktop folder itself. It is removed while arranging, so its absence
    // is part of the recorded state.
    ASSERT_TRUE(QDir(t.desktopPath({})).removeRecursively());
    s.entries = {t.image(QStringLiteral("a.png"))};
    s.expectedBoxes = {text(LOCKED)};
}

void desktopIsAFile(HostileWindow& t, Scene& s)
{
    ASSERT_TRUE(QDir(t.desktopPath({})).removeRecursively());
    // With a plain file in the folder's place no path below it can be created, and the file's
    // bytes have to survive the attempt.
    t.file(QStringLiteral("Desktop"), "not a folder");
    s.entries = {t.image(QStringLiteral("a.png"))};
    s.expectedBoxes = {text(LOCKED)};
}

void desktopReadOnly(HostileWindow& t, Scene& s)
{
    // The folder can still be read and entered, so looking for a name clash works and it is the
    // creation of the file that fails.
    ASSERT_TRUE(
        QFile::setPermissions(t.desktopPath({}), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile probe(t.desktopPath(QStringLiteral("probe")));
    // A user such as root writes regardless of permissions, and then the case could not happen.
    // The probe is removed and the case skipped, which the test notices through IsSkipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "permissions do not stop this user from writing";
    }
    s.entries = {t.image(QStringLiteral("a.png"))};
    s.expectedBoxes = {text(LOCKED)};
}

void outputIsAFolderKeptByNo(HostileWindow& t, Scene& s)
{
    t.folder(text("Desktop/写真一覧.docx"));
    // Gives the folder something to lose: the check for damaged files would notice if the notes
    // were removed along with it.
    t.file(text("Desktop/写真一覧.docx/notes.txt"), "keep me");
    s.entries = {t.image(QStringLiteral("a.png"))};
    // No asks to replace what is there. A folder cannot be replaced by a file, so a second box
    // reports the failure.
    s.answers = {Dialogs::Answer::No};
    s.expectedBoxes = {text(CLASH), text(LOCKED)};
}

void outputIsAFolderAvoidedByYes(HostileWindow& t, Scene& s)
{
    t.folder(text("Desktop/写真一覧.docx"));
    t.file(text("Desktop/写真一覧.docx/notes.txt"), "keep me");
    s.entries = {t.image(QStringLiteral("a.png"))};
    // Yes asks for another name, and the first free one has "(1)" before the extension.
    s.answers = {Dialogs::Answer::Yes};
    s.expectedBoxes = {text(CLASH), savedAs(text("写真一覧(1).docx"))};
    s.expectedDocuments = {text("写真一覧(1).docx")};
    s.settingsStored = true;
}

// Replacing a file needs the folder's permission, not the file's: a read-only document is
// overwritten when the user says so, as Windows would not.
void readOnlyOutputOverwritten(HostileWindow& t, Scene& s)
{
    const QString existing = t.file(QStringLiteral("Desktop/写真一覧.docx"), "old");
    QFile::setPermissions(existing, QFileDevice::ReadOwner);
    s.entries = {t.image(QStringLiteral("a.png"))};
    s.answers = {Dialogs::Answer::No};
    // Without this entry the new content would count as damage, and the document would be expected
    // among the added files.
    s.mayChange = {text("Desktop/写真一覧.docx")};
    s.expectedBoxes = {text(CLASH), text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

// --- the template -----------------------------------------------------------------------------

void templateCase(HostileWindow& t, Scene& s, const std::function<void(const QString&)>& make)
{
    // The maker gets the place where the template is looked for first and decides what lies there.
    // The photo is needed as well, since an empty list would end the press with a box of its own.
    make(t.ownTemplate());
    s.entries = {t.image(QStringLiteral("a.png"))};
}

void templateMissing(HostileWindow& t, Scene& s)
{
    // Makes nothing, so the folder exists and the template does not.
    templateCase(t, s, [](const QString&) {});
    s.expectedBoxes = {text(NO_TEMPLATE)};
    s.settingsStored = true;
}

void templateOfBytes(HostileWindow& t, Scene& s, const QByteArray& bytes)
{
    // The bytes are captured by reference, which holds because templateCase calls the maker before
    // it returns.
    templateCase(t, s, [&](const QString& path) { writeBytes(path, bytes); });
    s.expectedBoxes = {text(NO_TEMPLATE)};
    s.settingsStored = true;
}

void templateWithParts(HostileWindow& t, Scene& s, const std::vector<docx::ZipEntry>& parts,
                       const char* box, bool settingsStored)
{
    // Writes a proper archive, so the fault lies in the parts the caller has changed and not in
    // the container.
    templateCase(t, s, [&](const QString& path) { docx::writeZipArchive(fsPath(path), parts); });
    s.expectedBoxes = {text(box)};
    s.settingsStored = settingsStored;
}

// Declared in the parts made below, so that their w: names resolve and the intended fault is the
// one that shows.
const std::string W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// --- list files -------------------------------------------------------------------------------

void listFileNamingItself(HostileWindow& t, Scene& s)
{
    const QString list = t.homePath(QStringLiteral("self.txt"));
    // The inner reading of the list fails and is reported, but the outer one goes on: the inspect
    // function expects both pictures, the one after the bad line included.
    t.listFile(QStringLiteral("self.txt"),
               {t.image(QStringLiteral("a.png")), list, t.image(QStringLiteral("b.png"))});
    s.entries = {list};
    s.expectedBoxes = {failedList(list), text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

void listFilesNamingEachOther(HostileWindow& t, Scene& s)
{
    const QString first = t.homePath(QStringLiteral("first.txt"));
    const QString second = t.homePath(QStringLiteral("second.txt"));
    t.listFile(QStringLiteral("first.txt"), {t.image(QStringLiteral("a.png")), second});
    // Two pictures are named, but the inspect function expects one: the failure inside the second
    // list costs that list's own photo too.
    t.listFile(QStringLiteral("second.txt"), {t.image(QStringLiteral("b.png")), first});
    s.entries = {first};
    s.expectedBoxes = {failedList(first), text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

// Twenty list files, each naming the next: the seventeenth is one too deep.
void listFilesNestedTooDeep(HostileWindow& t, Scene& s)
{
    // Counting starts at 0, so the seventeenth list is level16, the one named in the box. The last
    // list names a level20 that is not made and is not reached.
    for (int i = 0; i < 20; ++i)
        t.listFile(QStringLiteral("level%1.txt").arg(i),
                   {t.image(QStringLiteral("level%1.png").arg(i)),
                    t.homePath(QStringLiteral("level%1.txt").arg(i + 1))});
    s.entries = {t.homePath(QStringLiteral("level0.txt"))};
    s.expectedBoxes = {failedList(t.homePath(QStringLiteral("level16.txt"))), text(SAVED)};
    s.expectedDocuments = {text("写真一覧.docx")};
    s.settingsStored = true;
}

void onePicture(const PartXml& body, const Scene&)
{
    // Each placed picture brings one wp:extent, so counting these counts the pictures.
    EXPECT_EQ(body.number("count(//wp:extent)"), 1);
}

void twoPictures(const PartXml& body, const Scene&)
{
    EXPECT_EQ(body.number("count(//wp:extent)"), 2);
}

void threePictures(const PartXml& body, const Scene&)
{
    EXPECT_EQ(body.number("count(//wp:extent)"), 3);
}

void listFileOfBinaryGarbage(HostileWindow& t, Scene& s)
{
    QByteArray garbage;
    // As 37 is odd, all 256 byte values occur, zero included, and the same bytes come out in each
    // run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 37 + 11) % 256));
    const QString list = t.file(QStringLiteral("garbage.txt"), garbage);
    s.entries = {list};
    // The failed list adds nothing, so the press that follows finds the list empty and says so in
    // a second box.
    s.expectedBoxes = {failedList(list), text(EMPTY_LIST)};
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileWindow,
    testing::Values(
        WindowCase{"punctuationInNames", punctuationInNames, captionsKeepPunctuation},
        WindowCase{"controlCharactersInNames", controlCharactersInNames, nullptr},
        WindowCase{"emojiNames", emojiNames, captionsCutBetweenCharacters},
        WindowCase{"longNames", longNames, captionOfALongNameIsCut},
        WindowCase{"outputNameTooLongForTheFileSystem", outputNameTooLongForTheFileSystem, nullptr},
        WindowCase{"zeroByteImage", zeroByteImage, nullptr},
        WindowCase{"jpegCutAfterItsHeader", jpegCutAfterItsHeader, nullptr},
        WindowCase{"jpegCutInHalf", jpegCutInHalf, onePicture},
        WindowCase{"pngCutInHalf", pngCutInHalf, nullptr},
        WindowCase{"picturesNamedAsAnotherFormat", pngNamedJpeg, nullptr},
        WindowCase{"textNamedPng", textNamedPng, nullptr},
        WindowCase{"phonePhotosNamedAsAnotherFormat", phonePhotosNamedAsAnotherFormat,
                   threePictures},
        WindowCase{"heicCutInHalf", heicCutInHalf, nullptr},
        WindowCase{"heicClaimingEnormousDimensions", heicClaimingEnormousDimensions, nullptr},
        WindowCase{"heifWithoutPrimaryPicture", heifWithoutPrimaryPicture, nullptr},
        WindowCase{"webpCutInHalf", webpCutInHalf, nullptr},
        WindowCase{"webpClaimingEnormousDimensions", webpClaimingEnormousDimensions, nullptr},
        WindowCase{"folderNamedLikeAnImage", folderNamedLikeAnImage, nullptr},
        WindowCase{"namedPipeLikeAnImage", namedPipeLikeAnImage, nullptr},
        WindowCase{"symbolicLinkLoop", symbolicLinkLoop, nullptr},
        WindowCase{"enormousDimensions", enormousDimensions, nullptr},
        WindowCase{"nonsenseOrientation", nonsenseOrientation, noPictureTurned},
        WindowCase{"garbageShootingTimes", garbageShootingTimes, captionsUseTheFallbackTime},
        WindowCase{"damagedExifBlocks", damagedExifBlocks, nullptr},
        WindowCase{"desktopMissing", desktopMissing, nullptr},
        WindowCase{"desktopIsAFile", desktopIsAFile, nullptr},
        WindowCase{"desktopReadOnly", desktopReadOnly, nullptr},
        WindowCase{"outputIsAFolderKeptByNo", outputIsAFolderKeptByNo, nullptr},
        WindowCase{"outputIsAFolderAvoidedByYes", outputIsAFolderAvoidedByYes, nullptr},
        WindowCase{"readOnlyOutputOverwritten", readOnlyOutputOverwritten, nullptr},
        WindowCase{"templateMissing", templateMissing, nullptr},
        WindowCase{"templateEmpty", [](HostileWindow& t, Scene& s) { templateOfBytes(t, s, {}); },
                   nullptr},
        WindowCase{"templateOfText",
                   [](HostileWindow& t, Scene& s) { templateOfBytes(t, s, "not a document\n"); },
                   nullptr},
        WindowCase{"templateCutInHalf",
                   [](HostileWindow& t, Scene& s) {
                       const QByteArray real =
                           readBytes(QStringLiteral(MOSARO_STAGE_DIR "/template.docx"));
                       // A ZIP archive keeps its directory at the end, so the first half has lost
                       // it.
                       templateOfBytes(t, s, real.left(real.size() / 2));
                   },
                   nullptr},
        WindowCase{"templateIsAFolder",
                   [](HostileWindow& t, Scene& s) {
                       // Makes a folder that bears the template's name, so the path exists but
                       // cannot be read as a file.
                       templateCase(t, s, [](const QString& path) { QDir().mkpath(path); });
                       s.expectedBoxes = {text(NO_TEMPLATE)};
                       s.settingsStored = true;
                   },
                   nullptr},
        WindowCase{"templateWithBrokenXml",
                   [](HostileWindow& t, Scene& s) {
                       auto parts = HostileWindow::templateParts();
                       // The body and the document are left unclosed, so the archive opens but
                       // this part does not parse.
                       HostileWindow::replacePart(parts, "word/document.xml",
                                                  "<w:document xmlns:w=\"" + W_NS + "\"><w:body>");
                       templateWithParts(t, s, parts, NO_TEMPLATE, true);
                   },
                   nullptr},
        WindowCase{"templateWithoutItsDocumentPart",
                   [](HostileWindow& t, Scene& s) {
                       auto parts = HostileWindow::templateParts();
                       // Removes the part from the case's own copy; the other parts are written
                       // back unchanged.
                       std::erase_if(parts, [](const docx::ZipEntry& part) {
                           return part.name == "word/document.xml";
                       });
                       templateWithParts(t, s, parts, NO_TEMPLATE, true);
                   },
                   nullptr},
        WindowCase{"templateWithoutAParagraph",
                   [](HostileWindow& t, Scene& s) {
                       auto parts = HostileWindow::templateParts();
                       // This part parses and has a section with its page size, but no paragraph.
                       // That is noticed later than broken XML, hence the other box and no stored
                       // settings.
                       HostileWindow::replacePart(
                           parts, "word/document.xml",
                           "<w:document xmlns:w=\"" + W_NS +
                               "\"><w:body><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                               "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" "
                               "w:left=\"1417\"/></w:sectPr></w:body></w:document>");
                       templateWithParts(t, s, parts, SOME_FAILURE, false);
                   },
                   nullptr},
        WindowCase{"templateWithoutStyles",
                   [](HostileWindow& t, Scene& s) {
                       auto parts = HostileWindow::templateParts();
                       // The part is there and well formed, but defines no style at all.
                       HostileWindow::replacePart(parts, "word/styles.xml",
                                                  "<w:styles xmlns:w=\"" + W_NS + "\"/>");
                       templateWithParts(t, s, parts, SOME_FAILURE, false);
                   },
                   nullptr},
        WindowCase{"listFileNamingItself", listFileNamingItself, twoPictures},
        WindowCase{"listFilesNamingEachOther", listFilesNamingEachOther, onePicture},
        WindowCase{"listFilesNestedTooDeep", listFilesNestedTooDeep, onePicture},
        WindowCase{"listFileOfBinaryGarbage", listFileOfBinaryGarbage, nullptr}),
    [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

} // namespace
