/*
 * Keeps a list's columns and rows in memory, with no window behind them. Inserts clamp a position
 * past the end and return the index really used, which callers need for later calls; the setters
 * and the column delete answer FALSE to an index out of range. A row may hold fewer cells than
 * there are columns, so code that walks cells checks each row's own length.
 */
#include "brastow/mfcsqllistsink.h"

#include <algorithm>
#include <cstring>

// With three columns, a request for 9 appends and returns 3; a negative one is refused with -1.
LONG MfcSQLListSink::listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) {
    if (column < 0) return -1;
    const size_t at = std::min(static_cast<size_t>(column), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), Column{title ? title : "", rightAligned, width});
    return static_cast<LONG>(at);
}

BOOL MfcSQLListSink::listDeleteColumn(LONG column) {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return FALSE;
    m_columns.erase(m_columns.begin() + column);
    // Cells shift left with their headings; a row too short to reach the column has nothing to
    // erase.
    for (Row& r : m_rows)
        if (static_cast<size_t>(column) < r.cells.size()) r.cells.erase(r.cells.begin() + column);
    return TRUE;
}

BOOL MfcSQLListSink::listSetColumnWidth(LONG column, LONG width) {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return FALSE;
    m_columns[static_cast<size_t>(column)].width = width;
    return TRUE;
}

LONG MfcSQLListSink::listStringWidth(const char* text) { return text ? static_cast<LONG>(std::strlen(text)) : 0; }

LONG MfcSQLListSink::listInsertItem(LONG position, const char* text, LPARAM data) {
    // Unlike a column, a negative position appends.
    const size_t at = position < 0 ? m_rows.size() : std::min(static_cast<size_t>(position), m_rows.size());
    Row row{{text ? text : ""}, data};
    row.cells.reserve(m_columns.size());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<LONG>(at);
}

BOOL MfcSQLListSink::listSetItemText(LONG item, LONG subItem, const char* text) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size() || subItem < 0) return FALSE;
    std::vector<std::string>& cells = m_rows[static_cast<size_t>(item)].cells;
    // Setting cell 3 of a one-cell row grows it to four, with 1 and 2 empty.
    if (static_cast<size_t>(subItem) >= cells.size()) cells.resize(static_cast<size_t>(subItem) + 1);
    cells[static_cast<size_t>(subItem)] = text ? text : "";
    return TRUE;
}

BOOL MfcSQLListSink::listSetItemData(LONG item, LPARAM data) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return FALSE;
    m_rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

void MfcSQLListSink::listColAutoWidth() {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // Starting from the title keeps a column without rows as wide as its heading; "Qty" over
        // "1250" gives 4.
        LONG width = static_cast<LONG>(m_columns[c].title.size());
        for (const Row& r : m_rows)
            if (c < r.cells.size()) width = std::max(width, static_cast<LONG>(r.cells[c].size()));
        m_columns[c].width = width;
    }
}
