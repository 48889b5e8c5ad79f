// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "hostilefixture.h"

#include <QDir>
#include <QListView>

#include <functional>

// Tables of remarks and fields and photos' descriptions as a user's disk may hold them, read
// through the list's context menu: each ends in the remarks, fields or the box the case names, in
// bounded time, and leaves every file as it was.
namespace {

using namespace std::chrono_literals;
using hostile::writeBytes;

struct RemarkScene {
    QStringList photos;        // the names of the listed photos, made in the home folder
    QString table;             // chosen in the open dialog; empty: the descriptions are taken
    QStringList remarks;       // the entries' remarks afterwards
    QStringList expectedBoxes; // every box after the open dialog
    // The entries' other values afterwards: none unless the case says.
    QList<QMap<QString, QString>> fields;
};

class HostileRemarks;

struct RemarkCase {
    const char* name;
    std::function<void(HostileRemarks&, RemarkScene&)> arrange;
};

void PrintTo(const RemarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileRemarks : public AppTest, public testing::WithParamInterface<RemarkCase> {
public:
    using AppTest::homePath;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = homePath(name);
        writeBytes(path, bytes);
        return path;
    }
};

QString failedTable(const QString& path)
{
    return QStringLiteral("ファイル「%1」の読み込みに失敗しました。")
        .arg(QDir::toNativeSeparators(path));
}

TEST_P(HostileRemarks, endInTheRemarksOrTheBoxOfTheCaseAndLeaveTheDiskAsItWas)
{
    const RemarkCase& c = GetParam();
    Settings builtIn;
    store->save_settings(builtIn);
    RemarkScene scene;
    c.arrange(*this, scene);
    QStringList listed;
    for (const QString& photo : scene.photos) {
        const QString path = homePath(photo);
        if (!QFile::exists(path))
            writeBytes(path, hostile::encodedPicture("png"));
        listed.append(path);
    }
    const hostile::FolderState before(home.path());

    {
        const hostile::Watchdog watchdog(c.name, 60s);
        MosaroApplication& app = start();
        root->show();
        // One at a time, as a person drops them: a photo that cannot be previewed ends only its
        // own adding.
        for (const QString& path : listed)
            runGuarded([&] { app.dnd_notify({path}); });
        settle();
        ImageListModel* model = app.imageList.model();
        app.imageList.selectionModel()->select(
            QItemSelection(model->index(0), model->index(model->rowCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        takeMessages();
        if (scene.table.isEmpty()) {
            pickFromListMenu(app.listbox_01, QStringLiteral("写真の説明を備考に取り込む"));
        } else {
            dialogs.openFileNames.push_back(scene.table);
            pickFromListMenu(app.listbox_01, QStringLiteral("備考の読み込み..."));
            ASSERT_FALSE(dialogs.shown.isEmpty());
            dialogs.shown.removeFirst(); // the open dialog
        }
        EXPECT_EQ(remarksOf(app.imageList.entries()), scene.remarks);
        QList<QMap<QString, QString>> fields;
        for (const ListEntry& entry : app.imageList.entries())
            fields.append(entry.fields);
        if (scene.fields.isEmpty())
            scene.fields.resize(fields.size());
        EXPECT_EQ(fields, scene.fields);
    }

    EXPECT_EQ(takeMessages(), scene.expectedBoxes);
    const hostile::FolderState after(home.path());
    EXPECT_EQ(after.damagedSince(before, {QStringLiteral("settings.ini")}), QStringList());
    EXPECT_EQ(after.addedSince(before), QStringList());
    EXPECT_EQ(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

void aWorkbookChosenByMistake(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("備考.xlsx"),
                     QByteArray("PK\x03\x04\x14\0\x06\0", 8) + QByteArray(4000, '\x9c'));
    s.remarks = {QString()};
    s.expectedBoxes = {failedTable(s.table)};
}

void aTableLargerThanAnyTableOfRemarks(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("huge.csv"), "a.png,x\n" + QByteArray(17 * 1024 * 1024, 'y'));
    s.remarks = {QString()};
    s.expectedBoxes = {failedTable(s.table)};
}

void aFolderNamedLikeATable(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    QDir(t.homePath({})).mkdir(QStringLiteral("remarks.csv"));
    s.table = t.homePath(QStringLiteral("remarks.csv"));
    s.remarks = {QString()};
    s.expectedBoxes = {failedTable(s.table)};
}

void bytesOfNoEncoding(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("remarks.csv"), "a.png,\x81\x7f\xa0\xff\xfe\n");
    s.remarks = {QString()};
    s.expectedBoxes = {failedTable(s.table)};
}

// The quote is never closed: its cell takes the rest of the file, rows that follow included.
void aQuoteNeverClosed(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png"), QStringLiteral("b.png")};
    s.table = t.file(QStringLiteral("remarks.csv"), "a.png,\"never closed\nb.png,x\n");
    s.remarks = {QStringLiteral("never closed\nb.png,x\n"), QString()};
}

// Characters that a document cannot hold stay in the list; the page leaves them out.
void controlCharactersInARemark(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("remarks.csv"), "a.png,bell\x07 \xef\xbf\xbe end\n");
    s.remarks = {QStringLiteral("bell\x07 \uFFFE end")};
}

void aHundredThousandRowsNamingNothing(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    QByteArray rows = "a.png,found\n";
    for (int i = 0; i < 100000; ++i)
        rows += "n" + QByteArray::number(i) + ".jpg,x\n";
    s.table = t.file(QStringLiteral("remarks.csv"), rows);
    s.remarks = {QStringLiteral("found")};
    s.expectedBoxes = {QStringLiteral("表の100000行は、リストのどの画像にも当たりませんでした:\n\n"
                                      "n0.jpg\nn1.jpg\nn2.jpg\nn3.jpg\nn4.jpg\nほか99995行")};
}

QString badHeader(const QString& table, int column, const QString& name, const QString& problem)
{
    return QStringLiteral("ファイル「%1」の%2列目の見出し「%3」は項目名にできません。\n%4")
        .arg(QDir::toNativeSeparators(table))
        .arg(column)
        .arg(name, problem);
}

// A header cell of a megabyte: named cut in the box.
void aHugeHeaderName(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("fields.csv"),
                     "file," + QByteArray(1024 * 1024, 'h') + "\na.png,x\n");
    s.remarks = {QString()};
    s.expectedBoxes = {badHeader(s.table, 2, QString(30, u'h') + QStringLiteral("…"),
                                 QStringLiteral("項目名は20文字までです。"))};
}

void aHeaderOfTenThousandFields(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    QByteArray header = "file";
    for (int i = 0; i < 10000; ++i)
        header += ",f" + QByteArray::number(i);
    s.table = t.file(QStringLiteral("fields.csv"), header + "\na.png,x\n");
    s.remarks = {QString()};
    s.expectedBoxes = {QStringLiteral("ファイル「%1」の見出しは項目が多すぎます（100個まで）。")
                           .arg(QDir::toNativeSeparators(s.table))};
}

void aFieldNamedInTwoColumns(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("fields.csv"),
                     QStringLiteral("ファイル名,工種,備考,工種\r\na.png,x,y,z\r\n").toUtf8());
    s.remarks = {QString()};
    s.expectedBoxes = {badHeader(s.table, 4, QStringLiteral("工種"),
                                 QStringLiteral("「工種」はすでにあります。"))};
}

// Rows shorter than the header leave their last fields empty; longer ones lose their last cells.
void raggedRowsUnderAHeader(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")};
    s.table = t.file(QStringLiteral("fields.csv"),
                     QStringLiteral("ファイル名,工種,備考,測点\r\n"
                                    "a.png\r\nb.png,1,2,3,4,5,6\r\nc.png,only\r\n")
                         .toUtf8());
    s.remarks = {QString(), QStringLiteral("2"), QString()};
    s.fields = {{}, {{"工種", "1"}, {"測点", "3"}}, {{"工種", "only"}}};
}

// A Shift_JIS header whose rows break off in a byte that no character begins with.
void aShiftJisTableBrokenAfterItsHeader(HostileRemarks& t, RemarkScene& s)
{
    s.photos = {QStringLiteral("a.png")};
    s.table = t.file(QStringLiteral("fields.csv"),
                     "\x83t\x83@\x83" "C\x83\x8b\x96\xbc,\x8dH\x8e\xed\r\na.png,\x81\x7f\xa0\r\n");
    s.remarks = {QString()};
    s.expectedBoxes = {failedTable(s.table)};
}

// Damaged metadata and a file that is no picture hold no description, and tell nobody.
void damagedPhotosAskedForTheirDescriptions(HostileRemarks& t, RemarkScene& s)
{
    QByteArray loopingIfd("MM\0\x2a\0\0\0\x08\0\x01\x01\x0e\0\x02\0\0\xff\xff\0\0\0\x08", 22);
    t.file(QStringLiteral("looping.jpg"), hostile::jpegWithExif(loopingIfd));
    t.file(QStringLiteral("text.jpg"), "no picture at all");
    t.file(QStringLiteral("empty.jpg"), {});
    s.photos = {QStringLiteral("looping.jpg"), QStringLiteral("text.jpg"),
                QStringLiteral("empty.jpg")};
    s.remarks = {QString(), QString(), QString()};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRemarks,
    testing::Values(
        RemarkCase{"aWorkbookChosenByMistake", aWorkbookChosenByMistake},
        RemarkCase{"aTableLargerThanAnyTableOfRemarks", aTableLargerThanAnyTableOfRemarks},
        RemarkCase{"aFolderNamedLikeATable", aFolderNamedLikeATable},
        RemarkCase{"bytesOfNoEncoding", bytesOfNoEncoding},
        RemarkCase{"aQuoteNeverClosed", aQuoteNeverClosed},
        RemarkCase{"controlCharactersInARemark", controlCharactersInARemark},
        RemarkCase{"aHundredThousandRowsNamingNothing", aHundredThousandRowsNamingNothing},
        RemarkCase{"damagedPhotosAskedForTheirDescriptions",
                   damagedPhotosAskedForTheirDescriptions},
        RemarkCase{"aHugeHeaderName", aHugeHeaderName},
        RemarkCase{"aHeaderOfTenThousandFields", aHeaderOfTenThousandFields},
        RemarkCase{"aFieldNamedInTwoColumns", aFieldNamedInTwoColumns},
        RemarkCase{"raggedRowsUnderAHeader", raggedRowsUnderAHeader},
        RemarkCase{"aShiftJisTableBrokenAfterItsHeader", aShiftJisTableBrokenAfterItsHeader}),
    [](const testing::TestParamInfo<RemarkCase>& info) { return std::string(info.param.name); });

} // namespace
