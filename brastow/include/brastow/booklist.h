// bookList: the base of every report-style list of the system. It keeps the
// list's font, its column count and the current row and column (those of the
// last click), and turns the list-view notifications that reach the view
// into calls of virtual handlers, so a derived list reacts to a click, a
// double click, a key or a change of selection by overriding one operation.
// Only derived lists are made; their owner deletes them.
#pragma once
#include "platform/views.h"

class bookList : public CListView {
public:
    ~bookList() override;

    virtual LONG bookListInsertColumn(LONG column, LVCOLUMN* description);
    virtual LONG bookListDeleteColumn(LONG column);
    // The list font: made here, given to the window by bookListSetFont.
    virtual LONG bookListCreateFont(int points, const char* face);
    // E_UNEXPECTED without a list font.
    virtual LONG bookListSetFont();
    // Sorts on a column title click; the base leaves the rows as they are.
    virtual LONG Columnclick(NMHDR* header);
    // A list is not printed: both say so in a box.
    virtual LONG bookpagePrint();
    virtual LONG bookpagePrintPreview();

    virtual void OnColumnclick(NMHDR* header, LRESULT* result);
    // Click, double click and right click make the first selected row the
    // current row (and the current column -1); without a selection both stay.
    virtual void OnClick(NMHDR* header, LRESULT* result);
    virtual void OnRclick(NMHDR* header, LRESULT* result);
    virtual void OnReturn(NMHDR* header, LRESULT* result);
    virtual void OnKeydown(NMHDR* header, LRESULT* result);
    virtual void OnItemchanging(NMHDR* header, LRESULT* result);
    virtual void OnItemchanged(NMHDR* header, LRESULT* result);
    void OnKillFocus(CWnd* next) override { CListView::OnKillFocus(next); }
    void OnChar(UINT ch, UINT repeat, UINT flags) override { CListView::OnChar(ch, repeat, flags); }
    virtual void OnDblclk(NMHDR* header, LRESULT* result);

    // The current row: the last click's, or the one a caller sets; -1 for none.
    virtual void SetCurSel(LONG row) { m_nCurRow = row; }
    virtual LONG GetCurSel() { return m_nCurRow; }
    LONG GetCurColumn() const { return m_nCurColumn; }
    LONG bookListGetColumnCount() const { return m_nColumns; }
    LONG bookListGetFontSize() const { return m_nFontSize; }
    CFont* bookListGetFont() const { return m_pFont; }
    char bookListGetRuleChar() const { return m_cRule; }
    void bookListSetRuleChar(char c) { m_cRule = c; }

    // Widens every column to its title and its cells; cells that begin with
    // "-" become a rule as wide as the column.
    void listColAutoWidth();

    void OnDraw(CDC*) override {}
    void PostNcDestroy() override {}  // its owner deletes it

protected:
    bookList();
    DECLARE_MESSAGE_MAP()
    // A column in or out of the control, counted; the index given, or -1.
    int addColumn(LONG column, const LVCOLUMN* description);
    bool removeColumn(LONG column);

    CFont* m_pFont = nullptr;
    LONG m_nFontSize = 10;
    char m_cRule = ' ';
    LONG m_nCurRow = -1;
    LONG m_nCurColumn = -1;
    LONG m_nColumns = 0;
    LONG m_nClickX = 0;
    LONG m_nClickY = 0;

private:
    void takeSelection();
};
