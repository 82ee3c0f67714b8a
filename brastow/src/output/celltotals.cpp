#include "celltotals.h"

#include <cstdlib>

namespace brastow::totals {

namespace {

// Adds a value to a record's total and sub-total, unless the record skips
// its cells, and marks the record as the column's.
template <class Record, class Number>
void count(Record& record, Number& total, Number& subTotal, Number value, LONG column, LONG width, BOOL summed) {
    if (!record.bSkip) {
        total += value;
        subTotal += value;
    }
    record.lWidth = width;
    record.lColumn = column;
    record.bSummed = summed;
}

}  // namespace

void recordColumn(_MfcSQLLongTotals& longTotal, _MfcSQLDoubleTotals& doubleTotal, LONG column, LONG width) {
    longTotal.lWidth = doubleTotal.lWidth = width;
    longTotal.lColumn = doubleTotal.lColumn = column;
}

void addCell(_MfcSQLLongTotals& longTotal, _MfcSQLDoubleTotals& doubleTotal, SHORT sqlType, const char* cell,
             LONG column, LONG width, BOOL summed) {
    if (sqltype::isInteger(sqlType))
        count(longTotal, longTotal.lTotal, longTotal.lSubTotal, static_cast<LONG>(std::atol(cell)), column, width,
              summed);
    else if (sqltype::isFloating(sqlType))
        count(doubleTotal, doubleTotal.dTotal, doubleTotal.dSubTotal, std::atof(cell), column, width, summed);
    else if (!sqltype::isDate(sqlType))
        recordColumn(longTotal, doubleTotal, column, width);
}

}  // namespace brastow::totals
