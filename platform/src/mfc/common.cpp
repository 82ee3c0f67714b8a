// The common-control wrappers' members that do more than send one message.
#include <cstring>
#include <vector>

#include "platform/mfccommon.h"

// Turns loose arguments into the structures that common-control messages take, and unpacks what
// the controls send back. The short overloads choose a mask and defaults and forward to a fuller
// one, which fills a zeroed structure and passes it to a pointer-taking overload or sends the
// message directly. The mask tells the control which fields count, so filler values for the others
// do no harm. Handles that come back as windows become objects through CWnd::FromHandle. The two
// calendar controls share the helpers for time conversion and range limits.
LONG CTabCtrl::InsertItem(int item, LPCSTR text) { return InsertItem(TCIF_TEXT, item, text, 0, 0); }

// The cast drops const because TCITEM has a single text pointer for both setting and reading; an
// insert reads through it.
LONG CTabCtrl::InsertItem(UINT mask, int item, LPCSTR text, int image, LPARAM param) {
    TCITEM tab{};
    tab.mask = mask;
    tab.pszText = const_cast<LPSTR>(text);
    tab.iImage = image;
    tab.lParam = param;
    return InsertItem(item, &tab);
}

CSize CTabCtrl::SetItemSize(CSize size) {
    // Width travels in the low word and height in the high word, and the previous size comes back
    // packed the same way. A size of 96 by 21 is sent as 0x00150060.
    LRESULT old = send(TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
    return CSize(LOWORD(static_cast<uintptr_t>(old)), HIWORD(static_cast<uintptr_t>(old)));
}

// ---------------------------------------------------------------------------
int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPSTR>(heading);
    c.fmt = format;
    // A negative width means "not given": the mask bit stays off and the control picks its own
    // width. Zero is a real width and is sent.
    if (width >= 0) {
        c.mask |= LVCF_WIDTH;
        c.cx = width;
    }
    if (subItem >= 0) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = subItem;
    }
    return InsertColumn(column, &c);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    // The cast is unchecked. It relies on FromHandle creating a CHeaderCtrl for windows of class
    // WC_HEADER, which the wrapper table in cwnd.cpp arranges.
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(send(LVM_GETHEADER))));
}

int CListCtrl::InsertItem(int item, LPCSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int item, LPCSTR text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
}

namespace {
// Copies all arguments in, including those the mask rules out. The item holds the caller's text
// pointer, so that text must outlive the call that uses the item.
LVITEM listItem(UINT mask, int item, int subItem, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM param) {
    LVITEM it{};
    it.mask = mask;
    it.iItem = item;
    it.iSubItem = subItem;
    it.pszText = const_cast<LPSTR>(text);
    it.iImage = image;
    it.state = state;
    it.stateMask = stateMask;
    it.lParam = param;
    return it;
}
}  // namespace

// Subitem is fixed at 0 because a list view inserts whole rows; the other columns are filled
// afterwards with SetItem or SetItemText.
int CListCtrl::InsertItem(UINT mask, int item, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param) {
    LVITEM it = listItem(mask, item, 0, text, image, state, stateMask, param);
    return InsertItem(&it);
}

BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM param) {
    LVITEM it = listItem(mask, item, subItem, text, image, state, stateMask, param);
    return SetItem(&it);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    // The message takes the row from wParam and the column and text from the structure, so the
    // mask can stay zero.
    LVITEM it{};
    it.iSubItem = subItem;
    it.pszText = const_cast<LPSTR>(text);
    return sendBool(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

// Returns the number of characters copied. The terminator takes one place of max, so a result of
// max - 1 may be a complete text or one cut short.
int CListCtrl::GetItemText(int item, int subItem, LPSTR buf, int max) const {
    LVITEM it{};
    it.iSubItem = subItem;
    it.pszText = buf;
    it.cchTextMax = max;
    return sendInt(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    // Read whole, however long the cell.
    for (int size = 256;; size *= 4) {
        std::vector<char> buf(static_cast<size_t>(size));
        int n = GetItemText(item, subItem, buf.data(), size);
        // A count of size - 1 may mean the text was cut, so the read is repeated with four times
        // the room. A 300-character cell gives 255 from the 256-byte buffer, then 300 from the
        // 1024-byte one, and is returned.
        if (n < size - 1) return CString(buf.data(), n);
    }
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    // With LVIF_PARAM alone in the mask, the null text and the zeros leave the rest of the row as
    // it is.
    return SetItem(item, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    // Zero stands both for a failed lookup and for a row whose stored value is zero.
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEM it{};
    it.state = state;
    // State bits outside the mask keep their present value.
    it.stateMask = mask;
    return SetItemState(item, &it);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int first = GetNextItem(-1, LVNI_SELECTED);
    // A POSITION here is the row index plus one, so that row 0 does not look like the null that
    // ends the walk.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int item = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
    // The next row is looked up before the current one is returned. With rows 0 and 3 selected,
    // pos starts at 1; the first call returns 0 and sets pos to 4, the second returns 3 and sets
    // it to null. Because pos holds an index, inserting or deleting rows during the walk makes it
    // point at a different row.
    int next = GetNextItem(item, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1));
    return item;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
    if (!rect) return FALSE;
    // The message reads from left which part of the row is wanted, then overwrites the whole
    // rectangle with the answer.
    rect->left = static_cast<LONG>(code);
    return sendBool(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const {
    // Top and left are inputs here, column and area, until the control replaces them with the
    // bounds.
    rect.top = subItem;
    rect.left = area;
    return sendBool(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect)));
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    int item = HitTest(&info);
    if (flags) *flags = info.flags;
    return item;
}

// The edit box belongs to the list view, which destroys it when editing ends, so the returned
// pointer must not be kept beyond that.
CEdit* CListCtrl::EditLabel(int item) {
    return static_cast<CEdit*>(
        CWnd::FromHandle(reinterpret_cast<HWND>(send(LVM_EDITLABEL, static_cast<WPARAM>(item)))));
}

CEdit* CListCtrl::GetEditControl() const {
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(send(LVM_GETEDITCONTROL))));
}

// ---------------------------------------------------------------------------
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = mask;
    ins.item.pszText = const_cast<LPSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    ins.item.state = state;
    ins.item.stateMask = stateMask;
    ins.item.lParam = param;
    return InsertItem(&ins);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Room for 4095 characters and the terminator. TVM_GETITEM reports success but no length, so
    // there is no retry with a larger buffer as in the list control.
    std::vector<char> buf(4096);
    TVITEM tv{};
    // TVIF_HANDLE marks hItem as valid, which is how the tree knows the item being asked about.
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buf.data();
    tv.cchTextMax = static_cast<int>(buf.size());
    return GetItem(&tv) ? CString(buf.data()) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
    TVITEM tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = const_cast<LPSTR>(text);
    return SetItem(&tv);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    // As with the list control, zero can mean either failure or a stored zero.
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    tv.lParam = static_cast<LPARAM>(data);
    return SetItem(&tv);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.state = state;
    tv.stateMask = mask;
    return SetItem(&tv);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    if (!rect) return FALSE;
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it will fill.
    // The assertion above ensures that the handle fits, and memcpy avoids writing through a
    // pointer of the wrong type.
    std::memcpy(rect, &item, sizeof item);  // the item goes in the rectangle
    return sendBool(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
    TVHITTESTINFO info{};
    info.pt = pt;
    auto item = reinterpret_cast<HTREEITEM>(send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return item;
}

// ---------------------------------------------------------------------------
namespace {
bool toSystemTime(const CTime& time, SYSTEMTIME* st) { return time.GetAsSystemTime(*st); }

// Serves both MCM_SETRANGE and DTM_SETRANGE, which take the same two-element array, minimum first.
// A null bound leaves its element zeroed and its flag off, so the control does not read it as a
// date.
BOOL setRange(const plat::mfc::Sender& ctl, UINT msg, const SYSTEMTIME* minimum, const SYSTEMTIME* maximum) {
    SYSTEMTIME limits[2]{};
    WPARAM flags = 0;
    if (minimum) {
        limits[0] = *minimum;
        flags |= GDTR_MIN;
    }
    if (maximum) {
        limits[1] = *maximum;
        flags |= GDTR_MAX;
    }
    return ::SendMessage(ctl.m_hWnd, msg, flags, reinterpret_cast<LPARAM>(limits)) ? TRUE : FALSE;
}
}  // namespace

BOOL CMonthCalCtrl::GetCurSel(CTime& time) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    // The calendar selects a day, not a time, so the time fields are cleared and the result is
    // midnight of that day.
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    time = CTime(st);
    return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const CTime& time) {
    SYSTEMTIME st{};
    // A time that cannot be converted stops here, and no message is sent.
    return toSystemTime(time, &st) && SetCurSel(&st);
}

BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum) {
    return setRange(*this, MCM_SETRANGE, minimum, maximum);
}

int CMonthCalCtrl::GetMonthRange(SYSTEMTIME* first, SYSTEMTIME* last, DWORD flags) const {
    SYSTEMTIME range[2]{};
    int n = sendInt(MCM_GETMONTHRANGE, flags, reinterpret_cast<LPARAM>(range));
    if (first) *first = range[0];
    if (last) *last = range[1];
    return n;
}

BOOL CMonthCalCtrl::SetFirstDayOfWeek(int day, int* old) {
    // The old first day comes back in the low word; the high word is a flag and is dropped.
    LRESULT r = send(MCM_SETFIRSTDAYOFWEEK, 0, day);
    if (old) *old = LOWORD(static_cast<uintptr_t>(r));
    return TRUE;
}

int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* localeDefault) const {
    LRESULT r = send(MCM_GETFIRSTDAYOFWEEK);
    // The high word is nonzero when a day other than the locale's was set, hence the inverted
    // test.
    if (localeDefault) *localeDefault = HIWORD(static_cast<uintptr_t>(r)) == 0;
    return LOWORD(static_cast<uintptr_t>(r));
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
    SYSTEMTIME st{};
    DWORD r = GetTime(&st);
    // When the control holds no date the caller's value stays untouched, so the return code must
    // be checked before using time.
    if (r == GDT_VALID) time = CTime(st);
    return r;
}

BOOL CDateTimeCtrl::SetTime(const CTime* time) {
    // The cast selects the SYSTEMTIME overload; a bare nullptr would match both pointer overloads.
    if (!time) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    return toSystemTime(*time, &st) && SetTime(&st);
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum) {
    return setRange(*this, DTM_SETRANGE, minimum, maximum);
}

void CProgressCtrl::GetRange(int& low, int& high) const {
    PBRANGE r{};
    // Both limits are read from the structure because the message's return value carries just one
    // of them.
    send(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    low = r.iLow;
    high = r.iHigh;
}
