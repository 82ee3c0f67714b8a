// Counting cells into a column's totals records: the one rule of the query
// output's totals and of the grid runner's own running totals.
#pragma once
#include "brastow/mfcsql.h"

namespace brastow::totals {

// A column seen without a sum: its index and width go into both records.
void recordColumn(_MfcSQLLongTotals& longTotal, _MfcSQLDoubleTotals& doubleTotal, LONG column, LONG width);

// One non-NULL cell, by its ODBC 2 type: an integer cell is added to the long
// record's total and sub-total (in 64 bits), a floating one to the double
// record's (its text added to the total's as decimals, so amounts total to
// the cent; nothing is added while the record's bSkip is set),
// and that record takes the column's index, width and summed mark; a date
// cell records nothing; any other cell records its index and width in both.
void addCell(_MfcSQLLongTotals& longTotal, _MfcSQLDoubleTotals& doubleTotal, SHORT sqlType, const char* cell,
             LONG column, LONG width, BOOL summed);

}  // namespace brastow::totals
