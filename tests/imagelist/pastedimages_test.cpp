// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/pastedimages.h"

#include "permissions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how pasted pictures get numbered file names in a folder, and which of those files are
// deleted again. The tests watch the number counter and the folder listing side by side, since a
// number can be used up without a file appearing. Files planted by the test itself stand for ones
// that must be neither overwritten nor deleted.
class PastedImageFiles : public testing::Test {
protected:
    static QImage picture(QColor color)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    QString named(int number) const
    {
        return dir_.filePath(QStringLiteral("Image-%1.png").arg(number));
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
    void writeOwnFile(int number) const
    {
        QFile own(named(number));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the user's own");
    }

    QTemporaryDir dir_;
    // Declared after dir_, so the folder is built first and removed last.
    PastedImages pasted{[this] { return dir_.path(); }};
};

TEST_F(PastedImageFiles, areNumberedFromOneAndCopiedFileNamesUseUpANumber)
{
    EXPECT_EQ(pasted.lastNumber(), 0);
    EXPECT_EQ(pasted.add(picture(Qt::red)), named(1));
    pasted.skipNumber();
    EXPECT_EQ(pasted.add(picture(Qt::green)), named(3));
    EXPECT_EQ(pasted.lastNumber(), 3);
    EXPECT_EQ(QImage(named(3)).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(files(), QStringList({QStringLiteral("Image-1.png"), QStringLiteral("Image-3.png")}));
}

TEST_F(PastedImageFiles, skipTheNumbersOfFilesThisRunDidNotWriteAndDeleteOnlyTheirOwn)
{
    writeOwnFile(1);
    writeOwnFile(3);
    // 1 and 3 are occupied, so the first picture gets 2, the second passes over 3 to 4, and the
    // third gets 5.
    for (const int expected : {2, 4, 5})
        EXPECT_EQ(pasted.add(picture(Qt::blue)), named(expected));

    pasted.deleteWritten();
    EXPECT_EQ(files(), QStringList({QStringLiteral("Image-1.png"), QStringLiteral("Image-3.png")}));
    QFile own(named(1));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the user's own"));
    // The counter restarts at -1, not 0, so the next picture is number 0.
    EXPECT_EQ(pasted.lastNumber(), -1);
    EXPECT_EQ(pasted.add(picture(Qt::blue)), named(0)) << "numbered from 0 after the deletion";
}

TEST_F(PastedImageFiles, anEmptyImageUsesUpItsNumberAndWritesNothing)
{
    // The failed attempt still takes number 1, which is why the next picture is number 2.
    EXPECT_THROW(pasted.add(QImage()), std::runtime_error);
    EXPECT_EQ(pasted.lastNumber(), 1);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(pasted.add(picture(Qt::red)), named(2));
}

TEST_F(PastedImageFiles, aFolderThatTakesNoFileFailsThePasteAndLeavesNothing)
{
    const WithoutPermissionOverride asUser;
    if (!asUser.permissionsApply())
        GTEST_SKIP() << "file permissions cannot be made to apply to this thread";
    // Without the write bit no entry can be created, while read and execute still let the folder
    // be entered.
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(pasted.add(picture(Qt::red)), std::runtime_error);
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
