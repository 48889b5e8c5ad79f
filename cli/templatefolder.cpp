#include "templatefolder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

TemplateFolder::TemplateFolder(const QString& templateFile)
{
    if (!root_.isValid())
        throw std::runtime_error("cannot make a temporary folder for the template: " +
                                 root_.errorString().toStdString());
    const QString folder = root_.filePath(QStringLiteral("program/folder"));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    // A file that cannot be copied leaves the folder empty, which the lookup reports.
    QFile::copy(templateFile, folder + QStringLiteral("/template.docx"));
    folder_ = QDir::toNativeSeparators(folder);
}
