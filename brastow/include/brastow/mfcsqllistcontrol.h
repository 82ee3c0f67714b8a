// The list output of the query engine over a list view control (report
// style): columns, rows and item data go into the control by its messages.
#pragma once
#include "brastow/mfcsqllistoutput.h"
#include "platform/handles.h"

class MfcSQLListControl : public MfcSQLListOutput {
public:
    explicit MfcSQLListControl(HWND list = nullptr) : m_hWnd(list) {}
    void listControlAttach(HWND list) { m_hWnd = list; }
    HWND listControl() const { return m_hWnd; }

    LONG listColumnCount() override;
    BOOL listGetColumn(LONG column, CString* title, LONG* width) override;
    LONG listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) override;
    BOOL listDeleteColumn(LONG column) override;
    BOOL listSetColumnWidth(LONG column, LONG width) override;
    LONG listStringWidth(const char* text) override;
    void listDeleteAllItems() override;
    LONG listItemCount() override;
    LONG listInsertItem(LONG position, const char* text, LPARAM data) override;
    BOOL listSetItemText(LONG item, LONG subItem, const char* text) override;
    BOOL listSetItemData(LONG item, LPARAM data) override;
    CString listGetItemText(LONG item, LONG subItem) override;
    // Every column as wide as the wider of its title and its widest cell.
    void listColAutoWidth() override;

private:
    HWND m_hWnd;
};
