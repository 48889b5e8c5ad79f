#include "templatefolder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

TemplateFolder::TemplateFolder(const QString& templateFile)
    : templateFile_(templateFile)
{
    if (!root_.isValid())
        throw std::runtime_error("cannot make a temporary folder for the template: " +
                                 root_.errorString().toStdString());
    const QString folder = root_.filePath(QStringLiteral("program/folder"));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    // A file that cannot be copied leaves the folder empty, which the lookup reports.
    // Opening first gives the system's reason (no such file, no permission), which a failed
    // copy alone would not.
    QFile source(templateFile);
    if (!source.open(QIODevice::ReadOnly) ||
        !source.copy(folder + QStringLiteral("/template.docx")))
        copyFailure_ = templateFile + QStringLiteral(": ") + source.errorString();
    folder_ = QDir::toNativeSeparators(folder);
}

QString TemplateFolder::reasonFor(const QString& lookupReason) const
{
    if (!copyFailure_.isEmpty())
        return copyFailure_;
    QString reason = lookupReason;
    return reason.replace(folder_ + QDir::separator() + QStringLiteral("template.docx"),
                          templateFile_);
}
