// SPDX-License-Identifier: GPL-3.0-or-later
// The Word document and its PDF made together: one preparation of each photo feeds both, and
// each file is the one its output makes alone.

#include "documentparts.h"
#include "imagefixtures.h"
#include "scripteddialogs.h"

#include "docx/zippackage.h"
#include "generation/generation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using imagefixtures::TempFolder;
using Status = GenerationOutcome::Status;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDF's bytes, but for the time of writing in its information.
QByteArray comparablePdf(const QString& pdf)
{
    static const QRegularExpression creationDate(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(readAll(pdf)).remove(creationDate).toLatin1();
}

// Runs `placed` with the index of each image once the generation has taken it, and `written`
// when the first file is written.
class Watch : public GenerationProgress {
public:
    Watch(std::function<void(qsizetype)> placed, std::function<void()> written)
        : placed_(std::move(placed))
        , written_(std::move(written))
    {
    }

    bool placing(qsizetype index, qsizetype, const QString&) override
    {
        // The image before this one has been taken: prepared and handed to the writers.
        if (index > 0)
            placed_(index - 1);
        return true;
    }

    bool saving() override
    {
        if (written_)
            std::exchange(written_, {})();
        return true;
    }

private:
    std::function<void(qsizetype)> placed_;
    std::function<void()> written_;
};

class BothOutputs : public testing::Test {
protected:
    BothOutputs()
    {
        options.templatePath = QStringLiteral(MOSARO_STAGE_DIR "/template.docx");
        options.pageTitle = QStringLiteral("写真一覧(%N)");
        options.caption = QStringLiteral("(%N) %F");
        options.fileName = QStringLiteral("写真一覧");
        options.rows = 2;
        options.columns = 2;
        for (int i = 0; i < 7; ++i) {
            const QString path = temp.sourcePath(QStringLiteral("photo%1.jpg").arg(i));
            imagefixtures::writeFile(
                path, imagefixtures::encoded(
                          imagefixtures::markedPicture(i % 2 ? QSize(160, 120) : QSize(90, 150)),
                          "jpeg"));
            imagefixtures::setOrientation(path, i % 3 ? 1 : 6);
            paths.append(path);
        }
    }

    ~BothOutputs() override
    {
        EXPECT_EQ(temp.leftovers(), QStringList()) << "a temporary file was left behind";
    }

    // The outcome of `outputs` written into the folder `name`.
    GenerationOutcome generate(Outputs outputs, const QString& name,
                               GenerationProgress* progress = nullptr)
    {
        options.outputFolder = temp.sourcePath(name);
        QDir().mkpath(options.outputFolder);
        return runGeneration(GenerationRequest(options, entriesOf(paths), outputs), dialogs,
                             progress);
    }

    // Puts another picture, of another shape, in place of the photo at `index`.
    void replacePhoto(qsizetype index)
    {
        imagefixtures::writeFile(
            paths.at(index),
            imagefixtures::encoded(imagefixtures::noise({200, 40}, unsigned(index) + 1), "jpeg"));
    }

    TempFolder temp; // first: it points TMPDIR away before anything makes a temporary file
    GenerationOptions options;
    QStringList paths;
    ScriptedDialogs dialogs;
};

TEST_F(BothOutputs, prepareEachPhotoOnceAndGiveTheFilesEachOutputGivesAlone)
{
    const GenerationOutcome word = generate(Output::Word, QStringLiteral("word"));
    const GenerationOutcome pdf = generate(Output::Pdf, QStringLiteral("pdf"));
    ASSERT_EQ(word.status, Status::Saved);
    ASSERT_EQ(pdf.status, Status::Saved);

    // Every photo is changed as soon as it has been prepared, the last once the document is
    // written: a photo prepared again for the PDF would show the change there.
    Watch watch([&](qsizetype index) { replacePhoto(index); },
                [&] { replacePhoto(paths.size() - 1); });
    const GenerationOutcome both =
        generate(Output::Word | Output::Pdf, QStringLiteral("both"), &watch);
    ASSERT_EQ(both.status, Status::Saved);
    EXPECT_EQ(both.path, temp.sourcePath(QStringLiteral("both/写真一覧.docx")));
    EXPECT_EQ(both.pdfPath, temp.sourcePath(QStringLiteral("both/写真一覧.pdf")));
    EXPECT_EQ(QDir(temp.sourcePath(QStringLiteral("both"))).entryList(QDir::Files),
              QStringList({QStringLiteral("写真一覧.docx"), QStringLiteral("写真一覧.pdf")}));

    const std::vector<docx::ZipEntry> alone = partsWithoutWritingTimes(word.path);
    const std::vector<docx::ZipEntry> together = partsWithoutWritingTimes(both.path);
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(together[i].name, alone[i].name);
        EXPECT_TRUE(together[i].data == alone[i].data) << alone[i].name << " differs";
    }
    EXPECT_TRUE(comparablePdf(both.pdfPath) == comparablePdf(pdf.pdfPath)) << "the PDFs differ";

    // The success boxes, the document's first.
    QStringList told;
    for (const ScriptedDialogs::Shown& box : dialogs.shown)
        told.append(box.message);
    EXPECT_EQ(
        told.mid(2),
        QStringList(
            {QStringLiteral("デスクトップにファイル「写真一覧.docx」の保存に成功しました。"),
             QStringLiteral("デスクトップにファイル「写真一覧.pdf」の保存に成功しました。")}));
}

} // namespace
