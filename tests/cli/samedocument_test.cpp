// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"
#include "documentparts.h"
#include "scripteddialogs.h"

#include "app/window/mainwindow.h"
#include "app/window/mosaroapplication.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

namespace {

// Runs one list of pictures with one set of settings through the main window in this process, then
// through the command line as a process of its own, and compares what each leaves behind. The
// window goes first; its document stays on the desktop and its settings file is read into memory.
// The settings file is then put back to its starting bytes, so both routes begin from the same
// state. Documents are compared part by part without their writing times, settings files byte for
// byte.
class WindowAndCli : public WindowAndCliTest {
protected:
    // A picture of noise, whose file is too large for a document as it is.
    QString makeNoise(const QString& name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        // The fixed seed gives the same pixels on each run, so the size checked in the test
        // doesn't vary.
        QRandomGenerator random(7);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, random.generate() | 0xff000000u);
        const QString path = homePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(WindowAndCli, makeTheSameDocumentAndStoreTheSameSettingsFromTheSameListAndSettings)
{
    Settings initial;
    initial.value(SettingId::DatetimeType) = QStringLiteral("画像更新日時");
    initial.value(SettingId::FileTitle) = QStringLiteral("比較-%Y年");
    ASSERT_TRUE(SettingsStore(settingsFile()).save_settings(initial));
    // Kept because the window's run stores its own settings over this file.
    const QByteArray storedBefore = readAll(settingsFile());

    const QStringList paths = {
        makeImage(QStringLiteral("a.jpg"), {640, 480}, Qt::darkGreen),
        makeFile(QStringLiteral("list.txt"),
                 (makeImage(QStringLiteral("b.png"), {300, 400}, Qt::blue) + u'\n' +
                  makeImage(QStringLiteral("c.bmp"), {200, 200}, Qt::yellow) + u'\n')
                     .toUtf8()),
        makeNoise(QStringLiteral("d.png"), {900, 700}),
    };
    // 900 x 700 random pixels hold about 1.9 million bytes of colour that PNG can hardly shrink,
    // well over the 1,048,576 asked for here.
    ASSERT_GT(QFileInfo(paths.last()).size(), 1 << 20);

    ScriptedDialogs dialogs;
    SettingsStore store(settingsFile());
    QString windowDocument;
    {
        // The window is destroyed at the end of this block, before the settings file is read, so a
        // write made on closing would be compared too.
        MainWindow root;
        auto* frame =
            new MosaroApplication(root, {dialogs, store, QStringLiteral(MOSARO_STAGE_DIR)}, paths);
        root.routeEvents(frame);
        // The spaces are deliberate: the command line gets the same " 2 ", so both routes must
        // read untrimmed text alike.
        frame->setText(SettingId::Gyousuu, QStringLiteral(" 2 "));
        frame->setText(SettingId::Retsusuu, QStringLiteral("1"));
        frame->setText(SettingId::PageSize, QStringLiteral("A5"));
        frame->setText(SettingId::Muki, QStringLiteral("横向き"));
        frame->setText(SettingId::ImageTitle, QStringLiteral("%F %Y-%m-%d"));
        frame->setText(SettingId::AutoRotation, QStringLiteral("0"));
        frame->commandOK();
        const QStringList written =
            QDir(homePath(QStringLiteral("Desktop"))).entryList(QDir::Files);
        ASSERT_EQ(written.size(), 1) << dialogs.shown.last().message.toStdString();
        windowDocument = homePath(QStringLiteral("Desktop/") + written.first());
    }
    const QByteArray storedByWindow = readAll(settingsFile());
    // Without this reset the command line would start from the window's stored values, and an
    // option it ignored could go unnoticed.
    QFile::remove(settingsFile());
    makeFile(QStringLiteral("config/Brenwick/Mosaro.ini"), storedBefore);

    const CliResult cli = run(
        QStringList{QStringLiteral("--rows"), QStringLiteral(" 2 "), QStringLiteral("--columns"),
                    QStringLiteral("1"), QStringLiteral("--paper"), QStringLiteral("A5"),
                    QStringLiteral("--orientation"), QStringLiteral("landscape"),
                    QStringLiteral("--caption"), QStringLiteral("%F %Y-%m-%d"),
                    QStringLiteral("--no-rotate"), QStringLiteral("--save-settings")} +
        paths);
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    EXPECT_EQ(cli.err, QString());
    EXPECT_EQ(cli.out, outPath(QFileInfo(windowDocument).fileName()) + u'\n');
    EXPECT_EQ(tempFiles(), QStringList());

    const std::vector<docx::ZipEntry> windowParts = partsWithoutWritingTimes(windowDocument);
    const std::vector<docx::ZipEntry> cliParts = partsWithoutWritingTimes(cli.out.trimmed());
    std::vector<std::string> names;
    int pictures = 0;
    for (const docx::ZipEntry& part : windowParts) {
        names.push_back(part.name);
        pictures += part.name.starts_with("word/media/") ? 1 : 0;
    }
    EXPECT_EQ(pictures, 3); // the list file took the place of a.jpg
    // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(cliParts.size(), windowParts.size());
    for (std::size_t i = 0; i < cliParts.size(); ++i) {
        EXPECT_EQ(cliParts[i].name, names[i]);
        // Comparing inside EXPECT_TRUE makes a failure print the part's name instead of its bytes.
        EXPECT_TRUE(cliParts[i].data == windowParts[i].data) << names[i];
    }

    EXPECT_EQ(readAll(settingsFile()), storedByWindow);
}

} // namespace
