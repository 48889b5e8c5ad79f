// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordpages.h"

#include "writers/wordledgerwriter.h"
#include "writers/wordwriter.h"

// Chooses by whether the plan's geometry holds a ledger, the value that WordLedgerWriter's
// constructor takes out and cannot do without.
std::unique_ptr<PageWriter> makeWordPageWriter(docx::Document& document, const PagePlan& plan)
{
    if (plan.geometry.ledger)
        return std::make_unique<WordLedgerWriter>(document, plan);
    return std::make_unique<WordPageWriter>(document, plan);
}
