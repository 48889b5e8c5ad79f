// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"
#include "page/planparts.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

// The layout of a document as a value, worked out before anything is written (see
// planparts.h). The one place where the options' page layout chooses the grid (gridplan.h) or
// the ledger (ledgerplan.h): the geometry made here carries the kind, and everything that plans,
// lays out or writes a page follows it.

// Works the geometry out, a ledger's when the options ask for one, else the grid's for pictures
// with `remarks`. Throws when rows or columns are no whole number or a division has nothing to
// divide by.
PageGeometry computeGeometry(const PageFrame& frame, const GenerationOptions& options,
                             const QStringList& remarks = {});

// What the layout cannot take, in the order the user hears of it, for every output alike: an
// empty list (MosaroError), no rows or columns, and cells too narrow for any picture, which fail
// as the first picture's fit would.
void checkLayout(const PageGeometry& geometry, const QStringList& paths);

// The pages for the listed pictures whose times are known: `times` holds the time of each of the
// first `entries`, and may be shorter when a time could not be read. Page titles take the time
// and the fields of their page's first picture; captions those of their picture; each picture's
// remark (the grid's geometry made by computeGeometry with the entries' remarks) is wrapped into
// the lines the geometry reserves; on a ledger's page each picture has its fields.
// Throws ImageFailure naming the picture whose caption or fields cannot be formed, and what
// convert_title throws for a page title that cannot be.
PagePlan planPages(const PageFrame& frame, const PageGeometry& geometry,
                   const GenerationOptions& options, const ListEntries& entries,
                   const std::vector<QDateTime>& times);

// Whether a picture may turn a quarter to fill its cell better: as the options ask, never in a
// ledger, whose pictures stay upright as taken.
bool picturesTurnToFit(const GenerationOptions& options);
