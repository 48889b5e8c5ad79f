// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"
#include "hostilefixture.h"
#include "imagefixtures.h"
#include "libreoffice.h"
#include "photofixtures.h"
#include "scripteddialogs.h"

#include "app/window/mainwindow.h"
#include "app/window/mosaroapplication.h"
#include "docx/zippackage.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using imagefixtures::Corner;
using photofixtures::HeifCodec;

const QSize UPRIGHT(120, 80);

// A phone's photo: the file name, when it was taken, and how it is stored to be shown upright.
struct Photo {
    QString name;
    const char* taken;
    QString caption; // what the document's caption pattern makes of it
};

const Photo PHOTOS[] = {
    {QStringLiteral("IMG_0004.webp"), "2024:07:21 12:00:00",
     QStringLiteral("IMG_0004 2024-07-21 1200")},
    {QStringLiteral("IMG_0002.HEIC"), "2024:07:21 10:00:00",
     QStringLiteral("IMG_0002 2024-07-21 1000")},
    {QStringLiteral("DSC_0001.jpg"), "2024:07:21 09:00:00",
     QStringLiteral("DSC_0001 2024-07-21 0900")},
    {QStringLiteral("IMG_0003.avif"), "2024:07:21 11:00:00",
     QStringLiteral("IMG_0003 2024-07-21 1100")},
};

QByteArray exif(int orientation, const char* taken)
{
    return photofixtures::exifBlock(
        {{"Exif.Image.Orientation", "Short", std::to_string(orientation)},
         {"Exif.Photo.DateTimeOriginal", "Ascii", taken}});
}

// Writes each photo as a phone or camera stores it: the JPEG and the WebP sideways with the
// turn in their EXIF orientation, the HEIC sideways with a rotation item (and its EXIF block
// telling the same turn), the AVIF upside down with a rotation item.
void writePhotos(const QString& folder)
{
    const QImage picture = imagefixtures::markedPicture(UPRIGHT);
    const QDir dir(folder);
    photofixtures::writeWebp(dir.filePath(PHOTOS[0].name), photofixtures::stored(picture, 8),
                             exif(8, PHOTOS[0].taken));
    photofixtures::writeHeif(dir.filePath(PHOTOS[1].name), photofixtures::stored(picture, 6),
                             HeifCodec::Hevc, 6, exif(6, PHOTOS[1].taken));
    photofixtures::writeJpeg(dir.filePath(PHOTOS[2].name), photofixtures::stored(picture, 6),
                             exif(6, PHOTOS[2].taken));
    photofixtures::writeHeif(dir.filePath(PHOTOS[3].name), photofixtures::stored(picture, 3),
                             HeifCodec::Av1, 3, exif(1, PHOTOS[3].taken));
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Every picture in the document a JPEG part shown upright, every photo captioned with its
// shooting time.
void expectUprightAndDated(const QString& document)
{
    SCOPED_TRACE(document.toStdString());
    EXPECT_EQ(hostile::docxProblems(document), QString());
    int pictures = 0;
    QString body;
    for (const docx::ZipEntry& part : docx::readZipArchive(toPath(document))) {
        if (part.name == "word/document.xml")
            body = QString::fromStdString(part.data);
        if (!part.name.starts_with("word/media/"))
            continue;
        ++pictures;
        EXPECT_TRUE(part.name.ends_with(".jpeg")) << part.name;
        const QImage picture = QImage::fromData(
            QByteArray::fromRawData(part.data.data(), qsizetype(part.data.size())), "JPEG");
        EXPECT_EQ(picture.size(), UPRIGHT) << part.name;
        EXPECT_STREQ(imagefixtures::cornerName(imagefixtures::redCorner(picture)),
                     imagefixtures::cornerName(Corner::TopLeft))
            << part.name;
    }
    EXPECT_EQ(pictures, 4);
    for (const Photo& photo : PHOTOS)
        EXPECT_TRUE(body.contains(photo.caption)) << photo.caption.toStdString();
}

// The photos' names in the order that their captions appear in the document.
QStringList captionOrder(const QString& document)
{
    QString body;
    for (const docx::ZipEntry& part : docx::readZipArchive(toPath(document))) {
        if (part.name == "word/document.xml")
            body = QString::fromStdString(part.data);
    }
    static const QRegularExpression caption(QStringLiteral(R"(<w:t>(\w+) 2024-07-21)"));
    QStringList names;
    for (auto match = caption.globalMatch(body); match.hasNext();)
        names.append(match.next().captured(1));
    return names;
}

// The window and mosaro-cli over the same private home, as a person uses both.
class PhonePhotos : public WindowAndCliTest {};

// JPEG, HEIC, AVIF and WebP photos in one list: two a page, upright, captioned with the time
// each was taken, from the window's button and from mosaro-cli alike; LibreOffice lays both
// documents out on two pages.
TEST_F(PhonePhotos, makeOneUprightDatedDocumentFromTheWindowAndFromTheCommandLine)
{
    writePhotos(home.path());
    QStringList paths;
    for (const Photo& photo : PHOTOS)
        paths.append(homePath(photo.name));
    const QString caption = QStringLiteral("%F %Y-%m-%d %H%M");

    QString windowDocument;
    {
        ScriptedDialogs dialogs;
        SettingsStore store(settingsFile());
        MainWindow root;
        auto* frame =
            new MosaroApplication(root, {dialogs, store, QStringLiteral(MOSARO_STAGE_DIR)}, paths);
        root.routeEvents(frame);
        frame->setText(SettingId::Gyousuu, QStringLiteral("2"));
        frame->setText(SettingId::Retsusuu, QStringLiteral("1"));
        frame->setText(SettingId::DatetimeType, QStringLiteral("撮影日時"));
        frame->setText(SettingId::ImageTitle, caption);
        frame->setText(SettingId::FileTitle, QStringLiteral("window"));
        frame->setText(SettingId::AutoRotation, QStringLiteral("0"));
        frame->button_05->click();
        windowDocument = homePath(QStringLiteral("Desktop/window.docx"));
        ASSERT_TRUE(QFile::exists(windowDocument))
            << (dialogs.shown.isEmpty() ? std::string()
                                        : dialogs.shown.last().message.toStdString());
    }

    const CliResult cli =
        run(QStringList{QStringLiteral("--rows"), QStringLiteral("2"), QStringLiteral("--columns"),
                        QStringLiteral("1"), QStringLiteral("--time"), QStringLiteral("taken"),
                        QStringLiteral("--caption"), caption, QStringLiteral("--name"),
                        QStringLiteral("cli"), QStringLiteral("--no-rotate"),
                        QStringLiteral("--sort"), QStringLiteral("taken")} +
            paths);
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    const QString cliDocument = cli.out.trimmed();
    EXPECT_EQ(tempFiles(), QStringList());

    expectUprightAndDated(windowDocument);
    expectUprightAndDated(cliDocument);
    // The window keeps the order given; mosaro-cli was told to put the oldest shot first.
    EXPECT_EQ(captionOrder(windowDocument),
              QStringList({QStringLiteral("IMG_0004"), QStringLiteral("IMG_0002"),
                           QStringLiteral("DSC_0001"), QStringLiteral("IMG_0003")}));
    EXPECT_EQ(captionOrder(cliDocument),
              QStringList({QStringLiteral("DSC_0001"), QStringLiteral("IMG_0002"),
                           QStringLiteral("IMG_0003"), QStringLiteral("IMG_0004")}));

    const std::optional<LibreOffice> office = LibreOffice::find();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed";
    const LibreOffice::Conversion conversion =
        office->convertToPdf({windowDocument, cliDocument}, homePath(QStringLiteral("pdf")));
    ASSERT_EQ(conversion.failure, QString());
    for (const QString& pdf : conversion.pdfs)
        EXPECT_EQ(LibreOffice::pageCount(pdf), 2) << pdf.toStdString();
}

} // namespace
