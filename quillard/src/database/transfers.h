// What the inventory transfer operations share: statements written on a
// connection of the pool with the key an insert gave, the decimal texts of
// amounts, and the user texts as SQL literals.
#pragma once
#include "detail.h"

namespace quillard::transfers {

// Runs one insert, update or delete on a connection of the pool (the open
// unit of work's when there is one); with `key`, the key the insert gave, on
// that same connection. S_OK, or E_FAIL (logged) when it failed;
// E_UNEXPECTED without a connect string.
LONG write(kestraneCDatabase& d, const CString& sql, LONG* key = nullptr);

// The value rounded down to the decimal places, as SQL text ("10.24").
CString floorText(kestraneCDatabase& d, double value);
// The value rounded to the decimal places first, then as floorText.
CString roundedText(kestraneCDatabase& d, double value);
// The value whole: the shortest text that reads back as the same double.
CString exactText(double value);
// At most `limit` characters of a record's text field, as an SQL literal.
CString literal(const char* text, size_t limit);
CString number(LONG value);

// The window the operations' boxes belong to: the data book's.
HWND bookWindow(const kestraneCDatabase& d);

}  // namespace quillard::transfers
