// SPDX-License-Identifier: GPL-3.0-or-later
// mosaro-cli's --fields-from-photos: the electronic blackboard stored in each photo fills the
// ledger's fields, found in the document; what the table of --remarks gives wins.

#include "clifixture.h"
#include "photofixtures.h"
#include "qtprinters.h"
#include "savedpackage.h"

namespace {

// Runs the command line on photos that carry blackboard data in their XMP packets and reads the
// remarks back from the XML of the ledger it writes. makePhoto puts a packet into a JPEG in the
// home folder, and ledgerValues collects one value for each labelled row, so a test can compare a
// whole document with a list in photo order. The same photos are run with and without the option,
// which shows what the option alone adds.
class CliBlackboard : public CliTest {
protected:
    QString makePhoto(const QString& name, const QByteArray& packet) const
    {
        const QString path = homePath(name);
        photofixtures::writeJpegWithXmp(path, packet);
        return path;
    }

    // The value of the field labelled `label` beside each picture of a ledger, in list order,
    // its line breaks as "\n".
    static QStringList ledgerValues(const QString& document, const QString& label)
    {
        const PartXml body =
            SavedPackage(std::filesystem::path(document.toStdU16String())).xml("word/document.xml");
        // Matches a row when some text node in its first cell equals the label exactly. The label
        // sits between single quotes in the XPath, so it must not contain one itself.
        const std::string row = "//w:tr[w:tc[1]//w:t = '" + label.toStdString() + "']";
        QStringList values;
        const int rows = int(body.number("count(" + row + ")"));
        for (int at = 1; at <= rows; ++at) {
            // The parentheses make the index count over all matching rows of the document; without
            // them it would count within each parent table. XPath positions start at 1, hence the
            // loop's bounds.
            const std::string value = "(" + row + ")[" + std::to_string(at) + "]/w:tc[2]";
            QString text;
            // The union yields text and breaks in document order, and a break has no text, so an
            // empty string marks it.
            for (const std::string& node : body.texts(value + "//w:t | " + value + "//w:br"))
                text += node.empty() ? QStringLiteral("\n") : QString::fromStdString(node);
            // A cell without text still adds an empty value, which keeps the list aligned with the
            // pictures.
            values.append(text);
        }
        return values;
    }
};

TEST_F(CliBlackboard, fillsTheRemarksOfPhotosWithoutOneAndLetsTheTableWin)
{
    // One photo for each situation: a remark of its own, a remark that the table also gives, no
    // packet, and a packet cut short so that its XML is malformed. The last must leave its remark
    // empty without failing the run or printing a message.
    const QStringList photos = {
        makePhoto(QStringLiteral("a.jpg"),
                  photofixtures::blackboardPacket(
                      "<photo:ConstructionType>擁壁工</photo:ConstructionType>"
                      "<photo:Remarks>北側 打設前</photo:Remarks>")),
        makePhoto(QStringLiteral("b.jpg"),
                  photofixtures::blackboardPacket("<photo:Remarks>南側</photo:Remarks>")),
        homePath(QStringLiteral("c.jpg")),
        makePhoto(QStringLiteral("d.jpg"),
                  photofixtures::blackboardPacket("<photo:Remarks>cut").left(200)),
    };
    // Only the path of c.jpg was put in the list above, so the file has to be written before the
    // first run.
    photofixtures::writeJpegWithExif(photos[2], {});
    makeFile(QStringLiteral("table.csv"), "b.jpg,表の備考\r\n");
    const QStringList ledger = {QStringLiteral("--layout"), QStringLiteral("ledger"),
                                QStringLiteral("--remarks"), QStringLiteral("table.csv")};
    const struct {
        const char* name;
        QStringList options;
        QStringList remarks;
    } cases[] = {
        {"from-photos",
         {QStringLiteral("--fields-from-photos")},
         {QStringLiteral("北側 打設前"), QStringLiteral("表の備考"), QString(), QString()}},
        {"table-only", {}, {QString(), QStringLiteral("表の備考"), QString(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is also the document name, so the second run does not clash with the
        // document of the first.
        const QString name = QString::fromUtf8(c.name);
        const CliResult result =
            run(ledger + c.options + QStringList{QStringLiteral("--name"), name} + photos);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err, QString());
        EXPECT_EQ(ledgerValues(outPath(name + QStringLiteral(".docx")), QStringLiteral("備考")),
                  c.remarks);
    }
}

} // namespace
