// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"
#include "hostilefixture.h"
#include "imagefixtures.h"
#include "photofixtures.h"

#include <QDir>

#include <functional>

namespace {

// Runs the command-line program once for each row of a table of damaged, oversized or
// contradictory inputs and checks how the run ends. A row's arrange function first puts its files
// into the test's home folder and returns the arguments; the test body then runs the program and
// compares exit code, messages, output folder and temporary files with the row. The expected texts
// are UTF-8 literals, turned into QString before they are compared. A row that names a document
// also has that document's path and contents checked.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Declared ahead because the two types need each other: a case's function takes the fixture, and
// the fixture is parameterised on the case. A reference to an incomplete type is enough here.
class HostileConsole;

// One hostile input given to mosaro-cli, which runs it as a process of its own: a crash shows as
// an abnormal exit, a hang as a run that does not finish. "{home}" stands for the home folder.
struct ConsoleCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only, as googletest demands.
    const char* name;
    // Makes the files and returns the arguments.
    std::function<QStringList(const HostileConsole&)> arrange;
    // Can be 0 although messages are expected: a list file that cannot be read or an unmatched
    // remark row is reported, and the document is still written.
    int exitCode;
    // The beginning of what the run must report, not all of it; a technical reason may follow.
    const char* err;
    const char* document; // the document written in the output folder, or nullptr
};

// googletest finds this by the argument's namespace, so it must stay beside ConsoleCase. Without
// it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ConsoleCase& c, std::ostream* out)
{
    *out << c.name;
}

// The using declarations make these helpers public here, because the lambdas in the table are not
// members of the fixture and reach it only through a const reference.
class HostileConsole : public CliTest, public testing::WithParamInterface<ConsoleCase> {
public:
    using CliTest::homePath;
    using CliTest::makeFile;
    using CliTest::makeImage;
};

TEST_P(HostileConsole, endsWithTheRightMessageAndLeavesNothingBehind)
{
    const ConsoleCase& c = GetParam();
    // Must come before the run, since the arguments name files that this call creates.
    const QStringList arguments = c.arrange(*this);
    const CliResult result = run(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    const QString messages = text(c.err).replace(QStringLiteral("{home}"), home.path());
    // Only the beginning is compared. If the run wrote less than expected, left() returns all of
    // it and the comparison still fails; the full text is shown on failure.
    EXPECT_EQ(result.err.left(messages.size()), messages) << result.err.toStdString();
    // A failure may add its technical reason, on one line after the messages.
    const QString reason = result.err.mid(messages.size());
    // The first newline must also be the last character, after at least one other. "x\n" passes,
    // with size 2 and index 1; "\n" alone, "x" without a newline and "a\nb\n" with two lines all
    // fail.
    EXPECT_TRUE(reason.isEmpty() ||
                (reason.size() > 1 && reason.indexOf(u'\n') == reason.size() - 1))
        << reason.toStdString();
    // The whole folder listing is compared, so a failed run must leave no partial document and a
    // successful one nothing beside its document.
    EXPECT_EQ(outFiles(), c.document ? QStringList{text(c.document)} : QStringList());
    // Holds for failed and successful runs alike.
    EXPECT_EQ(tempFiles(), QStringList());
    if (c.document) {
        // The path is expected as the entire standard output, with a single newline, so that a
        // script can take it as it is.
        EXPECT_EQ(result.out, outPath(text(c.document)) + u'\n');
        EXPECT_EQ(hostile::docxProblems(outPath(text(c.document))), QString());
    }
}

// Each row becomes a test of its own, such as
// Inputs/HostileConsole.endsWithTheRightMessageAndLeavesNothingBehind/zeroByteImage.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileConsole,
    testing::Values(
        ConsoleCase{"listFileNamingItself",
                    [](const HostileConsole& t) {
                        const QString list = t.homePath(QStringLiteral("self.txt"));
                        t.makeImage(QStringLiteral("a.png"));
                        // The list names a good photo before itself. The expected end is one
                        // message about self.txt and a document made from a.png, not endless
                        // reading.
                        hostile::writeBytes(list, "a.png\r\nself.txt\r\n");
                        return QStringList{QStringLiteral("self.txt")};
                    },
                    0, "ファイル「self.txt」の読み込みに失敗しました。\n", "写真一覧.docx"},
        ConsoleCase{"enormousDimensions",
                    [](const HostileConsole& t) {
                        // Given by its absolute path, so the message shows that path; cases that
                        // pass a bare name expect the bare name.
                        t.makeFile(QStringLiteral("huge.png"), imagefixtures::hugePng());
                        return QStringList{t.homePath(QStringLiteral("huge.png"))};
                    },
                    1, "ファイル「{home}/huge.png」の処理に失敗しました。\n", nullptr},
        ConsoleCase{"zeroByteImage",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // The good a.png does not save the run: one photo that cannot be processed
                        // means exit code 1 and no document.
                        t.makeFile(QStringLiteral("empty.jpg"), {});
                        return QStringList{QStringLiteral("a.png"), QStringLiteral("empty.jpg")};
                    },
                    1, "ファイル「empty.jpg」の処理に失敗しました。\n", nullptr},
        ConsoleCase{"settingsOfBinaryGarbage",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        QDir(t.homePath({})).mkpath(QStringLiteral("config/Brenwick"));
                        QByteArray garbage(4096, '\0');
                        // A fixed pattern, the same on every run: 7, 138, 13 and so on. As 131 is
                        // odd, each stretch of 256 bytes holds every byte value once, and 4096
                        // bytes make 16 such stretches.
                        for (int i = 0; i < garbage.size(); ++i)
                            garbage[i] = char((i * 131 + 7) % 256);
                        t.makeFile(QStringLiteral("config/Brenwick/Mosaro.ini"), garbage);
                        return QStringList{QStringLiteral("a.png")};
                    },
                    0, "", "写真一覧.docx"},
        ConsoleCase{"projectOfBinaryGarbage",
                    [](const HostileConsole& t) {
                        // The same bytes as in the settings case, but with the opposite end:
                        // unreadable settings still give a document, an unreadable project stops
                        // the run.
                        QByteArray garbage(4096, '\0');
                        for (int i = 0; i < garbage.size(); ++i)
                            garbage[i] = char((i * 131 + 7) % 256);
                        return QStringList{t.makeFile(QStringLiteral("p.mosaro"), garbage)};
                    },
                    1, "ファイル「{home}/p.mosaro」の読み込みに失敗しました。\n", nullptr},
        ConsoleCase{"projectOfANewerVersion",
                    [](const HostileConsole& t) {
                        // The photo exists, so its absence cannot be what stops the run. The
                        // expected message is the one about a newer version, not the general one
                        // for an unreadable file.
                        t.makeImage(QStringLiteral("a.png"));
                        return QStringList{
                            t.makeFile(QStringLiteral("p.mosaro"),
                                       R"({"format": "mosaro-project", "version": 99, "entries": [
                                {"path": "a.png"}], "photos": {"a.png": {"turn": "right"}}})")};
                    },
                    1,
                    "ファイル「{home}/p.mosaro」は新しいバージョンのモサロで保存されたため、"
                    "開けません。\n",
                    nullptr},
        ConsoleCase{"projectThatIsAFolder",
                    [](const HostileConsole& t) {
                        QDir(t.homePath({})).mkdir(QStringLiteral("p.mosaro"));
                        return QStringList{t.homePath(QStringLiteral("p.mosaro"))};
                    },
                    1, "ファイル「{home}/p.mosaro」の読み込みに失敗しました。\n", nullptr},
        ConsoleCase{"projectListingItselfAsAPhoto",
                    [](const HostileConsole& t) {
                        // The file is a readable project, so the failure comes later, when it is
                        // processed as a picture; the message differs accordingly from that of an
                        // unreadable project. The turn count is the largest 32-bit int, where
                        // adding even one would overflow.
                        return QStringList{
                            t.makeFile(QStringLiteral("p.mosaro"),
                                       R"({"format": "mosaro-project", "version": 1, "entries": [
                                {"path": "p.mosaro", "clockwiseTurns": 2147483647}]})")};
                    },
                    1, "ファイル「{home}/p.mosaro」の処理に失敗しました。\n", nullptr},
        ConsoleCase{"templateOfText",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // The file is there but is no document, and the expected message is still
                        // that a needed file cannot be found, giving its name without the folder.
                        t.makeFile(QStringLiteral("template.docx"), "not a document\n");
                        return QStringList{QStringLiteral("--template"),
                                           t.homePath(QStringLiteral("template.docx")),
                                           QStringLiteral("a.png")};
                    },
                    1, "生成に必要なファイル「template.docx」が見つかりません。\n", nullptr},
        ConsoleCase{"outputFolderIsAFile",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // The expected message names the document's path as if the file were a
                        // folder, because the failure shows only on saving.
                        t.makeFile(QStringLiteral("not a folder"), "text");
                        return QStringList{QStringLiteral("--output-dir"),
                                           t.homePath(QStringLiteral("not a folder")),
                                           QStringLiteral("a.png")};
                    },
                    1,
                    "ファイル「{home}/not a folder/写真一覧.docx」はロックされていたため、"
                    "保存に失敗しました。\n",
                    nullptr},
        ConsoleCase{"longestOutputName",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // 250 characters and ".docx" make 255, the longest file name that common
                        // Linux file systems take. A temporary name made by lengthening it would
                        // not fit.
                        return QStringList{QStringLiteral("--name"), QString(250, u'x'),
                                           QStringLiteral("a.png")};
                    },
                    0, "",
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxx.docx"},
        ConsoleCase{"controlCharactersInTheName",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // The angle brackets are expected to become underscores, while the
                        // ampersand, the tab and U+0001 stay in the file name.
                        return QStringList{QStringLiteral("--name"), text("一覧\x01\t<&>"),
                                           QStringLiteral("a.png")};
                    },
                    0, "", "一覧\x01\t_&_.docx"},
        ConsoleCase{"remarkTableIsAFolder",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        QDir(t.homePath({})).mkdir(QStringLiteral("table.csv"));
                        return QStringList{QStringLiteral("--remarks"),
                                           t.homePath(QStringLiteral("table.csv")),
                                           QStringLiteral("a.png")};
                    },
                    1, "ファイル「{home}/table.csv」の読み込みに失敗しました。\n", nullptr},
        ConsoleCase{"remarkTableIsAPicture",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // One file serves as photo and as table. It is a good photo, so only its
                        // use as a table can fail.
                        return QStringList{QStringLiteral("--remarks"), t.homePath("a.png"),
                                           QStringLiteral("a.png")};
                    },
                    1, "ファイル「{home}/a.png」の読み込みに失敗しました。\n", nullptr},
        ConsoleCase{"remarkTableOfUndecodableBytes",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // 0x81 cannot begin a character in UTF-8, and 0xff and 0xfe never occur in
                        // it. The row names a listed photo, so the bytes of the remark are what
                        // stops the run.
                        hostile::writeBytes(t.homePath(QStringLiteral("table.csv")),
                                            "a.png,\x81\x20\xff\xfe\xfd\r\n");
                        return QStringList{QStringLiteral("--remarks"),
                                           t.homePath(QStringLiteral("table.csv")),
                                           QStringLiteral("a.png")};
                    },
                    1, "ファイル「{home}/table.csv」の読み込みに失敗しました。\n", nullptr},
        ConsoleCase{"remarkTableTooLarge",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // One plain row for a listed photo, 17,825,798 bytes long, so size is the
                        // only thing wrong with it. The table must be refused, not cut to fit.
                        hostile::writeBytes(t.homePath(QStringLiteral("table.csv")),
                                            "a.png," + QByteArray(17 * 1024 * 1024, 'x'));
                        return QStringList{QStringLiteral("--remarks"),
                                           t.homePath(QStringLiteral("table.csv")),
                                           QStringLiteral("a.png")};
                    },
                    1, "ファイル「{home}/table.csv」の読み込みに失敗しました。\n", nullptr},
        // Control characters, markup, a line far longer than a page and a quote never closed:
        // the document holds what it can, the unmatched row is told of.
        ConsoleCase{"remarkTableOfHostileText",
                    [](const HostileConsole& t) {
                        t.makeImage(QStringLiteral("a.png"));
                        // The bytes ef bf bf are U+FFFF, which XML forbids. The open quote takes
                        // in everything after it, newlines included, so the second record stays a
                        // single row and the warning counts 1.
                        hostile::writeBytes(t.homePath(QStringLiteral("table.csv")),
                                            "a.png,\x01\x02<w:p>&amp;\x7f\xef\xbf\xbf\t" +
                                                QByteArray(100000, 'x') +
                                                "\nb.png,\"never closed\n\n\x0b");
                        return QStringList{QStringLiteral("--remarks"),
                                           t.homePath(QStringLiteral("table.csv")),
                                           QStringLiteral("a.png")};
                    },
                    0,
                    "mosaro-cli: warning: 1 row of \"{home}/table.csv\" names no listed photo: "
                    "\"b.png\".\n",
                    "写真一覧.docx"},
        // Blackboards cut short, nested past reason, expanding entities, holding a character
        // that XML forbids, or with markup, control characters, a value far longer than a page,
        // one of whitespace alone or 700 measurements: those that parse fill what they hold,
        // the others nothing, and nobody is told.
        ConsoleCase{
            "blackboardsDamagedOrHostile",
            [](const HostileConsole& t) {
                // The markup is escaped for the packet, so once parsed the remark holds a literal
                // "<w:p>&" and a tab. The title is U+0085 and U+2028, both white space.
                const QByteArray board = photofixtures::blackboardPacket(
                    "<photo:Remarks>&lt;w:p&gt;&amp;\x7f&#x9;" + QByteArray(20000, 'x') +
                    "</photo:Remarks><photo:Title>\xc2\x85\xe2\x80\xa8</photo:Title>");
                QByteArray nested;
                // Opened and closed equally often, so the XML is well formed and depth alone is
                // the trouble.
                for (int depth = 0; depth < 1000; ++depth)
                    nested += "<photo:a rdf:parseType=\"Resource\">";
                for (int depth = 0; depth < 1000; ++depth)
                    nested += "</photo:a>";
                QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY l0 \"ha\">";
                // Each entity stands for ten of the one before it: l1 is 10 times "ha", l2 is 100
                // times, and l9 a thousand million times, about 2 GB from a few hundred bytes.
                for (int level = 1; level < 10; ++level)
                    laughs += "<!ENTITY l" + QByteArray::number(level) + " \"" +
                              QByteArray("&l" + QByteArray::number(level - 1) + ";").repeated(10) +
                              "\">";
                // Ends the DOCTYPE, so it must follow the last entity and precede the packet that
                // is joined on below.
                laughs += "]>";
                QByteArray items;
                // The names run from 0 to 699, which keeps the entries distinct.
                for (int item = 0; item < 700; ++item)
                    items += "<rdf:li rdf:parseType=\"Resource\"><item:Name>" +
                             QByteArray::number(item) + "</item:Name></rdf:li>";
                // The photos are listed in this order. The third works on a copy, as replace()
                // changes the array it is called on, and turns U+0085 into U+FFFE, which no XML
                // 1.0 document may contain.
                const std::pair<const char*, QByteArray> photos[] = {
                    {"cut.jpg", board.left(board.size() / 2)},
                    {"markup.jpg", board},
                    {"noncharacter.jpg", QByteArray(board).replace("\xc2\x85", "\xef\xbf\xbe")},
                    {"nested.jpg", photofixtures::blackboardPacket(nested)},
                    {"laughs.jpg",
                     laughs + photofixtures::blackboardPacket("<photo:Title>&l9;</photo:Title>")},
                    {"measurements.jpg", photofixtures::blackboardPacket(
                                             "<photo:Measurements rdf:parseType=\"Resource\">"
                                             "<measurement:MeasurementItems><rdf:Seq>" +
                                             items +
                                             "</rdf:Seq></measurement:MeasurementItems>"
                                             "</photo:Measurements>")},
                };
                QStringList arguments = {QStringLiteral("--fields-from-photos"),
                                         QStringLiteral("--layout"), QStringLiteral("ledger")};
                for (const auto& [name, packet] : photos) {
                    // Written under the home folder but passed by bare name. All six go into a
                    // single run, so one packet that stopped it would cost the whole document.
                    photofixtures::writeJpegWithXmp(t.homePath(text(name)), packet);
                    arguments.append(text(name));
                }
                return arguments;
            },
            0, "", "写真一覧.docx"}),
    [](const testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });

} // namespace
