// SPDX-License-Identifier: GPL-3.0-or-later
// Templates whose ZIP is sound and whose parts are anything: the input is the parts as text, each
// a line "@@ NAME" followed by its content, zipped into the template before each run. The package
// and XML layers see far more of the input this way than through a mutated archive, whose
// checksums reject nearly every change.
#include "templategeneration.h"

#include "docx/error.h"
#include "docx/zippackage.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view MARKER = "@@ ";

std::vector<docx::ZipEntry> parts(std::string_view input)
{
    std::vector<docx::ZipEntry> result;
    if (!input.starts_with(MARKER))
        return result;
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t nameStart = start + MARKER.size();
        const std::size_t nameEnd = std::min(input.find('\n', nameStart), input.size());
        const std::size_t next = input.find("\n@@ ", nameEnd);
        const std::size_t dataStart = std::min(nameEnd + 1, input.size());
        const std::size_t dataEnd =
            std::max(dataStart, next == std::string_view::npos ? input.size() : next);
        result.push_back({std::string(input.substr(nameStart, nameEnd - nameStart)),
                          std::string(input.substr(dataStart, dataEnd - dataStart)),
                          docx::Compression::Deflate});
        start = next == std::string_view::npos ? input.size() : next + 1;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    static const TemplateGeneration generation(scratch);
    try {
        docx::writeZipArchive(generation.templatePath().toStdU16String(),
                              parts(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const docx::Error&) {
        // Names that no ZIP can hold: nothing to open.
        return 0;
    }
    generation.run();
    return 0;
}
