/*
 * A list control of query rows whose item data ties them to the entries of a partner list box.
 * Coord moves the list to the entry chosen there, CoordCoord moves the list box to the current
 * row, and both involve the frame. A click sets m_nCurRow, and a further click on the same row
 * finds the column and may open an SQLEditCell over the cell. The editor's text reaches the list
 * only through SelCellEditAccept; deleting the editor drops it. In m_nCurRow and m_nCurColumn, -1
 * stands for none, and the editing methods refuse to work on it.
 */
#include "brastow/pagecontrols.h"
#include "brastow/sqllist.h"

#include <new>

#include "brastow/book.h"
#include "brastow/mfccontrolframe.h"
#include "brastow/sqleditcell.h"
#include "books/bookfont.h"

using brastow::controls::listDataAt;

BEGIN_MESSAGE_MAP(SQLList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &SQLList::OnColumnclick)
ON_NOTIFY_REFLECT(NM_CLICK, &SQLList::OnClick)
ON_NOTIFY_REFLECT(NM_RCLICK, &SQLList::OnRclick)
ON_NOTIFY_REFLECT(NM_RETURN, &SQLList::OnReturn)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

SQLList::SQLList(MfcControlSQL* frame, UINT id, RECT rectangle, LONG* result) : SQLGridControl(frame, id, rectangle) {
    const BOOL made = Create(kStyle, rectangle, frame, id);
    if (made) SetExtendedStyle(kExStyle);
    if (result) *result = made ? S_OK : E_FAIL;
    makeRunner();
    CreateFontA(this, 8, "Courier New", 1, nullptr);
}

SQLList::SQLList() = default;

SQLList::~SQLList() {
    // The editor is a child of this window and calls back into the list, so it goes while both
    // still stand.
    deleteEditor();
    // Done here and not left to the base class: the runner was given a pointer to m_output, which
    // is gone by the time ~SQLGridControl runs.
    SetSQLExec(nullptr);
    delete m_pGridFont;
}

void SQLList::SetCoordinateWindow(HWND window, LONG kind) {
    m_hCoord = window;
    m_lCoordKind = kind;
}

// ---- Fonts ----------------------------------------------------------------------------------

// Made as the book makes its font.
LONG SQLList::CreateFontA(CWnd*, int points, const char* face, int, LOGFONT* logFont) {
    delete m_pGridFont;
    m_pGridFont = brastow::bookfont::bookFont(points, face, logFont);
    // A size of -1 records that no font could be made; the call returns S_OK even so.
    m_nGridFontSize = m_pGridFont ? points : -1;
    return S_OK;
}

HFONT SQLList::AllocFont(HWND window, int points, const char* face, int flag, LOGFONT* logFont) {
    return book::bookAllocFont(window, points, face, flag, logFont);
}

// A derived list may make its window after construction: the output takes
// the window it has when a runner is attached.
void SQLList::attach(cfSQLExecSQL* runner) {
    m_output.listControlAttach(m_hWnd);
    runner->MfcSQLSetOutput(static_cast<MfcSQLListOutput*>(&m_output));
}

// ---- Running ----------------------------------------------------------------------------------

LONG SQLList::SQLExecute() {
    // The rows are about to be replaced: no edit or current row outlives them.
    SubItemEdit(FALSE);
    m_nCurRow = -1;
    const LONG hr = SQLGridControl::SQLExecute();
    // The caller gets the result of the run, whether or not the list box's entry was found among
    // the new rows.
    if (hr == S_OK && (m_dwCoord & kCoordOnExecute)) Coord();
    return hr;
}

// The first row with this data wins; -1 when there is none.
LONG SQLList::itemDataFind(DWORD_PTR data) const {
    const int rows = GetItemCount();
    for (int i = 0; i < rows; ++i)
        if (GetItemData(i) == data) return i;
    return -1;
}

// ---- Following the list box and being followed -------------------------------------------------

void SQLList::selectRow(LONG row, BOOL selected) {
    SetItemState(static_cast<int>(row), selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Fails without a partner window. When the list box's entry has no row here, E_FAIL comes back,
// the selection stays as it was and the frame is not called.
LONG SQLList::Coord() {
    if (!m_hCoord) return E_UNEXPECTED;
    LONG hr = S_OK;
    if (m_lCoordKind == kCoordListBox) {
        const LRESULT entry = ::SendMessage(m_hCoord, LB_GETCURSEL, 0, 0);
        // Totals rows hold 0: an entry without a key matches no row.
        const DWORD_PTR key = entry < 0 ? 0 : static_cast<DWORD_PTR>(listDataAt(m_hCoord, entry));
        const LONG row = key ? itemDataFind(key) : -1;
        if (row < 0) {
            hr = E_FAIL;
        } else {
            // Each search goes on from index i, so taking the selection off a row on the way does
            // not disturb it.
            for (int i = -1; (i = GetNextItem(i, LVNI_SELECTED)) >= 0;)
                if (i != row) selectRow(i, FALSE);
            selectRow(row, TRUE);
            EnsureVisible(static_cast<int>(row), FALSE);
            m_nCurRow = row;
        }
    }
    if (hr == S_OK && m_pFrame) return m_pFrame->Coord();
    return hr;
}

LONG SQLList::CoordCoord() {
    if (!m_hCoord) return E_UNEXPECTED;
    // The frame goes first and can stop the move: anything but S_OK from it leaves the list box as
    // it is.
    LONG hr = m_pFrame ? m_pFrame->CoordCoord() : S_OK;
    if (hr != S_OK || m_lCoordKind != kCoordListBox) return hr;
    // A totals row or no current row gives key 0, which skips the search and ends in E_FAIL below.
    const DWORD_PTR key = m_nCurRow >= 0 ? GetItemData(static_cast<int>(m_nCurRow)) : 0;
    LRESULT entry = -1;
    if (key) {
        const LRESULT count = ::SendMessage(m_hCoord, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count && entry < 0; ++i)
            if (static_cast<DWORD_PTR>(listDataAt(m_hCoord, i)) == key) entry = i;
    }
    if (entry < 0 || ::SendMessage(m_hCoord, LB_SETCURSEL, entry, 0) == LB_ERR) return E_FAIL;
    ::SendMessage(m_hCoord, LB_SETTOPINDEX, entry, 0);
    return S_OK;
}

// ---- Clicks -------------------------------------------------------------------------------------

void SQLList::OnColumnclick(NMHDR*, LRESULT* result) {
    *result = 0;
    CoordCoord();
}

void SQLList::OnClick(NMHDR* header, LRESULT* result) { clicked(header, result); }
void SQLList::OnRclick(NMHDR* header, LRESULT* result) { clicked(header, result); }

void SQLList::clicked(NMHDR* header, LRESULT* result) {
    *result = 0;
    POSITION pos = GetFirstSelectedItemPosition();
    // With nothing selected, as after a click on empty space, the earlier row and column stay
    // current.
    if (pos) {
        m_nCurRow = GetNextSelectedItem(pos);
        m_nCurColumn = -1;
    }
    // Must come before SetPendingRow, because an edit opens only on a row that was already
    // pending. With -1 pending, a click on row 3 just makes 3 pending; the next click on row 3
    // finds the two equal and may open the edit.
    OnSubItemGetclick(header, result);
    if (m_pFrame) m_pFrame->SetPendingRow(m_nCurRow);
    CoordCoord();
}

BOOL SQLList::OnSubItemGetclick(NMHDR* header, LRESULT*) {
    SubItemEdit(FALSE);
    if (!m_pFrame || m_nCurRow < 0 || m_pFrame->GetPendingRow() != m_nCurRow) return FALSE;
    // The column under the click, measured from the list's own corner; a
    // click beside the current row finds no cell.
    LVHITTESTINFO hit{};
    hit.pt = reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction;
    SubItemHitTest(&hit);
    if (hit.iItem != m_nCurRow) return FALSE;
    m_nCurColumn = hit.iSubItem;
    if ((m_dwCoord & kCoordEdit) && m_nCurColumn >= 0) SubItemEdit(TRUE);
    return FALSE;
}

// ---- Editing a cell ---------------------------------------------------------------------------

void SQLList::SubItemEditClear() { m_columns.fill(ColumnEdit{}); }

// Ignored until kCoordEdit is set, so the flag has to come before the columns. A negative
// maxLength is stored as -1, which is later taken as no limit.
void SQLList::SubItemEdit(LONG column, LONG maxLength, BOOL editable) {
    if (!(m_dwCoord & kCoordEdit) || column < 0 || column >= kColumns) return;
    m_columns[static_cast<size_t>(column)] =
        editable ? ColumnEdit{column, maxLength < 0 ? -1 : maxLength, TRUE} : ColumnEdit{-1, 0, FALSE};
}

BOOL SQLList::SubItemIsEdit(LONG column) {
    return column >= 0 && column < kColumns && m_columns[static_cast<size_t>(column)].editable;
}

void SQLList::deleteEditor() {
    delete m_pEditor;
    m_pEditor = nullptr;
    m_bEditLostFocus = FALSE;
}

// Closes an open editor first, without taking its text, then opens a new one when `start` is set
// and the current cell may be edited. TRUE only when a new editor is up.
BOOL SQLList::SubItemEdit(BOOL start) {
    deleteEditor();
    if (!start || m_nCurRow < 0 || m_nCurColumn < 0) return FALSE;
    // Totals rows hold item data 0.
    if (GetItemData(static_cast<int>(m_nCurRow)) == 0 || !SubItemIsEdit(m_nCurColumn)) return FALSE;
    CRect cell;
    if (SubItemRectCalc(&cell) != S_OK) return FALSE;
    const CString text = GetItemText(static_cast<int>(m_nCurRow), static_cast<int>(m_nCurColumn));
    LONG hr = S_OK;
    auto* editor = new (std::nothrow) SQLEditCell(this, SQLEditCell::kID, cell, &hr);
    if (!editor) return FALSE;
    // The editor object exists even when its window could not be made; the constructor reports
    // that through `hr`.
    if (hr != S_OK) {
        delete editor;
        return FALSE;
    }
    m_pEditor = editor;
    m_bEditLostFocus = FALSE;
    const LONG limit = m_columns[static_cast<size_t>(m_nCurColumn)].maxLength;
    if (limit >= 0) editor->LimitText(static_cast<int>(limit));
    // Kept so that SelCellEditAccept can tell a changed text from an untouched one.
    editor->SetTextOriginal(text);
    editor->SetWindowText(text);
    return TRUE;
}

LONG SQLList::SubItemRectCalc(RECT* rectangle) {
    // Column 0 is refused here, so the first column gets no editor even when it is marked
    // editable.
    if (!rectangle || m_nCurRow < 0 || m_nCurColumn < 1) return E_UNEXPECTED;
    CRect row;
    const BOOL bounds = GetItemRect(static_cast<int>(m_nCurRow), &row, LVIR_BOUNDS);
    // From the row's left edge, so a list scrolled sideways still finds the cell.
    LONG left = bounds ? row.left : 0;
    // With the row's left edge at -30 and widths of 50, 80 and 60, column 2 runs from 100 to 160.
    for (int c = 0; c < m_nCurColumn; ++c) left += GetColumnWidth(c);
    rectangle->left = left;
    rectangle->right = left + GetColumnWidth(static_cast<int>(m_nCurColumn));
    if (bounds) {
        rectangle->top = row.top;
        rectangle->bottom = row.bottom;
    }
    return S_OK;
}

// S_OK only when the text differs from the original; an unchanged text gives E_FAIL, although the
// cell is written all the same. The editor is hidden and disabled here, and deleting it is left to
// the caller.
LONG SQLList::SelCellEditAccept(SQLEditCell* editor) {
    if (!editor || m_nCurRow < 0 || m_nCurColumn < 0) return E_FAIL;
    LONG hr = E_FAIL;
    CString text;
    editor->GetWindowText(text);
    SetItemText(static_cast<int>(m_nCurRow), static_cast<int>(m_nCurColumn), text);
    if (text != editor->GetTextOriginal()) {
        editor->SetTextOriginal(text);
        hr = S_OK;
    }
    editor->ShowWindow(SW_HIDE);
    editor->EnableWindow(FALSE);
    return hr;
}

// Writes nothing: SelCellEditAccept has already put the text in the list, and the result tells
// only whether a cell is current.
LONG SQLList::SelCellEditAcceptUpdate(SQLEditCell* editor) {
    if (!editor || m_nCurRow < 0) return E_UNEXPECTED;
    return m_nCurColumn >= 0 ? S_OK : E_UNEXPECTED;
}

void SQLList::OnKillFocus(CWnd* next) {
    // The edit cell reports its lost focus and then posts WM_KILLFOCUS here. The flag tells that
    // message from the list's own loss of focus, which goes to the base class.
    if (m_bEditLostFocus && m_pEditor) {
        m_bEditLostFocus = FALSE;
        // A press on the frame's OK or Done takes the focus before the button
        // is clicked: the edit is left for the button to take or drop.
        const HWND focus = ::GetFocus();
        // Returning with m_pEditor still set lets the frame's OnOK find the editor and take its
        // text, or OnCancel drop it.
        if (m_pFrame && focus &&
            (focus == ::GetDlgItem(m_pFrame->m_hWnd, IDOK) || focus == ::GetDlgItem(m_pFrame->m_hWnd, IDCANCEL)))
            return;
        deleteEditor();
        // Back to the list only when the focus went nowhere: a window the
        // user clicked keeps it.
        if (!CWnd::GetFocus()) SetFocus();
        return;
    }
    CListCtrl::OnKillFocus(next);
}

void SQLList::SubItemSize() {
    if (!m_pEditor || m_nCurRow < 0 || m_nCurColumn < 0) return;
    CRect cell;
    if (SubItemRectCalc(&cell) == S_OK) m_pEditor->MoveWindow(&cell);
}

BOOL SQLList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const BOOL handled = CListCtrl::OnNotify(wParam, lParam, result);
    // Comes after the base class has handled the header's change, so that the open editor is moved
    // to where its cell now lies.
    if (reinterpret_cast<NMHDR*>(lParam)->code == HDN_ITEMCHANGED) SubItemSize();
    return handled;
}
