// quillardbookReport: small operations of the report families: a user's
// total line within a source, and the city of a label.
#include <cstdlib>
#include <cstring>

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportparms.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "summarystate.h"

namespace cells = quillard::reportcells;
namespace sourceorders = quillard::reportcolumns::sourceorders;

namespace {

// Each link is tested before the loop steps past it, so a chain that ends early, or a null first,
// gives false instead of a null dereference. A longer chain passes.
bool hasColumns(STR_BINDING* first, size_t count) {
    for (size_t i = 0; i < count; ++i, first = first->pNext)
        if (!first) return false;
    return true;
}

}  // namespace

// Writes one total line for a user from the sums gathered in record, then clears them so the next
// group starts at zero. A failed check returns before anything is changed.
LONG quillardbookReport::reportUserOrderTotalSourceShowLine(STR_BINDING* first, LONG* row, CString* user,
                                                            CString* source, int subTotals,
                                                            _ReportIDUserOrderTotalsSource* record, void* parm) {
    // The line takes its columns from the report's row; a shorter one has no
    // place for the totals.
    if (!row || !user || !source || !record || !pMfcSQL || !hasColumns(first, sourceorders::Count)) return E_UNEXPECTED;
    // This empties the caller's own string, and lastSource later takes the same empty text.
    // Passing that string again therefore keeps the source blank until the caller fills in a new
    // name.
    if (*source == record->lastSource) source->Empty();

    const int places = static_cast<int>(pMfcSQL->uDecimalPlaces);
    auto amount = [places](double value) { return cells::numberText(value, places, 22); };

    cells::MadeUpLine line(first, sourceorders::Count);
    // Both loops include their end column, so each pair of constants must keep bounding an
    // unbroken run of columns.
    for (size_t i = sourceorders::Holding; i <= sourceorders::ExtraInventory; ++i) line.text(i, "-1");
    for (size_t i = sourceorders::Start; i <= sourceorders::End; ++i) line.text(i, "00/00/0000");
    line.name(sourceorders::Source, source->str());
    line.name(sourceorders::Name, user->str());
    line.text(sourceorders::Orders, amount(record->orders));
    line.text(sourceorders::PerDay, amount(record->perDay));
    {
        quillard::summary::LineGuard guard(*this);  // the family's block lets the cells pass
        line.write(*pMfcSQL, row, parm);
    }
    ++*row;

    if (subTotals) {
        // The engine must get the sub-totals before the loop zeroes them, or the group would close
        // with 0.
        pMfcSQL->MfcSQLSupplySubTotalsSubTotals(row);
        for (LONG c : {sourceorders::Orders, sourceorders::PerDay}) {
            pMfcSQL->doubleTotals[c].dSubTotal = 0.0;
            pMfcSQL->longTotals[c].lSubTotal = 0;
        }
    }
    // The sums are cleared with or without sub-totals, since they belong to the line just written.
    record->orders = 0.0;
    record->perDay = 0.0;
    record->lastUser = *user;
    record->lastSource = *source;
    return 0;
}

CString quillardbookReport::reportUserGetCity(LONG cityID) {
    if (cityID < 1 || !pDatabase) return CString();
    return pDatabase->GetCity(cityID);
}
