// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/planparts.h"

// The grid's page: under the title, a table of the options' rows and columns of equal cells,
// each its picture with its caption and its remark's lines under it.

// The grid's geometry on `frame` for pictures with `remarks` (one per picture, or fewer: the
// others have none): rows reserve the lines the longest remark needs in lines of
// remarkLineWidth, at most MAX_REMARK_LINES and as many as a row holds beside its caption, and
// the pictures' room shrinks by them. Throws when rows or columns are no whole number or a
// division has nothing to divide by.
PageGeometry computeGridGeometry(const PageFrame& frame, const GenerationOptions& options,
                                 const QStringList& remarks);
