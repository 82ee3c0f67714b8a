// One result column as the query engine hands it to a row callback. The
// bindings of a result form a list in column order; a binding whose pNext is
// null is the last column of its row, which every cell output uses to close
// the row.
#pragma once
#include "platform/types.h"

struct STR_BINDING {
    SHORT siDisplaySize;  // width in characters: max(display size, name length, 6)
    char* pBuffer;        // owned: the field as text, NUL-terminated, read whole
    long lIndicator;      // length of the text, or SQL_NULL_DATA (-1) for NULL
    BOOL bIsChar;         // a text column: left-aligned; others right-aligned
    SHORT siSqlType;      // ODBC 2 type code: 4 long, 8 double, 11 date-time, 12 text
    STR_BINDING* pNext;   // next column; null at the last
    long lBufferSize;     // bytes pBuffer holds; grows for a longer field
};

constexpr long STR_BINDING_NULL_DATA = -1;  // SQL_NULL_DATA

// The ODBC 2 type codes a binding's siSqlType holds. The engine binds long,
// double, date-time and text columns; a report writer may retype a field to
// any of them before the output writes it.
namespace brastow::sqltype {
constexpr SHORT kInteger = 4;
constexpr SHORT kSmallInt = 5;
constexpr SHORT kFloat = 6;
constexpr SHORT kReal = 7;
constexpr SHORT kDouble = 8;
constexpr SHORT kDate = 9;
constexpr SHORT kTime = 10;
constexpr SHORT kTimestamp = 11;
constexpr SHORT kVarChar = 12;

// Summed into the long totals.
constexpr bool isInteger(SHORT type) { return type == kInteger || type == kSmallInt; }
// Summed into the double totals and written to their decimal places.
constexpr bool isFloating(SHORT type) { return type == kFloat || type == kReal || type == kDouble; }
// Written as a date text; no width is recorded for it.
constexpr bool isDate(SHORT type) { return type == kDate || type == kTimestamp; }
}  // namespace brastow::sqltype
// The buffer every binding starts with; a longer field grows it.
constexpr long STR_BINDING_BUFFER = 262;
// Display sizes above this are shown this wide (the field itself is whole).
constexpr SHORT STR_BINDING_MAX_DISPLAY = 258;
