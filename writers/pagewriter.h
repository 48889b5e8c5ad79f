// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/planparts.h"
#include "photo/imagepreparation.h"

#include <cstddef>

// One output of a generation, written as the generation walks the plan in list order: each page
// started, each of its pictures handed over once it is prepared, the page finished. Every writer
// of a generation is handed the same prepared copy, which is removed as soon as all of them have
// had it: a writer reads what it needs of the copy in place().
class PageWriter {
public:
    virtual ~PageWriter() = default;

    // `page` indexes the plan's pages, which come in order.
    virtual void startPage(std::size_t page) = 0;
    virtual void place(const PlannedCell& cell, const PreparedImage& copy) = 0;
    virtual void finishPage(std::size_t page) = 0;
};
