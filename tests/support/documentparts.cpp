// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentparts.h"

#include <QRegularExpression>

#include <filesystem>

// Reads a document's parts and cuts the created and modified elements out of its core properties,
// leaving the other parts untouched.
std::vector<docx::ZipEntry> partsWithoutWritingTimes(const QString& document)
{
    std::vector<docx::ZipEntry> parts =
        docx::readZipArchive(std::filesystem::path(document.toStdU16String()));
    // `\1` makes the closing tag match the opening one; `[^>]*` lets it carry attributes.
    static const QRegularExpression writingTime(
        QStringLiteral("<dcterms:(created|modified)\\b[^>]*>[^<]*</dcterms:\\1>"));
    for (docx::ZipEntry& part : parts) {
        if (part.name == "docProps/core.xml")
            part.data = QString::fromStdString(part.data).remove(writingTime).toStdString();
    }
    return parts;
}
