// What the certificate operations share: a cell of a row read as a number,
// a text or a time (a NULL cell keeps the value given), and texts as SQL
// literals.
#pragma once
#include <vector>

#include "detail.h"

class bookListSQL;

namespace quillard::certificates {

CString quoted(const CString& text);
LONG toLong(const detail::Cells& row, size_t column, LONG kept);
double toDouble(const detail::Cells& row, size_t column, double kept);
CString toText(const detail::Cells& row, size_t column, const CString& kept);
CTime toTime(const detail::Cells& row, size_t column, const CTime& kept);
// Puts the texts into a row of a list view: the row at `index` when it is 0
// or more (rewrite), else a new one at the end; its item data the key.
void putRow(bookListSQL& list, LONG index, LONG key, const std::vector<CString>& columns);

}  // namespace quillard::certificates
