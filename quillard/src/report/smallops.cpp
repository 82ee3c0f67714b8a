// quillardbookReport: small operations of the report families: a user's
// total line within a source, and the city of a label.
#include <array>
#include <cstdlib>
#include <cstring>

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportparms.h"
#include "reportcells.h"

namespace cells = quillard::reportcells;

namespace {

// The columns of reports 121 and 122: user id, lease id, inventory id, start,
// end, Source, Name, Orders, PerDay.
constexpr size_t kTotalColumns = 9;
constexpr LONG kOrdersColumn = 7;
constexpr LONG kPerDayColumn = 8;

// Copies of a row's column descriptions with texts of their own, linked in
// order; the last ends the line.
class MadeUpLine {
public:
    explicit MadeUpLine(STR_BINDING* first) {
        STR_BINDING* b = first;
        for (size_t i = 0; i < kTotalColumns; ++i, b = b->pNext) {
            cells_[i] = *b;
            cells_[i].pBuffer = nullptr;
            cells_[i].lBufferSize = 0;
            cells_[i].pNext = i + 1 < kTotalColumns ? &cells_[i + 1] : nullptr;
        }
    }
    ~MadeUpLine() {
        for (STR_BINDING& c : cells_) std::free(c.pBuffer);
    }
    MadeUpLine(const MadeUpLine&) = delete;
    MadeUpLine& operator=(const MadeUpLine&) = delete;

    STR_BINDING& operator[](size_t i) { return cells_[i]; }
    // A name cell: NULL when empty, else text.
    void name(size_t i, const CString& text) {
        cells::setText(cells_[i], text.str());
        if (text.IsEmpty()) {
            cells_[i].lIndicator = STR_BINDING_NULL_DATA;
        } else {
            cells_[i].bIsChar = TRUE;
        }
    }

private:
    std::array<STR_BINDING, kTotalColumns> cells_{};
};

bool hasColumns(STR_BINDING* first, size_t count) {
    for (size_t i = 0; i < count; ++i, first = first->pNext)
        if (!first) return false;
    return true;
}

}  // namespace

LONG quillardbookReport::reportUserOrderTotalSourceShowLine(STR_BINDING* first, LONG* row, CString* user,
                                                            CString* source, int subTotals,
                                                            _ReportIDUserOrderTotalsSource* record, void* parm) {
    // The line takes its columns from the report's row; a shorter one has no
    // place for the totals.
    if (!row || !user || !source || !record || !pMfcSQL || !hasColumns(first, kTotalColumns)) return E_UNEXPECTED;
    if (*source == record->lastSource) source->Empty();

    const int places = static_cast<int>(pMfcSQL->uDecimalPlaces);
    auto amount = [places](double value) {
        CString text;
        bookNumber::FormatDecimalPlace(&text, 0, 0, places, 22, &value);
        return text.TrimLeft();
    };

    MadeUpLine line(first);
    for (size_t i = 0; i < 3; ++i) cells::setText(line[i], "-1");
    for (size_t i = 3; i < 5; ++i) cells::setText(line[i], "00/00/0000");
    line.name(5, *source);
    line.name(6, *user);
    cells::setText(line[kOrdersColumn], amount(record->orders).str());
    cells::setText(line[kPerDayColumn], amount(record->perDay).str());
    for (size_t i = 0; i < kTotalColumns; ++i)
        pMfcSQL->MfcSQLOutput(nullptr, &line[i], row, static_cast<LONG>(i), parm);
    ++*row;

    if (subTotals) {
        pMfcSQL->MfcSQLSupplySubTotalsSubTotals(row);
        for (LONG c : {kOrdersColumn, kPerDayColumn}) {
            pMfcSQL->doubleTotals[c].dSubTotal = 0.0;
            pMfcSQL->longTotals[c].lSubTotal = 0;
        }
    }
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
