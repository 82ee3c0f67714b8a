// What the certificate operations share: a cell of a row read as a number,
// a text or a time (a NULL cell keeps the value given), and texts as SQL
// literals.
#pragma once
#include "detail.h"

namespace quillard::certificates {

CString quoted(const CString& text);
LONG toLong(const detail::Cells& row, size_t column, LONG kept);
double toDouble(const detail::Cells& row, size_t column, double kept);
CString toText(const detail::Cells& row, size_t column, const CString& kept);
CTime toTime(const detail::Cells& row, size_t column, const CTime& kept);

}  // namespace quillard::certificates
