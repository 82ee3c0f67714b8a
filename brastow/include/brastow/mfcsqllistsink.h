// A list output of the query engine kept in memory, for work without a
// window (tests, batch runs): the columns and rows a list view would show.
// Widths are in characters. It shows the engine's own rows where the engine
// shares them (no copy of their cells) until a cell of them is changed.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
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
    void listDeleteAllItems() override;
    LONG listItemCount() override { return static_cast<LONG>(m_rows.size()); }
    LONG listInsertItem(LONG position, const char* text, LPARAM data) override;
    BOOL listSetItemText(LONG item, LONG subItem, const char* text) override;
    BOOL listSetItemData(LONG item, LPARAM data) override;
    CString listGetItemText(LONG item, LONG subItem) override;
    void listColAutoWidth() override;
    BOOL listShareRows(std::shared_ptr<const brastow::StoredRows> rows, std::vector<MfcSQLCellFit> fits) override;
    LONG listInsertSharedRow(LONG position, size_t stored, LPARAM data) override;

    const std::vector<Column>& columns() const { return m_columns; }
    size_t rowCount() const { return m_rows.size(); }
    std::vector<std::string> cells(size_t row) const;
    LPARAM data(size_t row) const { return m_rows.at(row).data; }
    // Rows shown from the engine's rows, not copied.
    size_t sharedRowCount() const;

private:
    // A row's cells one after the other in one text, each ending at its end
    // offset: a few allocations a row, whatever its width.
    struct Cells {
        std::string text;
        std::vector<uint32_t> ends;
    };
    // A row of shared rows holds only its index there, and no cells of its
    // own, until a cell of it changes: a long result shown from the engine's
    // rows costs a few bytes a row here.
    struct Row {
        LPARAM data = 0;
        int64_t shared = -1;
        std::unique_ptr<Cells> own;  // when not shared
    };
    size_t cellCount(const Row& r) const;
    std::string cell(const Row& r, size_t c) const;
    // The shared row's cells copied into it.
    void ownRow(Row& r) const;
    std::vector<Column> m_columns;
    std::deque<Row> m_rows;  // grown without moving the rows held
    std::shared_ptr<const brastow::StoredRows> m_shared;
    std::vector<MfcSQLCellFit> m_fits;
};
