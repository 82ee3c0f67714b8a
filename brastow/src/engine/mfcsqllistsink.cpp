#include "brastow/mfcsqllistsink.h"

#include <algorithm>
#include <cstring>

LONG MfcSQLListSink::listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) {
    if (column < 0) return -1;
    const size_t at = std::min(static_cast<size_t>(column), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), Column{title ? title : "", rightAligned, width});
    return static_cast<LONG>(at);
}

BOOL MfcSQLListSink::listDeleteColumn(LONG column) {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return FALSE;
    m_columns.erase(m_columns.begin() + column);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        std::vector<std::string> cells = this->cells(i);
        if (static_cast<size_t>(column) >= cells.size()) continue;
        cells.erase(cells.begin() + column);
        Row& r = m_rows[i];
        r.text.clear();
        r.ends.clear();
        for (const std::string& c : cells) {
            r.text += c;
            r.ends.push_back(static_cast<uint32_t>(r.text.size()));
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

LONG MfcSQLListSink::listStringWidth(const char* text) { return text ? static_cast<LONG>(std::strlen(text)) : 0; }

LONG MfcSQLListSink::listInsertItem(LONG position, const char* text, LPARAM data) {
    const size_t at = position < 0 ? m_rows.size() : std::min(static_cast<size_t>(position), m_rows.size());
    Row row{text ? text : "", {}, data};
    // Rows of a result are much alike: room for one as long as the last,
    // so the cells that follow do not grow the text again and again.
    if (!m_rows.empty()) row.text.reserve(m_rows.back().text.size());
    row.ends.reserve(std::max<size_t>(m_columns.size(), 1));
    row.ends.push_back(static_cast<uint32_t>(row.text.size()));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<LONG>(at);
}

BOOL MfcSQLListSink::listSetItemText(LONG item, LONG subItem, const char* text) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size() || subItem < 0) return FALSE;
    Row& r = m_rows[static_cast<size_t>(item)];
    const std::string_view value = text ? text : "";
    const size_t sub = static_cast<size_t>(subItem);
    if (sub == r.ends.size()) {  // the next cell of the row: the usual case
        r.text += value;
        r.ends.push_back(static_cast<uint32_t>(r.text.size()));
        return TRUE;
    }
    while (r.ends.size() <= sub) r.ends.push_back(static_cast<uint32_t>(r.text.size()));
    const uint32_t b = sub ? r.ends[sub - 1] : 0;
    const uint32_t e = r.ends[sub];
    r.text.replace(b, e - b, value);
    const int64_t shift = static_cast<int64_t>(value.size()) - static_cast<int64_t>(e - b);
    for (size_t c = sub; c < r.ends.size(); ++c) r.ends[c] = static_cast<uint32_t>(r.ends[c] + shift);
    return TRUE;
}

BOOL MfcSQLListSink::listSetItemData(LONG item, LPARAM data) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return FALSE;
    m_rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

CString MfcSQLListSink::listGetItemText(LONG item, LONG subItem) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size() || subItem < 0) return CString();
    const Row& r = m_rows[static_cast<size_t>(item)];
    if (static_cast<size_t>(subItem) >= r.ends.size()) return CString();
    return CString(r.cell(static_cast<size_t>(subItem)));
}

void MfcSQLListSink::listColAutoWidth() {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        LONG width = static_cast<LONG>(m_columns[c].title.size());
        for (const Row& r : m_rows)
            if (c < r.ends.size()) width = std::max(width, static_cast<LONG>(r.cell(c).size()));
        m_columns[c].width = width;
    }
}

std::vector<std::string> MfcSQLListSink::cells(size_t row) const {
    const Row& r = m_rows.at(row);
    std::vector<std::string> out;
    for (size_t c = 0; c < r.ends.size(); ++c) out.emplace_back(r.cell(c));
    return out;
}
