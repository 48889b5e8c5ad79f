// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

std::filesystem::path toPath(const QString& path);
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// A small picture of the given format ("JPEG", "PNG", "BMP", "TIFF" through Qt; "GIF" from
// fixed bytes, since Qt writes no GIF) at `path`, whatever its name says.
void writeImage(const std::filesystem::path& path, const char* format);

// A package made of these parts, for documents whose shape a test decides.
using Parts = std::vector<std::pair<std::string, std::string>>;
void writePackage(const std::filesystem::path& path, const Parts& parts);
// The parts of a minimal document whose body holds `bodyXml` and whose styles part holds
// `stylesXml` (both without the root elements).
Parts minimalDocument(const std::string& bodyXml, const std::string& stylesXml);

struct Validation {
    int exitCode;
    std::string output;
};
// The shared docx-validate tool on a saved file; empty when the tool, its Python or xmllint is
// not installed here.
std::optional<Validation> validate(const std::filesystem::path& document);
