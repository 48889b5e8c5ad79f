// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/listfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks that list files are read and written byte for byte as intended, using a temporary folder
// that exists for one test only. One helper plants exact bytes for the reader and another fetches
// what the writer left, so neither direction is judged by the other except in the closing round
// trip. Reading runs as a table of cases through one parameterised test; failures and writing have
// tests of their own.
class ListFile : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString withBytes(const QString& name, const QByteArray& bytes) const
    {
        // Opened without text mode, so the line ends under test reach the disk unchanged. The file
        // closes when this object goes out of scope, before the caller hands the name to the
        // reader.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QByteArray bytesOf(const QString& filePath) const
    {
        QFile file(filePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

private:
    QTemporaryDir dir_;
};

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

class ReadingListFiles : public ListFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingListFiles, splitsAtEveryLineEndAndDropsTrailingWhitespaceOnly)
{
    EXPECT_EQ(readListFile(withBytes("list.txt", GetParam().bytes)), GetParam().lines);
}

// A line end closes a line and does not open another: "\n\r\n\r" is LF, CRLF and CR, which makes
// three empty lines and not four.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingListFiles,
    testing::Values(
        ReadCase{"empty", "", {}},
        ReadCase{"lastLineWithoutEnd", "a.jpg\r\nb.jpg", {"a.jpg", "b.jpg"}},
        ReadCase{"mixedLineEnds",
                 "a.jpg\rb.jpg\r\nc.jpg\nd.jpg\n",
                 {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        ReadCase{"blankLinesKept", "\n\r\n\r", {"", "", ""}},
        ReadCase{"crBeforeCrLf", "a.jpg\r\r\n", {"a.jpg", ""}},
        ReadCase{"lfBeforeCr", "a.jpg\n\rb.jpg", {"a.jpg", "", "b.jpg"}},
        ReadCase{"trailingSpaceAndTab", "  a.jpg \t\r\n\tb.jpg\t", {"  a.jpg", "\tb.jpg"}},
        ReadCase{"unicodeWhitespaceAtEnd", "写真.jpg\u3000\u00a0\f", {QStringLiteral("写真.jpg")}},
        ReadCase{"zeroWidthSpaceIsNoWhitespace", "a.jpg\u200b", {QStringLiteral("a.jpg\u200b")}},
        ReadCase{"whitespaceOnlyLine", " \t \n", {""}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ListFile, readingFailsForMissingFolderAndUndecodableFiles)
{
    EXPECT_THROW(readListFile(path("missing.txt")), std::runtime_error);
    EXPECT_THROW(readListFile(path(".")), std::runtime_error);
    // The length is given because the last byte is zero: 6 bytes of text and 4 of binary make 10.
    EXPECT_THROW(readListFile(withBytes("binary.txt", QByteArray("a.jpg\n\xff\xfe\x80\x00", 10))),
                 std::runtime_error);
}

TEST_F(ListFile, writesEachPathWithCrLfInTheCodePageReplacingTheFile)
{
    // The old 28 bytes are longer than the 25 written next, so a write that did not truncate would
    // leave a visible tail.
    const QString file = withBytes("saved.txt", "old content that is longer\r\n");
    writeListFile(file, {"C:\\写真\\a.jpg", " b.png"});
    EXPECT_EQ(bytesOf(file), QStringLiteral("C:\\写真\\a.jpg\r\n b.png\r\n").toUtf8());

    writeListFile(file, {});
    EXPECT_EQ(bytesOf(file), QByteArray());
}

TEST_F(ListFile, aPathThatDoesNotEncodeFailsAndLeavesTheOldFileAsItWas)
{
    // Half of a surrogate pair has no encoded form.
    const QString lone = QString(QChar(0xd800)) + QStringLiteral(".jpg");
    const QString file = path("saved.txt");
    writeListFile(file, {"old.jpg"});
    EXPECT_THROW(writeListFile(file, {"a.jpg", lone, "c.jpg"}), std::runtime_error);
    EXPECT_EQ(bytesOf(file), QByteArray("old.jpg\r\n"));
    // Hidden files are counted too, so a temporary file left by the failed write would show.
    EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ListFile, writingFailsWhenTheFileCannotBeCreated)
{
    EXPECT_THROW(writeListFile(path("no/such/folder.txt"), {"a.jpg"}), std::runtime_error);
    EXPECT_THROW(writeListFile(QString(), {"a.jpg"}), std::runtime_error);
}

TEST_F(ListFile, whatIsWrittenReadsBackTheSame)
{
    const QStringList paths = {"C:\\写真\\旅行 1.JPG", "  leading.png", "relative/b.gif", "ｶﾅ.bmp"};
    writeListFile(path("round.txt"), paths);
    EXPECT_EQ(readListFile(path("round.txt")), paths);
}

} // namespace
