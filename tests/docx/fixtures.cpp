// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"

#include "docx/zippackage.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <fstream>
#include <iterator>
#include <stdexcept>

// Provides the file, picture and package helpers that the tests build their inputs with.
// minimalDocument returns its parts as plain strings, so a test can drop or replace some before
// writePackage turns them into a ZIP archive. readFile, writeFile and writeImage throw
// std::runtime_error on failure, which stops a test at its preparation instead of at a misleading
// later check. validate runs an external tool and hands back its result without judging it. Paths
// cross between Qt and the standard library as UTF-16, the form that QString itself uses.
std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Stream buffer iterators read raw characters, so whitespace is kept. The empty braces make
    // the end iterator, and an empty file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream stream(path, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // This one check covers a failed open as well, since writing to a stream that did not open
    // does nothing and leaves it in its failed state.
    if (!stream) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writeImage(const std::filesystem::path& path, const char* format)
{
    if (std::string(format) == "GIF") {
        static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                            0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                            0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00,
                                            0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                            0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
        // The length is passed explicitly because the array contains zero bytes, at which
        // construction from the pointer alone would stop.
        writeFile(path, std::string(reinterpret_cast<const char*>(gif), sizeof gif));
        return;
    }
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    // save returns false when Qt has no writer for the format, for example when the plugin for
    // TIFF is not installed.
    if (!image.save(QString::fromStdU16String(path.u16string()), format)) {
        throw std::runtime_error(std::string("cannot write a ") + format + " image");
    }
}

void writePackage(const std::filesystem::path& path, const Parts& parts)
{
    std::vector<docx::ZipEntry> entries;
    // The entries keep the order of the parts, and a repeated name is passed on as it is.
    for (const auto& [name, data] : parts) {
        entries.push_back({name, data, docx::Compression::Deflate});
    }
    docx::writeZipArchive(path, entries);
}

// Both arguments are inserted without escaping, so they must be well-formed XML that uses no
// undeclared prefix; only w is declared. The package relationships lead to word/document.xml,
// whose own relationships lead to styles.xml. Both use rId1, which is allowed because an id has to
// be unique only within its relationships part.
Parts minimalDocument(const std::string& bodyXml, const std::string& stylesXml)
{
    const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    const std::string w =
        R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
    return {
        {"[Content_Types].xml",
         declaration +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
             R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
             R"(</Types>)"},
        {"_rels/.rels",
         declaration +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
             R"(</Relationships>)"},
        {"word/document.xml",
         declaration + "<w:document " + w + "><w:body>" + bodyXml + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels",
         declaration +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
             R"(</Relationships>)"},
        {"word/styles.xml", declaration + "<w:styles " + w + ">" + stylesXml + "</w:styles>"},
    };
}

std::optional<Validation> validate(const std::filesystem::path& document)
{
    const QString tool = QStringLiteral(DOCX_VALIDATE);
    const QString python = QStringLiteral("/usr/bin/python3");
    // The prerequisites are checked before the start, so that an absent tool gives an empty result
    // and not an error.
    if (!std::filesystem::exists(toPath(tool)) || !std::filesystem::exists(toPath(python)) ||
        QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    // Standard error is merged into standard output, so the single readAll below returns both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, {tool, QString::fromStdU16String(document.u16string())});
    // The limit is two minutes, in milliseconds. waitForFinished also returns false when the
    // process could not be started, so that case throws as well.
    if (!process.waitForFinished(120000)) {
        throw std::runtime_error("docx-validate did not finish");
    }
    return Validation{process.exitCode(), process.readAll().toStdString()};
}
