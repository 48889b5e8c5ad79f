#include "templategeneration.h"

#include "core/dialogs.h"
#include "docgen/documentassembly.h"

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

TemplateGeneration::TemplateGeneration(const ScratchFolder& scratch)
    // Two levels deep, so that the template's search above the program folder stays inside
    // the scratch folder.
    : programFolder_(scratch.makeFolder(QStringLiteral("a/b/program")))
    , templatePath_(programFolder_ + QStringLiteral("/template.docx"))
    , picturePath_(scratch.path(QStringLiteral("picture.png")))
    , outputFolder_(scratch.makeFolder(QStringLiteral("out")))
    , temporaryFolder_(scratch.makeTemporaryFolder())
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(picturePath_))
        throw std::runtime_error("cannot write " + picturePath_.toStdString());
}

void TemplateGeneration::run() const
{
    GenerationRequest request;
    request.datetime_type = request.settings.datetime_type_default;
    request.auto_rotation = request.settings.auto_rotation_default;
    request.paths = {picturePath_, picturePath_};
    request.programFolder = programFolder_;
    request.outputFolder = outputFolder_;

    SilentDialogs dialogs;
    QString current_filename;
    try {
        generateDocument(request, dialogs, current_filename);
    } catch (const std::exception&) {
        // The window shows the failure in one box.
    }

    require(folderEntries(temporaryFolder_).isEmpty(), "no prepared copy is left behind");
    const QStringList written = folderEntries(outputFolder_);
    require(written.size() <= 1, "the output folder holds at most the document");
    for (const QString& name : written)
        QFile::remove(QDir(outputFolder_).filePath(name));
}
