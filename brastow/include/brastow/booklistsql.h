// bookListSQL: the list that pages fill from queries and the query engine
// writes results into. It is created as a hidden report-style child with
// full-row selection, finds rows by their item data and gives derived lists
// a hook for the clicked cell.
#pragma once
#include <unordered_set>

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
    // The item data of every row, for a fill that adds only rows not listed
    // yet: one walk of the list, where itemDataFind a row would walk it a row.
    std::unordered_set<DWORD_PTR> itemDataSet();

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
    LONG listRowLimit() override { return m_rowLimit; }
    void listCut(LONG held, LONG rows) override;

    // The most rows a result shows (no limit unless set): the console's
    // result list holds what it shows, not every row of a long result.
    void bookListSetRowLimit(LONG rows) { m_rowLimit = rows; }
    // Whether the list left rows of a result out, and how many it holds of
    // how many; emptied with the list.
    bool bookListIsCut() const { return m_cutRows > 0; }
    LONG bookListCutHeld() const { return m_cutHeld; }
    LONG bookListCutRows() const { return m_cutRows; }

private:
    LONG m_rowLimit = 0x7FFFFFFF;
    LONG m_cutHeld = 0, m_cutRows = 0;
};
