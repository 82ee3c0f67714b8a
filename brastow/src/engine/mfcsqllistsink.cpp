/*
 * Holds a list's columns and rows in memory, with text and widths measured in bytes. A row either
 * owns its cells, as one joined text plus the end offset of each cell, or refers by index to a row
 * of a shared store, whose cells are fitted to m_fits each time they are read. listShareRows()
 * must come before listInsertSharedRow(). A change to a shared row's cells first turns it into an
 * owned row, because the store is const and other holders may still read it.
 */
#include "brastow/mfcsqllistsink.h"

#include <algorithm>
#include <cstring>

#include "brastow/celltext.h"
#include "brastow/storedrows.h"

// A shared row counts one cell for each fit, however many cells the stored row has. A row with
// neither source counts as empty.
size_t MfcSQLListSink::cellCount(const Row& r) const {
    return r.shared >= 0 ? m_fits.size() : r.own ? r.own->ends.size() : 0;
}

std::string MfcSQLListSink::cell(const Row& r, size_t c) const {
    if (r.shared < 0) {
        if (!r.own || c >= r.own->ends.size()) return {};
        // A cell runs from the end of the one before it to its own end: with text "abcde" and ends
        // {2, 5}, cell 0 is "ab" and cell 1 is "cde".
        const uint32_t b = c ? r.own->ends[c - 1] : 0;
        return r.own->text.substr(b, r.own->ends[c] - b);
    }
    if (c >= m_fits.size()) return {};
    const MfcSQLCellFit& fit = m_fits[c];
    std::string_view stored;
    // The store answers false both for NULL and for a column the stored row lacks; either shows as
    // blanks of the full width.
    if (!m_shared->cell(static_cast<size_t>(r.shared), c, &stored)) return std::string(fit.width, ' ');
    // As the engine fits a cell: its text up to a NUL, cut and padded.
    const std::string text(stored.substr(0, stored.find('\0')));
    std::string out;
    brastow::celltext::fitInto(out, text.c_str(), fit.width, fit.leftAligned);
    return out;
}

// Copies the cells as cell() fits them, so the row reads the same afterwards but no longer needs
// m_shared or m_fits.
void MfcSQLListSink::ownRow(Row& r) const {
    if (r.shared < 0) return;
    std::string text;
    std::vector<uint32_t> ends;
    for (size_t c = 0; c < m_fits.size(); ++c) {
        text += cell(r, c);
        ends.push_back(static_cast<uint32_t>(text.size()));
    }
    r.own = std::make_unique<Cells>(Cells{std::move(text), std::move(ends)});
    // Set last, because cell() in the loop above reads the store only while this index is 0 or
    // more.
    r.shared = -1;
}

size_t MfcSQLListSink::sharedRowCount() const {
    return static_cast<size_t>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.shared >= 0; }));
}

BOOL MfcSQLListSink::listShareRows(std::shared_ptr<const brastow::StoredRows> rows, std::vector<MfcSQLCellFit> fits) {
    if (!rows) return FALSE;
    // Rows shown from rows shared before keep their cells.
    for (Row& r : m_rows) ownRow(r);
    // The old store and fits may be replaced only now that ownRow() has read through both.
    m_shared = std::move(rows);
    m_fits = std::move(fits);
    return TRUE;
}

// Adds just an index into the store, no text. A negative position appends, one past the end is cut
// to the end, and the index really used is returned.
LONG MfcSQLListSink::listInsertSharedRow(LONG position, size_t stored, LPARAM data) {
    if (!m_shared || stored >= m_shared->rows()) return -1;
    const size_t at = position < 0 ? m_rows.size() : std::min(static_cast<size_t>(position), m_rows.size());
    Row row;
    row.data = data;
    row.shared = static_cast<int64_t>(stored);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<LONG>(at);
}

// The columns stay. Only this list's hold on the store is dropped, and listInsertSharedRow() gives
// -1 until rows are shared again.
void MfcSQLListSink::listDeleteAllItems() {
    m_rows.clear();
    m_shared.reset();
    m_fits.clear();
}

LONG MfcSQLListSink::listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) {
    if (column < 0) return -1;
    const size_t at = std::min(static_cast<size_t>(column), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at),
                     Column{title ? title : "", rightAligned, width});
    return static_cast<LONG>(at);
}

// Takes the column's cell out of each row too, so the cells after it move down by one. Shared rows
// become owned ones here, since the store still has the deleted column.
BOOL MfcSQLListSink::listDeleteColumn(LONG column) {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return FALSE;
    m_columns.erase(m_columns.begin() + column);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        std::vector<std::string> cells = this->cells(i);
        if (static_cast<size_t>(column) >= cells.size()) {
            ownRow(m_rows[i]);
            continue;
        }
        cells.erase(cells.begin() + column);
        Row& r = m_rows[i];
        r.shared = -1;
        // The ends are built anew from the remaining cells, as every offset after the deleted cell
        // changes.
        r.own = std::make_unique<Cells>();
        for (const std::string& c : cells) {
            r.own->text += c;
            r.own->ends.push_back(static_cast<uint32_t>(r.own->text.size()));
        }
    }
    return TRUE;
}

BOOL MfcSQLListSink::listGetColumn(LONG column, CString* title, LONG* width) {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return FALSE;
    const Column& c = m_columns[static_cast<size_t>(column)];
    if (title) *title = c.title;
    if (width) *width = c.width;
    return TRUE;
}

BOOL MfcSQLListSink::listSetColumnWidth(LONG column, LONG width) {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return FALSE;
    m_columns[static_cast<size_t>(column)].width = width;
    return TRUE;
}

// One unit for each byte, the same measure listColAutoWidth() uses.
LONG MfcSQLListSink::listStringWidth(const char* text) { return text ? static_cast<LONG>(std::strlen(text)) : 0; }

LONG MfcSQLListSink::listInsertItem(LONG position, const char* text, LPARAM data) {
    const size_t at = position < 0 ? m_rows.size() : std::min(static_cast<size_t>(position), m_rows.size());
    Row row{data, -1, std::make_unique<Cells>(Cells{text ? text : "", {}})};
    Cells& cells = *row.own;
    // Rows of a result are much alike: room for one as long as the last,
    // so the cells that follow do not grow the text again and again.
    if (!m_rows.empty() && m_rows.back().own) cells.text.reserve(m_rows.back().own->text.size());
    cells.ends.reserve(std::max<size_t>(m_columns.size(), 1));
    // Cell 0 exists even for a null text, so setting sub-item 1 next takes the short append path
    // in listSetItemText().
    cells.ends.push_back(static_cast<uint32_t>(cells.text.size()));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<LONG>(at);
}

BOOL MfcSQLListSink::listSetItemText(LONG item, LONG subItem, const char* text) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size() || subItem < 0) return FALSE;
    Row& r = m_rows[static_cast<size_t>(item)];
    ownRow(r);
    if (!r.own) r.own = std::make_unique<Cells>();
    Cells& cells = *r.own;
    const std::string_view value = text ? text : "";
    const size_t sub = static_cast<size_t>(subItem);
    if (sub == cells.ends.size()) {  // the next cell of the row: the usual case
        cells.text += value;
        cells.ends.push_back(static_cast<uint32_t>(cells.text.size()));
        return TRUE;
    }
    while (cells.ends.size() <= sub) cells.ends.push_back(static_cast<uint32_t>(cells.text.size()));
    // Replaces the cell in place and moves its end and the later ones by the change in length.
    // With "abcde" and ends {2, 5}, setting cell 0 to "wxyz" gives "wxyzcde" and ends {4, 7}.
    const uint32_t b = sub ? cells.ends[sub - 1] : 0;
    const uint32_t e = cells.ends[sub];
    cells.text.replace(b, e - b, value);
    // Signed, since a shorter value moves the ends back.
    const int64_t shift = static_cast<int64_t>(value.size()) - static_cast<int64_t>(e - b);
    for (size_t c = sub; c < cells.ends.size(); ++c) cells.ends[c] = static_cast<uint32_t>(cells.ends[c] + shift);
    return TRUE;
}

BOOL MfcSQLListSink::listSetItemData(LONG item, LPARAM data) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return FALSE;
    m_rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

// An index out of range gives an empty string, which the caller can't tell from an empty cell.
CString MfcSQLListSink::listGetItemText(LONG item, LONG subItem) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size() || subItem < 0) return CString();
    return CString(cell(m_rows[static_cast<size_t>(item)], static_cast<size_t>(subItem)));
}

void MfcSQLListSink::listColAutoWidth() {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // The title sets the least width. Rows with too few cells are passed over, and shared
        // cells count with their padding.
        LONG width = static_cast<LONG>(m_columns[c].title.size());
        for (const Row& r : m_rows)
            if (c < cellCount(r)) width = std::max(width, static_cast<LONG>(cell(r, c).size()));
        m_columns[c].width = width;
    }
}

std::vector<std::string> MfcSQLListSink::cells(size_t row) const {
    // at() throws std::out_of_range for a row that doesn't exist, unlike the list calls, which
    // return a failure value.
    const Row& r = m_rows.at(row);
    std::vector<std::string> out;
    for (size_t c = 0; c < cellCount(r); ++c) out.push_back(cell(r, c));
    return out;
}
