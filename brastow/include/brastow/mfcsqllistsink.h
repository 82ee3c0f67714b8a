// A list output of the query engine kept in memory, for work without a
// window (tests, batch runs): the columns and rows a list view would show.
// Widths are in characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brastow/mfcsqllistoutput.h"

class MfcSQLListSink : public MfcSQLListOutput {
public:
    struct Column {
        std::string title;
        BOOL rightAligned;
        LONG width;
    };

    LONG listColumnCount() override { return static_cast<LONG>(m_columns.size()); }
    BOOL listGetColumn(LONG column, CString* title, LONG* width) override;
    LONG listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) override;
    BOOL listDeleteColumn(LONG column) override;
    BOOL listSetColumnWidth(LONG column, LONG width) override;
    LONG listStringWidth(const char* text) override;
    void listDeleteAllItems() override { m_rows.clear(); }
    LONG listItemCount() override { return static_cast<LONG>(m_rows.size()); }
    LONG listInsertItem(LONG position, const char* text, LPARAM data) override;
    BOOL listSetItemText(LONG item, LONG subItem, const char* text) override;
    BOOL listSetItemData(LONG item, LPARAM data) override;
    CString listGetItemText(LONG item, LONG subItem) override;
    void listColAutoWidth() override;

    const std::vector<Column>& columns() const { return m_columns; }
    size_t rowCount() const { return m_rows.size(); }
    std::vector<std::string> cells(size_t row) const;
    LPARAM data(size_t row) const { return m_rows.at(row).data; }

private:
    // A row's cells one after the other in one text, each ending at its end
    // offset: two allocations a row, whatever its width.
    struct Row {
        std::string text;
        std::vector<uint32_t> ends;
        LPARAM data;
        std::string_view cell(size_t c) const {
            const uint32_t b = c ? ends[c - 1] : 0;
            return std::string_view(text).substr(b, ends[c] - b);
        }
    };
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
