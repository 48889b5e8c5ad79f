// SPDX-License-Identifier: GPL-3.0-or-later
// docxpack OUTPUT FOLDER PART...
// Zips the named parts of FOLDER into the package OUTPUT, in the given order, through the same
// writer as saved documents: XML parts deflated, fixed entry dates, so that the same parts always
// give the same bytes.
#include "docx/error.h"
#include "docx/zippackage.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::cerr << "usage: docxpack OUTPUT FOLDER PART...\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[2];
        std::vector<docx::ZipEntry> entries;
        for (int i = 3; i < argc; ++i) {
            std::ifstream stream(folder / argv[i], std::ios::binary);
            if (!stream) {
                throw docx::Error(docx::utf8Path(folder / argv[i]) + ": cannot open the file");
            }
            std::string data{std::istreambuf_iterator<char>(stream), {}};
            entries.push_back({argv[i], std::move(data), docx::Compression::Deflate});
        }
        docx::writeZipArchive(argv[1], entries);
    } catch (const std::exception& error) {
        std::cerr << "docxpack: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
