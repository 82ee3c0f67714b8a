// A list output of the query engine kept in memory, for work without a
// window (tests, batch runs): the columns and rows a list view would show.
// Widths are in characters.
#pragma once
#include <string>
#include <vector>

#include "brastow/mfcsqllistoutput.h"

class MfcSQLListSink : public MfcSQLListOutput {
public:
    struct Column {
        std::string title;
        BOOL rightAligned;
        LONG width;
    };
    struct Row {
        std::vector<std::string> cells;
        LPARAM data;
    };

    LONG listColumnCount() override { return static_cast<LONG>(m_columns.size()); }
    LONG listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) override;
    BOOL listDeleteColumn(LONG column) override;
    BOOL listSetColumnWidth(LONG column, LONG width) override;
    LONG listStringWidth(const char* text) override;
    void listDeleteAllItems() override { m_rows.clear(); }
    LONG listInsertItem(LONG position, const char* text, LPARAM data) override;
    BOOL listSetItemText(LONG item, LONG subItem, const char* text) override;
    BOOL listSetItemData(LONG item, LPARAM data) override;
    void listColAutoWidth() override;

    const std::vector<Column>& columns() const { return m_columns; }
    const std::vector<Row>& rows() const { return m_rows; }

private:
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
