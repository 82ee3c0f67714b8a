// bookListSQL: the list that pages fill from queries and the query engine
// writes results into. It is created as a hidden report-style child with
// full-row selection, finds rows by their item data and gives derived lists
// a hook for the clicked cell.
#pragma once
#include "brastow/booklist.h"
#include "brastow/mfcsqllistoutput.h"

class bookListSQL : public bookList, public MfcSQLListOutput {
public:
    // Child, dialog frame, vertical scroll bar, tab stop, no label wrap,
    // shared image lists, selection always shown, single selection, report
    // view; not visible.
    static constexpr DWORD kStyle = 0x406100CD;

    bookListSQL();
    // Creates the window at once; *result gets bookListSQLCreate's answer.
    bookListSQL(CWnd* parent, UINT id, RECT rect, LONG* result);
    ~bookListSQL() override = default;

    // E_FAIL when the window cannot be made.
    LONG bookListSQLCreate(CWnd* parent, UINT id, RECT rect);

    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnRclick(NMHDR* header, LRESULT* result) override;
    // Finds the clicked cell in derived lists (sets the current column and
    // the click position); the base finds nothing.
    virtual BOOL OnSubItemGetclick(NMHDR* header, LRESULT* result) { return FALSE; }
    virtual void SubItemSize() {}
    // The first row from the top whose item data is `data`; -1 when none.
    virtual LONG itemDataFind(DWORD_PTR data);

    // The engine's list output
    LONG listColumnCount() override { return m_nColumns; }
    BOOL listGetColumn(LONG column, CString* title, LONG* width) override;
    LONG listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) override;
    BOOL listDeleteColumn(LONG column) override;
    BOOL listSetColumnWidth(LONG column, LONG width) override;
    LONG listStringWidth(const char* text) override;
    void listDeleteAllItems() override;
    LONG listItemCount() override { return GetListCtrl().GetItemCount(); }
    LONG listInsertItem(LONG position, const char* text, LPARAM data) override;
    BOOL listSetItemText(LONG item, LONG subItem, const char* text) override;
    BOOL listSetItemData(LONG item, LPARAM data) override;
    CString listGetItemText(LONG item, LONG subItem) override { return GetListCtrl().GetItemText(item, subItem); }
    char listRuleChar() override { return m_cRule; }
    void listColAutoWidth() override { bookList::listColAutoWidth(); }
};
