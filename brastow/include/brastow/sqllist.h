// SQLList: the report-style list that a query grid frame hosts. Its runner
// fills it with one row per result row (item data: the row's key, or 1) and
// totals rows (item data 0). It follows a list box of the opening page, or
// is followed by it, entry and row matched by their item data (the record's
// key), so sorted list boxes find the right row. A second click on the row
// already clicked opens an SQLEditCell over the clicked cell when that
// column is marked editable; the frame's OK takes the text into the cell,
// Done drops it. Writing an edit to the database is left to derived frames.
#pragma once
#include <array>

#include "brastow/mfcsqllistcontrol.h"
#include "brastow/sqlgridcontrol.h"
#include "platform/gdi.h"
#include "platform/mfccommon.h"

class SQLEditCell;

class SQLList : public CListCtrl, public SQLGridControl {
public:
    static constexpr int kColumns = 50;
    // Child, dialog frame, vertical scroll bar, tab stop, no label wrap,
    // shared image lists, selection always shown, one row at a time, report
    // view; not visible until the frame places it. Full-row selection.
    static constexpr DWORD kStyle = 0x406100CD;
    static constexpr DWORD kExStyle = LVS_EX_FULLROWSELECT;
    // Coordination flags.
    static constexpr DWORD kCoordOnExecute = 1;  // follow the coordinate window after each run
    static constexpr DWORD kCoordEdit = 2;       // cells may be edited in place
    // Coordinate kind of a list box.
    static constexpr LONG kCoordListBox = 1;

    // Creates the list window in `rectangle` of the frame; *result S_OK, or
    // E_FAIL when the window cannot be made. Makes its runner and the grid
    // font ("Courier New", 8 points; not given to the window here).
    SQLList(MfcControlSQL* frame, UINT id, RECT rectangle, LONG* result);
    // No window, no frame, no runner.
    SQLList();
    ~SQLList() override;

    void SetCoordinateWindow(HWND window, LONG kind);
    HWND GetCoordinateWindow() const { return m_hCoord; }
    void SetCoordOnExecute(BOOL on) { setFlag(kCoordOnExecute, on); }
    void SetCoordEdit(BOOL on) { setFlag(kCoordEdit, on); }
    DWORD GetCoordFlags() const { return m_dwCoord; }

    // The grid font: the one made last (S_OK always; null when it could not
    // be made). The window is not told.
    LONG CreateFontA(CWnd* window, int points, const char* face, int flag, LOGFONT* logFont);
    CFont* GetGridFont() const { return m_pGridFont; }
    int GetGridFontSize() const { return m_nGridFontSize; }
    // A font like the window's own in that face and size; the caller owns it.
    HFONT AllocFont(HWND window, int points, const char* face, int flag, LOGFONT* logFont);

    // The accept hooks of the frame's OK. SelCellEditAccept puts the editor's
    // text into the cell and hides the editor: S_OK when the text changed
    // (it is then the editor's original text), E_FAIL when it did not or
    // there was nothing to accept. SelCellEditAcceptUpdate writes nothing:
    // S_OK with an editor and a current cell; derived lists update after it.
    virtual LONG SelCellEditAccept(SQLEditCell* editor);
    virtual LONG SelCellEditAcceptUpdate(SQLEditCell* editor);
    // Marks a column editable with at most maxLength characters (below 0: no
    // limit), or not editable; only while cell editing is on. Columns beyond
    // the table are never editable.
    virtual void SubItemEdit(LONG column, LONG maxLength, BOOL editable);
    // Ends any edit (its text dropped); with start TRUE then opens the editor
    // on the current cell when it may be edited. TRUE when an editor opened.
    virtual BOOL SubItemEdit(BOOL start);
    virtual void SubItemEditClear();
    virtual BOOL SubItemIsEdit(LONG column);
    // The current cell's rectangle in the list: E_UNEXPECTED without a
    // current row, or for column 0, which is never edited in place.
    virtual LONG SubItemRectCalc(RECT* rectangle);
    // The list follows the list box: selects the row holding the key of the
    // list box's selected entry. E_UNEXPECTED without a coordinate window,
    // E_FAIL when the list box has no selection or no row holds its key;
    // then the frame's Coord.
    virtual LONG Coord();
    // The list box follows the list: the frame's CoordCoord first; when that
    // agrees, selects the entry holding the current row's key and scrolls it
    // to the top. E_UNEXPECTED without a coordinate window, E_FAIL when no
    // entry holds it.
    virtual LONG CoordCoord();
    // Runs the statement; after a good run follows the coordinate window when
    // asked to. The list is not emptied here.
    LONG SQLExecute() override;
    void SQLClear() override { DeleteAllItems(); }
    CWnd* GetControlWnd() override { return this; }

    // The row of the last click (or of the list box followed); -1 for none.
    LONG GetCurRow() const { return m_nCurRow; }
    void SetCurRow(LONG row) { m_nCurRow = row; }
    // The clicked column while a cell is being edited; -1 otherwise.
    LONG GetCurColumn() const { return m_nCurColumn; }
    SQLEditCell* GetEditor() const { return m_pEditor; }
    // The first row holding this item data; -1 when none.
    LONG itemDataFind(DWORD_PTR data) const;

    // The cell editor lost the focus: the next WM_KILLFOCUS drops it.
    void SubItemEditLostFocus() { m_bEditLostFocus = TRUE; }

protected:
    virtual void OnColumnclick(NMHDR* header, LRESULT* result);
    virtual void OnClick(NMHDR* header, LRESULT* result);
    virtual void OnRclick(NMHDR* header, LRESULT* result);
    virtual void OnReturn(NMHDR* header, LRESULT* result) { *result = 0; }
    void OnKillFocus(CWnd* next) override;
    // After a click: ends any edit, and on a second click on the same row
    // finds the clicked column and opens the editor there.
    virtual BOOL OnSubItemGetclick(NMHDR* header, LRESULT* result);
    // A column was sized: the editor follows its cell.
    virtual void SubItemSize();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DECLARE_MESSAGE_MAP()

    void attach(cfSQLExecSQL* runner) override;

private:
    struct ColumnEdit {
        LONG column = -1;
        LONG maxLength = -1;
        BOOL editable = FALSE;
    };
    void setFlag(DWORD flag, BOOL on) { m_dwCoord = on ? (m_dwCoord | flag) : (m_dwCoord & ~flag); }
    void clicked(NMHDR* header, LRESULT* result);
    void deleteEditor();
    void selectRow(LONG row, BOOL selected);

    MfcSQLListControl m_output;
    SQLEditCell* m_pEditor = nullptr;
    HWND m_hCoord = nullptr;
    LONG m_lCoordKind = 0;
    DWORD m_dwCoord = kCoordOnExecute;
    std::array<ColumnEdit, kColumns> m_columns{};
    BOOL m_bEditLostFocus = FALSE;
    CFont* m_pGridFont = nullptr;
    int m_nGridFontSize = -1;
    LONG m_nCurRow = -1;
    LONG m_nCurColumn = -1;
};
