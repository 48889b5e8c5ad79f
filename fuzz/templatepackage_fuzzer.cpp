// SPDX-License-Identifier: GPL-3.0-or-later
// Any file as the template: the ZIP layer first, then whatever of the package it lets through.
#include "templategeneration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    static const TemplateGeneration generation(scratch);
    writeFile(generation.templatePath(), data, size);
    generation.run();
    return 0;
}
