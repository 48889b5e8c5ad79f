// SPDX-License-Identifier: GPL-3.0-or-later
#include "templategeneration.h"

#include "core/dialogs.h"
#include "core/generationoptions.h"
#include "generation/generation.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <exception>
#include <stdexcept>

namespace {

// Answers a name clash with "save under another name"; shows nothing.
class SilentDialogs : public Dialogs {
public:
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    Answer question(const QString&, const QString&) override { return Answer::Yes; }
    QString saveFileName(const QString&, const QString&, const QList<FileType>&,
                         const QString&) override
    {
        return {};
    }
};

} // namespace

// Only names the template: the file must be written at that path before run(). Constructing this
// also redirects the whole process's temporary folder into the scratch folder.
TemplateGeneration::TemplateGeneration(const ScratchFolder& scratch)
    : templatePath_(scratch.path(QStringLiteral("template.docx")))
    , picturePath_(scratch.path(QStringLiteral("picture.png")))
    , outputFolder_(scratch.makeFolder(QStringLiteral("out")))
    , temporaryFolder_(scratch.makeTemporaryFolder())
{
    // Made once and read by each run, so a run must leave it in place.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(picturePath_))
        throw std::runtime_error("cannot write " + picturePath_.toStdString());
}

void TemplateGeneration::run() const
{
    // Texts and paths are the same in each run, so that the outcome depends on the template's
    // content.
    GenerationOptions options;
    options.pageTitle = QStringLiteral("写真一覧(%N)");
    options.pageTitleAlignment = TextAlignment::Center;
    options.caption = QStringLiteral("(%N) %F");
    options.fileName = QStringLiteral("写真一覧");
    options.templatePath = templatePath_;
    options.outputFolder = outputFolder_;
    options.onClash = ClashPolicy::Rename;

    SilentDialogs dialogs;
    try {
        // The same picture is listed twice, which gives two entries from one file.
        runGeneration({options, entriesOf({picturePath_, picturePath_})}, dialogs);
    } catch (const std::exception&) {
        // The window shows the failure in one box.
    }

    // Reached after a failed generation as well as a finished one, so failures must clean up too.
    require(folderEntries(temporaryFolder_).isEmpty(), "no prepared copy is left behind");
    const QStringList written = folderEntries(outputFolder_);
    require(written.size() <= 1, "the output folder holds at most the document");
    // Emptied for the next run: under ClashPolicy::Rename a document left here would get a second
    // one beside it, and the count of 2 would break the check above.
    for (const QString& name : written)
        QFile::remove(QDir(outputFolder_).filePath(name));
}
