#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder in which the template lookup finds exactly the given file: a copy of it
// named "template.docx", two folders deep in a private temporary folder, so that neither the
// folders above it, which the lookup also tries, nor anything else can offer another template.
// When the file cannot be copied (it does not exist) the lookup finds nothing, and the
// generation reports the missing template as it always does.
class TemplateFolder {
public:
    explicit TemplateFolder(const QString& templateFile);

    QString path() const { return folder_; }

    // The reason the lookup gave for a template it could not open, told of the given file
    // rather than of its copy: why it could not be copied, or the reason with the copy's name
    // replaced by the file's.
    QString reasonFor(const QString& lookupReason) const;

private:
    QTemporaryDir root_;
    QString templateFile_;
    QString folder_;
    QString copyFailure_; // empty when the copy was made
};
