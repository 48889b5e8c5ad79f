// SPDX-License-Identifier: GPL-3.0-or-later
// The user's turns as the generation applies them: on top of each photo's own orientation, before
// the turn that fits a picture to its cell, in the Word document and its PDF alike, and never
// written back to the photo.

#include "imagefixtures.h"
#include "savedpackage.h"
#include "scripteddialogs.h"

#include "generation/generation.h"
#include "generation/preparationpipeline.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace imagefixtures;

constexpr int RIGHT = 1; // 右に90°回転
constexpr int LEFT = -1; // 左に90°回転

const QSize WIDE(160, 120);
const QSize TALL(120, 160);

struct TurnCase {
    std::optional<int> orientation;
    int clockwiseTurns;
    QSize upright;
    Corner corner; // where the red corner of the picture as the camera saw it ends up
};

// Each plain orientation with each of the user's turns; the red corner starts at the top left.
const std::vector<TurnCase> CASES = {
    {std::nullopt, RIGHT, TALL, Corner::TopRight},
    {std::nullopt, LEFT, TALL, Corner::BottomLeft},
    {1, RIGHT, TALL, Corner::TopRight},
    {1, LEFT, TALL, Corner::BottomLeft},
    {3, RIGHT, TALL, Corner::BottomLeft},
    {3, LEFT, TALL, Corner::TopRight},
    {6, RIGHT, WIDE, Corner::BottomRight},
    {6, LEFT, WIDE, Corner::TopLeft},
    {8, RIGHT, WIDE, Corner::TopLeft},
    {8, LEFT, WIDE, Corner::BottomRight},
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage decoded(const std::string& bytes)
{
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    return reader.read();
}

class UserTurns : public testing::Test {
protected:
    UserTurns()
    {
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.outputFolder = temp.sourcePath(QStringLiteral("out"));
        QDir().mkpath(options.outputFolder);
        options.time = TimeSource::Now;
        options.fileName = QStringLiteral("turns");
        options.rows = 2;
        options.columns = 2;
        options.quarterTurns = false;
    }

    ~UserTurns() override
    {
        EXPECT_EQ(temp.leftovers(), QStringList()) << "a temporary file was left behind";
    }

    QString photo(int index, std::optional<int> orientation, QSize size = WIDE)
    {
        const QString path = temp.sourcePath(QStringLiteral("photo%1.jpg").arg(index));
        writeFile(path, encoded(markedPicture(size), "jpeg"));
        if (orientation)
            setOrientation(path, *orientation);
        return path;
    }

    // The pictures of the saved document, in the order they were placed.
    static std::vector<std::string> pictures(const SavedPackage& document, qsizetype count)
    {
        std::vector<std::string> found;
        for (qsizetype i = 1; i <= count; ++i) {
            const std::string name = "word/media/image" + std::to_string(i) + ".jpeg";
            EXPECT_TRUE(document.has(name)) << name;
            if (document.has(name))
                found.push_back(document.entry(name).data);
        }
        return found;
    }

    TempFolder temp; // first: it points TMPDIR away before anything makes a temporary file
    GenerationOptions options;
    ScriptedDialogs dialogs;
};

TEST_F(UserTurns, standEachPictureInTheDocumentAndThePdfOnTopOfItsOrientation)
{
    GenerationRequest request(options, {}, Output::Word | Output::Pdf);
    std::vector<QByteArray> sources;
    for (const TurnCase& c : CASES) {
        request.entries.append(
            {photo(int(request.entries.size()), c.orientation), {}, c.clockwiseTurns, {}});
        sources.push_back(bytesOf(request.entries.constLast().path));
    }

    const GenerationOutcome outcome = runGeneration(request, dialogs);
    ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
    const SavedPackage document(std::filesystem::path(outcome.path.toStdU16String()));
    const std::vector<std::string> placed = pictures(document, request.entries.size());
    ASSERT_EQ(placed.size(), CASES.size());
    const QByteArray pdf = bytesOf(outcome.pdfPath);
    for (std::size_t i = 0; i < CASES.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "photo " << i);
        const QImage picture = decoded(placed[i]);
        EXPECT_EQ(picture.size(), CASES[i].upright);
        EXPECT_STREQ(cornerName(redCorner(picture)), cornerName(CASES[i].corner));
        // The PDF embeds the very copy that the document holds.
        EXPECT_TRUE(pdf.contains(QByteArray::fromStdString(placed[i])));
        EXPECT_EQ(bytesOf(request.entries.at(qsizetype(i)).path), sources[i])
            << "the photo was written";
    }
}

TEST_F(UserTurns, comeBeforeTheTurnThatFitsAPictureToItsCell)
{
    // A portrait page of one row of two gives tall cells: a picture turned wide by the user is
    // turned on to fit.
    options.orientation = PageOrientation::Portrait;
    options.rows = 1;
    options.columns = 2;
    options.quarterTurns = true;
    const GenerationRequest request(options, {{photo(0, std::nullopt, TALL), {}, RIGHT, {}},
                                              {photo(1, std::nullopt, TALL), {}, 0, {}}});

    const GenerationOutcome outcome = runGeneration(request, dialogs);
    ASSERT_EQ(outcome.status, GenerationOutcome::Status::Saved);
    const SavedPackage document(std::filesystem::path(outcome.path.toStdU16String()));
    const std::vector<std::string> placed = pictures(document, 2);
    ASSERT_EQ(placed.size(), 2U);
    EXPECT_EQ(decoded(placed[0]).size(), TALL);
    EXPECT_STREQ(cornerName(redCorner(decoded(placed[0]))), cornerName(Corner::BottomRight));
    EXPECT_EQ(decoded(placed[1]).size(), TALL);
    EXPECT_STREQ(cornerName(redCorner(decoded(placed[1]))), cornerName(Corner::TopLeft));
}

TEST_F(UserTurns, areOnePerListedImageOrNone)
{
    EXPECT_THROW(PreparationPipeline({photo(0, std::nullopt), photo(1, std::nullopt)}, {RIGHT},
                                     {100, 100, false}, 1),
                 std::invalid_argument);
}

} // namespace
