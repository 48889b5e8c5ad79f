// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/blackboard.h"

#include "logcapture.h"
#include "photofixtures.h"
#include "qtprinters.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how the texts of a construction photo's blackboard are read from its XMP packet into
// named fields. Packets are put together from small XML builders, written into a JPEG, read back
// by path or from bytes, and compared with the expected pairs of field and text. The log is
// watched alongside: sound photos and photos without a blackboard must stay silent, while a
// damaged packet gives one warning. Values come in a fixed order of fields, not in the order of
// the packet.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct BlackboardCase {
    const char* name;
    QByteArray packet; // the photo's XMP packet, written as it is
    // Only fields that hold a text appear here; an empty property means that its pair is absent,
    // not that its text is empty.
    BlackboardValues values;
};

// GoogleTest finds this by the argument's type and prints the name in place of the packet and all
// its values. It has to stay in the namespace of the struct to be found.
void PrintTo(const BlackboardCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes ready-made XML, so the caller may pass several properties joined together, none at all, or
// broken markup that no XML writer would produce.
QByteArray board(const QByteArray& properties)
{
    return photofixtures::blackboardPacket(properties);
}

// The measurement items as a writer nests them: a structure holding a sequence of structures.
QByteArray measurements(const QByteArray& items)
{
    // In the table, five items give four lines: 幅 with 1200, 1205 and mm becomes "幅 設計値 1200 実測値
    // 1205 mm", and the next ones leave out the label of whatever value they lack. The item with a
    // blank name and only a mark gives no line at all, not an empty one.
    return "<photo:Measurements "
           "rdf:parseType=\"Resource\"><measurement:MeasurementItems><rdf:Seq>" +
           items + "</rdf:Seq></measurement:MeasurementItems></photo:Measurements>";
}

// The resource form lets an entry hold its properties directly. The anyPrefix case writes the
// longer form with an inner rdf:Description, and both must read the same. An item's UnitName goes
// before its Unit, so cm and m together give cm, and its Mark never reaches the text.
QByteArray item(const QByteArray& parts)
{
    return "<rdf:li rdf:parseType=\"Resource\">" + parts + "</rdf:li>";
}

class ReadingBlackboards : public testing::TestWithParam<BlackboardCase> {
protected:
    // Each test gets a new fixture and so a folder of its own, removed with it; the fixed name
    // photo.jpg cannot clash between cases.
    QTemporaryDir dir_;
};

TEST_P(ReadingBlackboards, fillTheFieldsOfTheItemsThatHoldAText)
{
    const QString path = dir_.filePath(QStringLiteral("photo.jpg"));
    photofixtures::writeJpegWithXmp(path, GetParam().packet);
    // Set up after the photo is written, just before the read whose silence is checked.
    const LogCapture log;
    EXPECT_EQ(blackboardValues(path), GetParam().values);
    // The table also holds empty properties and foreign namespaces, so these too must pass without
    // a warning.
    EXPECT_EQ(log.warnings(), QStringList());
}

// Contructor, the spelling that writers use, wins over Constructor wherever either stands, but a
// blank one gives way to the other. Texts are trimmed, the wide space U+3000 included, and inner
// line breaks of any kind become \n. Entries of ClassificationRemarks are trimmed and joined by
// one space, blank ones dropped. Of a title in several languages, the x-default one is taken even
// when it comes second. Properties are matched by namespace and not by prefix, so pi: works as
// well as photo:, and photo: bound to another address fills nothing.
INSTANTIATE_TEST_SUITE_P(
    Items, ReadingBlackboards,
    testing::Values(
        BlackboardCase{"constructionName",
                       board("<photo:ConstructionName>県道12号線改良工事</photo:ConstructionName>"),
                       {{text("工事名"), text("県道12号線改良工事")}}},
        BlackboardCase{"contructorAsTheWritersSpellIt",
                       board("<photo:Contructor>山田建設株式会社</photo:Contructor>"),
                       {{text("受注者名"), text("山田建設株式会社")}}},
        BlackboardCase{"constructor",
                       board("<photo:Constructor>川村組</photo:Constructor>"),
                       {{text("受注者名"), text("川村組")}}},
        BlackboardCase{"contructorBeforeConstructor",
                       board("<photo:Constructor>川村組</photo:Constructor>"
                             "<photo:Contructor>山田建設</photo:Contructor>"),
                       {{text("受注者名"), text("山田建設")}}},
        BlackboardCase{"constructorWhereContructorIsEmpty",
                       board("<photo:Contructor> </photo:Contructor>"
                             "<photo:Constructor>川村組</photo:Constructor>"),
                       {{text("受注者名"), text("川村組")}}},
        BlackboardCase{"largeClassification",
                       board("<photo:LargeClassification>工事</photo:LargeClassification>"),
                       {{text("写真-大分類"), text("工事")}}},
        BlackboardCase{"photoClassification",
                       board("<photo:PhotoClassification>施工状況写真</photo:PhotoClassification>"),
                       {{text("写真区分"), text("施工状況写真")}}},
        BlackboardCase{"constructionType",
                       board("<photo:ConstructionType>擁壁工</photo:ConstructionType>"),
                       {{text("工種"), text("擁壁工")}}},
        BlackboardCase{
            "middleClassification",
            board("<photo:MiddleClassification>場所打擁壁工</photo:MiddleClassification>"),
            {{text("種別"), text("場所打擁壁工")}}},
        BlackboardCase{"smallClassification",
                       board("<photo:SmallClassification>型枠</photo:SmallClassification>"),
                       {{text("細別"), text("型枠")}}},
        BlackboardCase{"title",
                       board("<photo:Title>基礎配筋検査</photo:Title>"),
                       {{text("写真タイトル"), text("基礎配筋検査")}}},
        BlackboardCase{"shootingSpot",
                       board("<photo:ShootingSpot>No.12+5.0</photo:ShootingSpot>"),
                       {{text("撮影箇所"), text("No.12+5.0")}}},
        BlackboardCase{"contractorRemarks",
                       board("<photo:ContractorRemarks>監督員立会</photo:ContractorRemarks>"),
                       {{text("請負者説明文"), text("監督員立会")}}},
        BlackboardCase{"remarks",
                       board("<photo:Remarks>北側</photo:Remarks>"),
                       {{text("備考"), text("北側")}}},
        BlackboardCase{"classificationRemarksJoinedBySpaces",
                       board("<photo:ClassificationRemarks><rdf:Seq><rdf:li>出来形</rdf:li>"
                             "<rdf:li> </rdf:li><rdf:li> 幅 </rdf:li><rdf:li>W=1.2m</rdf:li>"
                             "</rdf:Seq></photo:ClassificationRemarks>"),
                       {{text("工種区分予備"), text("出来形 幅 W=1.2m")}}},
        BlackboardCase{
            "measurementsOneLineEachWhatTheyLackLeftOut",
            board(measurements(
                item("<item:Name>幅</item:Name><item:Mark>W</item:Mark>"
                     "<item:DesignedValue>1200</item:DesignedValue>"
                     "<item:MeasuredValue>1205</item:MeasuredValue><item:UnitName>mm</"
                     "item:UnitName>") +
                item("<item:Name>高さ</item:Name><item:MeasuredValue>3.02</item:MeasuredValue>"
                     "<item:Unit>m</item:Unit>") +
                item("<item:DesignedValue>50</item:DesignedValue><item:UnitName>cm</item:UnitName>"
                     "<item:Unit>m</item:Unit>") +
                item("<item:Name> </item:Name><item:Mark>X</item:Mark>") +
                item("<item:Name>厚さ</item:Name><item:DesignedValue></item:DesignedValue>"))),
            {{text("施工管理値"), text("幅 設計値 1200 実測値 1205 mm\n高さ 実測値 3.02 m\n"
                                       "設計値 50 cm\n厚さ")}}},
        BlackboardCase{"itemsInTheirNumbersOrder",
                       board(measurements([] {
                           // The function is called on the spot, so the case holds the finished
                           // bytes.
                           QByteArray items;
                           // Eleven items are needed to pass into two digits: sorted as text, the
                           // numbers would run 1, 10, 11, 2, while the expected lines count up
                           // from 1 to 11.
                           for (int i = 1; i <= 11; ++i)
                               items +=
                                   item("<item:Name>" + QByteArray::number(i) + "</item:Name>");
                           return items;
                       }())),
                       {{text("施工管理値"), text("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11")}}},
        BlackboardCase{"emptyPropertiesFillNothing",
                       board("<photo:ConstructionName></photo:ConstructionName>"
                             "<photo:ConstructionType> \r\n\t\u3000</photo:ConstructionType>"
                             "<photo:ClassificationRemarks><rdf:Seq><rdf:li/>"
                             "</rdf:Seq></photo:ClassificationRemarks>"
                             "<photo:Title><rdf:Alt/></photo:Title>" +
                             measurements(item("<item:Unit> </item:Unit>"))),
                       {}},
        BlackboardCase{"textsTrimmedTheirLineBreaksKept",
                       board("<photo:ContractorRemarks>\n  一行目\r\n二行目\r三行目  "
                             "</photo:ContractorRemarks>"),
                       {{text("請負者説明文"), text("一行目\n二行目\n三行目")}}},
        BlackboardCase{"propertiesWrittenAsAttributes",
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" "
                       "xmlns:photo=\"http://dcpadv.org/schema/3.0/photoinfo\" "
                       "photo:ConstructionType=\"舗装工\" photo:ShootingSpot=\"No.3\"/>"
                       "</rdf:RDF></x:xmpmeta>",
                       {{text("工種"), text("舗装工")}, {text("撮影箇所"), text("No.3")}}},
        BlackboardCase{
            "anyPrefix",
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
            "<rdf:Description rdf:about=\"\" xmlns:pi=\"http://dcpadv.org/schema/3.0/photoinfo\" "
            "xmlns:m=\"http://dcpadv.org/schema/3.0/measurement\" "
            "xmlns:mi=\"http://dcpadv.org/schema/3.0/measurementitem\">"
            "<pi:ConstructionType>橋梁工</pi:ConstructionType>"
            "<pi:Measurements><rdf:Description><m:MeasurementItems><rdf:Seq><rdf:li>"
            "<rdf:Description><mi:Name>径間</mi:Name><mi:MeasuredValue>30.1</mi:MeasuredValue>"
            "</rdf:Description></rdf:li></rdf:Seq></m:MeasurementItems></rdf:Description>"
            "</pi:Measurements></rdf:Description></rdf:RDF></x:xmpmeta>",
            {{text("工種"), text("橋梁工")}, {text("施工管理値"), text("径間 実測値 30.1")}}},
        BlackboardCase{"theSameNamesInOtherNamespacesFillNothing",
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" xmlns:photo=\"http://example.com/photo/\" "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                       "<photo:ConstructionType>偽物</photo:ConstructionType>"
                       "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">題</rdf:li></rdf:Alt>"
                       "</dc:title></rdf:Description></rdf:RDF></x:xmpmeta>",
                       {}},
        BlackboardCase{"allOfThemInTheFieldsOrder",
                       board(measurements(item("<item:Name>幅</item:Name>")) +
                             "<photo:ClassificationRemarks><rdf:Seq><rdf:li>予備</rdf:li></rdf:Seq>"
                             "</photo:ClassificationRemarks>"
                             "<photo:Remarks>備考</photo:Remarks>"
                             "<photo:ContractorRemarks>説明</photo:ContractorRemarks>"
                             "<photo:ShootingSpot>箇所</photo:ShootingSpot>"
                             "<photo:Title><rdf:Alt><rdf:li xml:lang=\"ja\">題</rdf:li>"
                             "<rdf:li xml:lang=\"x-default\">表題</rdf:li></rdf:Alt></photo:Title>"
                             "<photo:SmallClassification>細</photo:SmallClassification>"
                             "<photo:MiddleClassification>種</photo:MiddleClassification>"
                             "<photo:ConstructionType>工</photo:ConstructionType>"
                             "<photo:PhotoClassification>区分</photo:PhotoClassification>"
                             "<photo:LargeClassification>大</photo:LargeClassification>"
                             "<photo:Contructor>受注者</photo:Contructor>"
                             "<photo:ConstructionName>工事</photo:ConstructionName>"),
                       {{text("工事名"), text("工事")},
                        {text("受注者名"), text("受注者")},
                        {text("写真-大分類"), text("大")},
                        {text("写真区分"), text("区分")},
                        {text("工種"), text("工")},
                        {text("種別"), text("種")},
                        {text("細別"), text("細")},
                        {text("写真タイトル"), text("表題")},
                        {text("撮影箇所"), text("箇所")},
                        {text("請負者説明文"), text("説明")},
                        {text("備考"), text("備考")},
                        {text("工種区分予備"), text("予備")},
                        {text("施工管理値"), text("幅")}}}),
    [](const testing::TestParamInfo<BlackboardCase>& info) {
        // GoogleTest puts this name into the test's own, so it must be unique in the table and
        // hold letters, digits and underscores only.
        return std::string(info.param.name);
    });

TEST(Blackboard, fieldsAreListedInTheOrderTheyAreRead)
{
    // The last case of the table above lists its properties in exactly the reverse of this order
    // and still expects its values in this one, so the two lists have to be changed together.
    EXPECT_EQ(blackboardFields(),
              QStringList({text("工事名"), text("受注者名"), text("写真-大分類"), text("写真区分"),
                           text("工種"), text("種別"), text("細別"), text("写真タイトル"),
                           text("撮影箇所"), text("請負者説明文"), text("備考"),
                           text("工種区分予備"), text("施工管理値")}));
}

// A photo of more than the first bytes that are read alone gives what a small one gives.
TEST(Blackboard, isReadFromALargePhoto)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.jpg"));
    photofixtures::writeJpegWithXmp(
        small, board("<photo:ConstructionType>擁壁工</photo:ConstructionType>"));
    // Random pixels barely compress, which is what makes the JPEG large enough; a plain picture of
    // this size would stay far too small.
    QImage noise(400, 400, QImage::Format_RGB32);
    // A fixed seed gives the same picture on each run, so the size checked below does not vary.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    QByteArray large;
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.readAll();
        // The small photo's segments up to its picture, then a picture of noise.
        QByteArray picture;
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(noise.save(&buffer, "JPEG", 100));
        // The search for the picture data starts behind the packet's end, so equal bytes earlier
        // in the file cannot be mistaken for it.
        const qsizetype xmpEnd = head.indexOf("</x:xmpmeta>");
        // A missing packet would give -1, and the search below would then no longer start behind
        // the packet.
        ASSERT_GT(xmpEnd, 0);
        // FF DB opens a quantization table, the point where the small photo's own picture data
        // begins; what comes before it is kept, with the opening marker and the packet. The noise
        // picture loses its first two bytes, its own opening marker, because a JPEG may have just
        // one at its start.
        large = head.left(head.indexOf("\xFF\xDB", xmpEnd)) + picture.mid(2);
    }
    // Guards the purpose of the test: a photo that fitted into the first bytes read would pass
    // without touching the case meant here.
    ASSERT_GT(large.size(), 200 * 1024);
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(large);
    // Closing writes out what is still buffered; the reader opens the path by itself and might
    // otherwise see a shorter file.
    file.close();
    EXPECT_EQ(blackboardValues(path), BlackboardValues({{text("工種"), text("擁壁工")}}));
    // Reading by path and reading from bytes in memory must agree, also for a file this large.
    EXPECT_EQ(blackboardValuesFromBytes(large), blackboardValues(path));
}

// Photos without a blackboard give nothing and tell nobody.
TEST(Blackboard, isNoneWithoutXmpOrWithoutTheNamespace)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
    // This photo does carry metadata, but Exif only, so the presence of metadata alone must not be
    // taken for a blackboard.
    photofixtures::writeJpegWithExif(plain, {{"Exif.Image.ImageDescription", "Ascii", "x"}});
    const QString png = dir.filePath(QStringLiteral("plain.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(png));
    const QString otherXmp = dir.filePath(QStringLiteral("other.jpg"));
    // Here a packet is present and well formed but has no properties in it, which is a normal
    // photo and not a damaged one.
    photofixtures::writeJpegWithXmp(otherXmp, board({}));
    const LogCapture log;
    for (const QString& path : {plain, png, otherXmp})
        EXPECT_EQ(blackboardValues(path), BlackboardValues()) << path.toStdString();
    // Photos without a blackboard are ordinary input, so a warning for each of them would bury the
    // ones about damaged packets.
    EXPECT_EQ(log.warnings(), QStringList());
}

struct DamagedCase {
    const char* name;
    // Kept as raw bytes, since some packets are not valid UTF-8 and would be altered by passing
    // through a QString.
    QByteArray packet;
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedBlackboards : public testing::TestWithParam<DamagedCase> {};

// Damaged XMP gives nothing, and one line in the log that names the photo.
TEST_P(DamagedBlackboards, giveNothingAndOneLogLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.jpg"));
    photofixtures::writeJpegWithXmp(path, GetParam().packet);
    const LogCapture log;
    // A packet damaged after a readable property must not give a part of its values; the result is
    // wholly empty.
    EXPECT_EQ(blackboardValues(path), BlackboardValues());
    const QStringList warnings = log.warnings();
    // Exactly one line is asked for, so that one photo is not reported several times; the
    // assertion also keeps first() from being called on an empty list.
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    // The full path is looked for, not just the file name.
    EXPECT_TRUE(warnings.first().contains(path)) << warnings.first().toStdString();
}

// Each packet breaks at a different level: bytes that end too early, bytes that are no XML, an end
// tag that does not match its start, a prefix bound to no namespace, and bytes such as FF that
// never occur in UTF-8. A prefix bound to a foreign namespace is not damage; the table of readable
// packets expects that case to stay silent.
INSTANTIATE_TEST_SUITE_P(
    Packets, DamagedBlackboards,
    testing::Values(
        DamagedCase{"cutShort",
                    board("<photo:ConstructionType>擁壁工</photo:ConstructionType>").left(260)},
        DamagedCase{"noXml", "\x01\x02 not a packet <<<"},
        DamagedCase{"unclosedElement",
                    board("<photo:ConstructionType>擁壁工</photo:ConstructionName>")},
        DamagedCase{"undeclaredPrefix",
                    board("<other:ConstructionType>擁壁工</other:ConstructionType>")},
        DamagedCase{"badUtf8",
                    board("<photo:ConstructionType>\xff\xfe\x80</photo:ConstructionType>")}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(Blackboard, isNoneForAPhotoThatCannotBeRead)
{
    QTemporaryDir dir;
    EXPECT_EQ(blackboardValues(dir.filePath(QStringLiteral("missing.jpg"))), BlackboardValues());
    // The path exists but is a folder, so a test for existence alone would not be enough to avoid
    // reading it.
    EXPECT_EQ(blackboardValues(dir.path()), BlackboardValues());
    // Empty input must end in the same empty result as an unreadable file, with no exception
    // reaching the caller.
    EXPECT_EQ(blackboardValuesFromBytes({}), BlackboardValues());
}

} // namespace
