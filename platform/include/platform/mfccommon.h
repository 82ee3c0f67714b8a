// The MFC wrappers of the common controls: tab control, list view and its
// header, tree view, month calendar, date-time picker and progress bar. Like
// the other wrappers they add no data and only send messages.
#pragma once
#include "platform/ctime.h"
#include "platform/mfc.h"

namespace plat::mfc {
// Message senders shared by the wrappers.
class Sender : public CWnd {
protected:
    // Const even for messages that change the control, because the state lives in the window and
    // not in this object.
    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return CWnd::SendMessage(msg, wParam, lParam);
    }
    template <class T>
    LRESULT sendPtr(UINT msg, WPARAM wParam, T* p) const {
        // T may deduce to a const type, so read-only structures and strings go through without a
        // const_cast.
        return send(msg, wParam, reinterpret_cast<LPARAM>(p));
    }
    int sendInt(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return static_cast<int>(send(msg, wParam, lParam));
    }
    BOOL sendBool(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        // Tests the whole LRESULT before narrowing it, so a 64-bit result with its low half zero
        // still counts as TRUE.
        return send(msg, wParam, lParam) ? TRUE : FALSE;
    }
};
}  // namespace plat::mfc

class CTabCtrl : public plat::mfc::Sender {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
    }
    LONG InsertItem(int item, TCITEM* tab) {
        // Returns the index the tab was given, or -1 on failure.
        return static_cast<LONG>(sendPtr(TCM_INSERTITEM, static_cast<WPARAM>(item), tab));
    }
    LONG InsertItem(int item, LPCSTR text);
    LONG InsertItem(UINT mask, int item, LPCSTR text, int image, LPARAM param);
    BOOL DeleteItem(int item) { return sendBool(TCM_DELETEITEM, static_cast<WPARAM>(item)); }
    BOOL DeleteAllItems() { return sendBool(TCM_DELETEALLITEMS); }
    int GetItemCount() const { return sendInt(TCM_GETITEMCOUNT); }
    // Set the mask first: it selects the fields to fill. Reading the text also needs a buffer and
    // its size in the structure.
    BOOL GetItem(int item, TCITEM* tab) const {
        return sendBool(TCM_GETITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(tab));
    }
    BOOL SetItem(int item, TCITEM* tab) {
        return sendBool(TCM_SETITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(tab));
    }
    int GetCurSel() const { return sendInt(TCM_GETCURSEL); }
    // Returns the previously selected tab, or -1. The parent gets no TCN_SELCHANGE for this call,
    // so the code that makes it must also switch the visible page.
    int SetCurSel(int item) { return sendInt(TCM_SETCURSEL, static_cast<WPARAM>(item)); }
    int GetCurFocus() const { return sendInt(TCM_GETCURFOCUS); }
    // Unless the control has the button style, moving the focus also selects the tab and, unlike
    // SetCurSel, sends the change notifications.
    void SetCurFocus(int item) { send(TCM_SETCURFOCUS, static_cast<WPARAM>(item)); }
    BOOL HighlightItem(int item, BOOL highlight = TRUE) {
        return sendBool(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(item), MAKELPARAM(static_cast<WORD>(highlight), 0));
    }
    CSize SetItemSize(CSize size);
    BOOL GetItemRect(int item, LPRECT rect) const {
        return sendBool(TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect));
    }
    // Fill in the point, in client coordinates, before the call. The result is the tab index, or
    // -1 when the point is on no tab.
    int HitTest(TCHITTESTINFO* info) const { return static_cast<int>(sendPtr(TCM_HITTEST, 0, info)); }
    // Works in place. FALSE turns the control's window rectangle into the area left for the page,
    // and TRUE finds the window rectangle needed for a given page area.
    void AdjustRect(BOOL larger, LPRECT rect) { send(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
    int SetMinTabWidth(int cx) { return sendInt(TCM_SETMINTABWIDTH, 0, cx); }
    int GetRowCount() const { return sendInt(TCM_GETROWCOUNT); }
    void DeselectAll(BOOL excludeFocus) { send(TCM_DESELECTALL, excludeFocus); }
};

class CHeaderCtrl : public plat::mfc::Sender {
public:
    // The number of header items is the number of columns in a report view, a count the list
    // control has no message for.
    int GetItemCount() const { return sendInt(HDM_GETITEMCOUNT); }
};

class CListCtrl : public plat::mfc::Sender {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
    }
    // Columns
    int InsertColumn(int column, const LVCOLUMN* desc) {
        return static_cast<int>(send(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(desc)));
    }
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return sendBool(LVM_DELETECOLUMN, static_cast<WPARAM>(column)); }
    BOOL GetColumn(int column, LVCOLUMN* desc) const {
        return sendBool(LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(desc));
    }
    BOOL SetColumn(int column, const LVCOLUMN* desc) {
        return sendBool(LVM_SETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(desc));
    }
    int GetColumnWidth(int column) const { return sendInt(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)); }
    BOOL SetColumnWidth(int column, int cx) {
        // The width travels in the low word, so the special value LVSCW_AUTOSIZE, -1, is sent as
        // 0xFFFF.
        return sendBool(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(cx), 0));
    }
    CHeaderCtrl* GetHeaderCtrl() const;
    // Items
    int InsertItem(const LVITEM* item) { return static_cast<int>(sendPtr(LVM_INSERTITEM, 0, item)); }
    int InsertItem(int item, LPCSTR text);
    int InsertItem(int item, LPCSTR text, int image);
    int InsertItem(UINT mask, int item, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param);
    BOOL DeleteItem(int item) { return sendBool(LVM_DELETEITEM, static_cast<WPARAM>(item)); }
    BOOL DeleteAllItems() { return sendBool(LVM_DELETEALLITEMS); }
    int GetItemCount() const { return sendInt(LVM_GETITEMCOUNT); }
    // The row, the column and the mask are inputs in the structure itself, which is why wParam
    // stays 0.
    BOOL GetItem(LVITEM* item) const { return sendBool(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(const LVITEM* item) { return sendBool(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM param);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    int GetItemText(int item, int subItem, LPSTR buf, int max) const;
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    // Only bits set in `mask` change. To deselect a row, pass a state of 0 with LVIS_SELECTED as
    // the mask.
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL SetItemState(int item, LVITEM* item2) {
        // The row comes from the argument, and the structure supplies just the state and its mask.
        // An index of -1 applies the change to all rows.
        return sendBool(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(item2));
    }
    UINT GetItemState(int item, UINT mask) const {
        return static_cast<UINT>(send(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
    }
    int GetNextItem(int item, int flags) const {
        // The search starts after `item`, so begin with -1 and feed each result back in until -1
        // returns. Passing 0 first would skip row 0.
        return sendInt(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(static_cast<WORD>(flags), 0));
    }
    // Selected rows: the position is the row plus one, null after the last.
    POSITION GetFirstSelectedItemPosition() const;
    // Returns the row for `pos` and moves `pos` on. With rows 0 and 4 selected, the positions are
    // 1, 5 and null. Adding one is what keeps row 0 distinct from the null that ends the loop.
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const { return static_cast<UINT>(send(LVM_GETSELECTEDCOUNT)); }
    int GetSelectionMark() const { return sendInt(LVM_GETSELECTIONMARK); }
    int SetSelectionMark(int item) { return sendInt(LVM_SETSELECTIONMARK, 0, item); }
    BOOL EnsureVisible(int item, BOOL partialOk) {
        return sendBool(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk);
    }
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;
    int HitTest(LVHITTESTINFO* info) const { return static_cast<int>(sendPtr(LVM_HITTEST, 0, info)); }
    int HitTest(CPoint pt, UINT* flags = nullptr) const;
    // Also fills in the column, which the plain HitTest leaves out.
    int SubItemHitTest(LVHITTESTINFO* info) { return static_cast<int>(sendPtr(LVM_SUBITEMHITTEST, 0, info)); }
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
        // The callback receives the item data of two rows, not their indexes, so set useful data
        // on each row before sorting. `data` is its third argument.
        return sendBool(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare));
    }
    int FindItem(LVFINDINFO* info, int start = -1) const {
        // As with GetNextItem, the search begins after `start`, and -1 covers the whole list.
        return static_cast<int>(send(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
    }
    int GetStringWidth(LPCSTR text) const { return static_cast<int>(sendPtr(LVM_GETSTRINGWIDTH, 0, text)); }
    // The zero wParam means no mask, so the given style replaces all extended styles. To add one,
    // combine it with GetExtendedStyle() first.
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // The edit control exists only while the label is being edited, so do not keep the pointer.
    // The list needs the focus and the LVS_EDITLABELS style.
    CEdit* EditLabel(int item);
    CEdit* GetEditControl() const;
    int GetTopIndex() const { return sendInt(LVM_GETTOPINDEX); }
    int GetCountPerPage() const { return sendInt(LVM_GETCOUNTPERPAGE); }
    BOOL Scroll(CSize size) { return sendBool(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy); }
    BOOL Update(int item) { return sendBool(LVM_UPDATE, static_cast<WPARAM>(item)); }
    // Marks the rows for repainting; UpdateWindow makes the painting happen at once.
    BOOL RedrawItems(int first, int last) { return sendBool(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last); }
    BOOL SetBkColor(COLORREF c) { return sendBool(LVM_SETBKCOLOR, 0, c); }
    BOOL SetTextColor(COLORREF c) { return sendBool(LVM_SETTEXTCOLOR, 0, c); }
    BOOL SetTextBkColor(COLORREF c) { return sendBool(LVM_SETTEXTBKCOLOR, 0, c); }
};

class CTreeCtrl : public plat::mfc::Sender {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
    }
    HTREEITEM InsertItem(TVINSERTSTRUCT* ins) { return reinterpret_cast<HTREEITEM>(sendPtr(TVM_INSERTITEM, 0, ins)); }
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM param,
                         HTREEITEM parent, HTREEITEM after);
    // Removes the item's whole subtree with it, so handles kept for its descendants become invalid
    // as well.
    BOOL DeleteItem(HTREEITEM item) { return sendBool(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)); }
    // TVI_ROOT stands for the invisible parent of the top-level items, so deleting it empties the
    // tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) { return sendBool(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        // The navigation methods below rest on this call, and null means there is no such item. To
        // walk the children, take GetChildItem and then GetNextSiblingItem until null. Fetch the
        // next handle before deleting the current item.
        return reinterpret_cast<HTREEITEM>(send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    BOOL Select(HTREEITEM item, UINT code) { return sendBool(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)); }
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL GetItem(TVITEM* item) const { return sendBool(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(TVITEM* item) { return sendBool(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const {
        // This message takes the item handle in wParam and the mask in lParam, while the other
        // calls here pass the handle in lParam.
        return static_cast<UINT>(send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    UINT GetCount() const { return static_cast<UINT>(send(TVM_GETCOUNT)); }
    // Looks for an actual child. An item that shows an expand button but is filled on expansion
    // gives FALSE until its children are inserted.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    BOOL EnsureVisible(HTREEITEM item) { return sendBool(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)); }
    // Sorts the direct children by text; deeper levels keep their order.
    BOOL SortChildren(HTREEITEM item) { return sendBool(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
};

class CMonthCalCtrl : public plat::mfc::Sender {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(MONTHCAL_CLASS, nullptr, style, rect, parent, id);
    }
    BOOL GetCurSel(SYSTEMTIME* st) const { return sendBool(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(st)); }
    BOOL SetCurSel(const SYSTEMTIME* st) { return sendBool(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(st)); }
    BOOL GetCurSel(CTime& time) const;
    BOOL SetCurSel(const CTime& time);
    void SetToday(const SYSTEMTIME* st) { send(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(st)); }
    BOOL GetToday(SYSTEMTIME* st) const { return sendBool(MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(st)); }
    BOOL SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum);
    int GetMonthRange(SYSTEMTIME* first, SYSTEMTIME* last, DWORD flags) const;
    BOOL SetDayState(int months, MONTHDAYSTATE* states) {
        // The array needs one entry for each month that GetMonthRange reports with GMR_DAYSTATE,
        // partly shown months included. Bit 0 is day 1, so bold days 1 and 5 give 0x11.
        return sendBool(MCM_SETDAYSTATE, static_cast<WPARAM>(months), reinterpret_cast<LPARAM>(states));
    }
    // Days count from Monday as 0 to Sunday as 6, unlike wDayOfWeek in SYSTEMTIME, where Sunday is
    // 0.
    BOOL SetFirstDayOfWeek(int day, int* old = nullptr);
    int GetFirstDayOfWeek(BOOL* localeDefault = nullptr) const;
};

class CDateTimeCtrl : public plat::mfc::Sender {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(DATETIMEPICK_CLASS, nullptr, style, rect, parent, id);
    }
    DWORD GetTime(SYSTEMTIME* st) const {
        // Compare the result with GDT_VALID by name: its value is 0, so testing the result as a
        // truth value would read a valid date as a failure.
        return static_cast<DWORD>(send(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(st)));
    }
    BOOL SetTime(const SYSTEMTIME* st) {
        // A null time sends GDT_NONE, which clears the check box of a control made with
        // DTS_SHOWNONE.
        return sendBool(DTM_SETSYSTEMTIME, st ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(st));
    }
    DWORD GetTime(CTime& time) const;
    BOOL SetTime(const CTime* time);
    BOOL SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum);
    // A null format brings back the default display for the control's style.
    BOOL SetFormat(LPCSTR format) { return sendBool(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format)); }
};

class CProgressCtrl : public plat::mfc::Sender {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(PROGRESS_CLASS, nullptr, style, rect, parent, id);
    }
    void SetRange(short low, short high) {
        // Both limits share one lParam: 0 to 100 becomes 0x00640000. Limits outside the range of a
        // short need SetRange32.
        send(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
    }
    void SetRange32(int low, int high) { send(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
    void GetRange(int& low, int& high) const;
    // Returns the position before the change, as OffsetPos and StepIt also do.
    int SetPos(int pos) { return sendInt(PBM_SETPOS, static_cast<WPARAM>(pos)); }
    int GetPos() const { return sendInt(PBM_GETPOS); }
    int OffsetPos(int delta) { return sendInt(PBM_DELTAPOS, static_cast<WPARAM>(delta)); }
    int SetStep(int step) { return sendInt(PBM_SETSTEP, static_cast<WPARAM>(step)); }
    // Advances by the SetStep amount, and passing the upper limit starts the bar again from the
    // lower one.
    int StepIt() { return sendInt(PBM_STEPIT); }
};
