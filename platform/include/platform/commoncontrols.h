// The common controls: tab control, list view (with its header), tree view,
// month calendar, date-time picker, progress bar and up-down arrows. ANSI
// forms only; the usual Win32 numbers.
#pragma once
#include <string>

#include "platform/winapi.h"

// ---------------------------------------------------------------------------
struct INITCOMMONCONTROLSEX {
    // By Win32 convention the caller stores sizeof(INITCOMMONCONTROLSEX) here before the call.
    DWORD dwSize;
    // The ICC_ bits of the wanted control families, joined with OR.
    DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_HOTKEY_CLASS = 0x00000040;
constexpr DWORD ICC_ANIMATE_CLASS = 0x00000080;
// The union of the eight bits above, 0x01 to 0x80, so a bit test against it matches any one of
// them. ICC_DATE_CLASSES (0x100) lies outside it: a caller who wants the calendar or date picker
// names that bit as well.
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
constexpr DWORD ICC_USEREX_CLASSES = 0x00000200;
constexpr DWORD ICC_COOL_CLASSES = 0x00000400;
constexpr DWORD ICC_INTERNET_CLASSES = 0x00000800;
constexpr DWORD ICC_PAGESCROLLER_CLASS = 0x00001000;
constexpr DWORD ICC_NATIVEFNTCTL_CLASS = 0x00002000;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);
void InitCommonControls();

// The class names are macros, so they can be joined to neighbouring string literals and no
// namespace holds them.
#define WC_LISTVIEW "SysListView32"
#define WC_HEADER "SysHeader32"
#define WC_TREEVIEW "SysTreeView32"
#define WC_TABCONTROL "SysTabControl32"
#define MONTHCAL_CLASS "SysMonthCal32"
#define DATETIMEPICK_CLASS "SysDateTimePick32"
#define PROGRESS_CLASS "msctls_progress32"
#define UPDOWN_CLASS "msctls_updown32"

// Common notification codes
constexpr UINT NM_FIRST = 0;
// NM_FIRST is an unsigned 0, so these codes wrap: NM_CLICK, 0 - 2, is 0xFFFFFFFE. Compare them as
// UINT; widened to a signed 64-bit number the code is 4294967294, not -2.
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
// The numbers jump from 8 to 12 and from 13 to 16 because they are the Win32 ones; do not renumber
// to close the gaps.
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr UINT NM_HOVER = NM_FIRST - 13;
constexpr UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;

// ---------------------------------------------------------------------------
// Tab control
constexpr UINT TCM_FIRST = 0x1300;
// Each control's messages count up from a base of its own: 0x1000 list view, 0x1100 tree view,
// 0x1200 header, 0x1300 tabs. This one is 0x1302.
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_SETITEMEXTRA = TCM_FIRST + 14;
// The offset is decimal while the base is hexadecimal: 40 is 0x28, which makes this 0x1328.
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_REMOVEIMAGE = TCM_FIRST + 42;
constexpr UINT TCM_SETPADDING = TCM_FIRST + 43;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
constexpr UINT TCM_SETMINTABWIDTH = TCM_FIRST + 49;
constexpr UINT TCM_DESELECTALL = TCM_FIRST + 50;
constexpr UINT TCM_HIGHLIGHTITEM = TCM_FIRST + 51;
constexpr UINT TCM_SETEXTENDEDSTYLE = TCM_FIRST + 52;
constexpr UINT TCM_GETEXTENDEDSTYLE = TCM_FIRST + 53;
// The 0u operands make the subtraction unsigned, where wrapping is defined: 4294966746 with a
// 32-bit UINT. Codes then count down from here, so TCN_SELCHANGE is 4294966745.
constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// Comes before the selection moves, and in Win32 a non-zero answer keeps the old tab;
// TCN_SELCHANGE follows once the new one is selected.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_RTLREADING = 0x0004;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;
constexpr DWORD TCIS_BUTTONPRESSED = 0x0001;
constexpr DWORD TCIS_HIGHLIGHTED = 0x0002;
constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
// The same bit as TCS_BOTTOM. Which edge it means depends on TCS_VERTICAL, so read the two bits
// together.
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_MULTISELECT = 0x0004;
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
constexpr DWORD TCS_FORCELABELLEFT = 0x0020;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
// A zero style names the default and cannot be tested with &: style & TCS_TABS is 0 for every
// style. Test that TCS_BUTTONS is clear instead; TCS_SINGLELINE and TCS_RIGHTJUSTIFY work the same
// way.
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_RIGHTJUSTIFY = 0x0000;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_RAGGEDRIGHT = 0x0800;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
// The control's own styles end at this bit: a Win32 window style keeps its low 16 bits for the
// class and the upper ones for the WS_ styles.
constexpr DWORD TCS_FOCUSNEVER = 0x8000;
constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
// Comes to 0x0006. A hit reports the icon or the label, so test flags & TCHT_ONITEM rather than
// equality.
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

struct TCITEM {
    // TCIF_ bits naming the fields that take part. In Win32 the others are ignored on a set and
    // left alone on a get, so a forgotten bit loses its field without an error.
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    // Size of the pszText buffer when text is fetched; it has no part in setting text, which ends
    // at its terminator.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using TCITEMA = TCITEM;
using LPTCITEM = TCITEM*;
struct TCHITTESTINFO {
    POINT pt;
    // Filled in by the hit test with TCHT_ bits; pt is what the caller supplies.
    UINT flags;
};

// ---------------------------------------------------------------------------
// Header control (the column titles of a report list view)
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_GETITEM = HDM_FIRST + 3;
constexpr UINT HDN_FIRST = 0u - 300u;
// Minus 0 makes the first code equal to HDN_FIRST itself, 4294966996 as a 32-bit UINT.
constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 0;
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 2;
constexpr UINT HDN_ITEMDBLCLICK = HDN_FIRST - 3;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 5;
constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 6;
constexpr UINT HDN_ENDTRACK = HDN_FIRST - 7;
constexpr UINT HDN_TRACK = HDN_FIRST - 8;
// The A names are the same numbers, as there are only ANSI forms here. A switch that lists both
// HDN_ITEMCHANGING and HDN_ITEMCHANGINGA does not compile, since the case values repeat.
constexpr UINT HDN_ITEMCHANGINGA = HDN_ITEMCHANGING;
constexpr UINT HDN_ITEMCHANGEDA = HDN_ITEMCHANGED;
constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_ORDER = 0x0080;

struct HDITEM {
    // HDI_ bits, which differ from the list view's column bits: width is 0x0001 here but
    // LVCF_WIDTH is 0x0002.
    UINT mask;
    int cxy;
    LPSTR pszText;
    void* hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using HDITEMA = HDITEM;
struct NMHEADER {
    // Stays the first member: a WM_NOTIFY handler gets a pointer to an NMHDR, reads the code and
    // only then casts it to the full struct. A field put before it would break that cast in each
    // of the notification structs below too.
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};
using NMHEADERA = NMHEADER;

// ---------------------------------------------------------------------------
// List view
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
// This is 0x1001, the number that MCM_GETCURSEL and DTM_GETSYSTEMTIME also have. A message number
// therefore means nothing until the class of the receiving window is known.
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEM = LVM_FIRST + 5;
constexpr UINT LVM_SETITEM = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETCALLBACKMASK = LVM_FIRST + 10;
constexpr UINT LVM_SETCALLBACKMASK = LVM_FIRST + 11;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEM = LVM_FIRST + 13;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_SETITEMPOSITION = LVM_FIRST + 15;
constexpr UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
constexpr UINT LVM_GETSTRINGWIDTH = LVM_FIRST + 17;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_ARRANGE = LVM_FIRST + 22;
constexpr UINT LVM_EDITLABEL = LVM_FIRST + 23;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETVIEWRECT = LVM_FIRST + 34;
constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_GETORIGIN = LVM_FIRST + 41;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58;
constexpr UINT LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
// The highest list view message, 0x10B3, still lies below the tree view's base of 0x1100, so the
// two ranges do not meet.
constexpr UINT LVM_CANCELEDITLABEL = LVM_FIRST + 179;

// Each control's notifications have a block of their own, so codes from different controls can
// share one switch: the list view's run from -100 to -155, the header's from -300 to -308 and the
// tree view's from -401 to -412, taken as signed.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 5;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 6;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT LVN_HOTTRACK = LVN_FIRST - 21;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 50;
constexpr UINT LVN_SETDISPINFO = LVN_FIRST - 51;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_BEGINLABELEDITA = LVN_BEGINLABELEDIT;
constexpr UINT LVN_ENDLABELEDITA = LVN_ENDLABELEDIT;

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view is a two-bit number, not a set of flags: LVS_LIST (3) contains the bit of LVS_REPORT
// (1). Compare (style & LVS_TYPEMASK) == LVS_REPORT; for style 0x0007 that gives 3, a list,
// although style & LVS_REPORT is non-zero.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_ALIGNLEFT = 0x0800;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// The extended styles reuse the numbers of the ordinary ones: LVS_EX_CHECKBOXES and LVS_SINGLESEL
// are both 0x0004. They travel through LVM_SETEXTENDEDLISTVIEWSTYLE and must not be mixed into the
// window style.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x00000080;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIF_NORECOMPUTE = 0x0800;
// LVIS_ bits describe an item's state, LVIF_ bits choose struct fields, and their numbers overlap:
// LVIF_IMAGE and LVIS_SELECTED are both 0x0002, so a mix-up compiles and does something else.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
// Bits 12 to 15 hold a one-based state image number, with 0 for none. Image 2 is stored as 2 << 12
// = 0x2000 and read back with (state & 0xF000) >> 12. In Win32 check boxes use 1 for unchecked and
// 2 for checked.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_CUT = 0x0004;
constexpr UINT LVNI_DROPHILITED = 0x0008;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;
constexpr UINT LVNI_TOLEFT = 0x0400;
constexpr UINT LVNI_TORIGHT = 0x0800;
// The LVIR_ values are plain choices from 0 to 3, so they are compared and not combined.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// Comes to 0x000E. LVHT_ONITEMSTATEICON and LVHT_ABOVE share 0x0008, so a point above the list
// also meets this test; the item index of the hit test tells the two apart.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVCF_IMAGE = 0x0010;
constexpr UINT LVCF_ORDER = 0x0020;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
// Alignment is a number in the low two bits of fmt: mask with this first, then compare with
// LVCFMT_RIGHT or LVCFMT_CENTER.
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
// Stands where a pixel width would and asks the control to measure the contents. It is negative,
// so a width must stay signed and cannot be checked merely for being non-zero.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;
constexpr UINT LVKF_ALT = 0x0001;
constexpr UINT LVKF_CONTROL = 0x0002;
constexpr UINT LVKF_SHIFT = 0x0004;

struct LVCOLUMN {
    // LVCF_ bits for the fields in use. LVCF_FMT covers fmt, LVCF_WIDTH covers cx and LVCF_TEXT
    // covers pszText.
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};
using LVCOLUMNA = LVCOLUMN;
using LPLVCOLUMN = LVCOLUMN*;

struct LVITEM {
    UINT mask;
    // Counted from 0, as is iSubItem, where 0 means the item itself and 1 upwards its further
    // columns.
    int iItem;
    int iSubItem;
    UINT state;
    // The LVIS_ bits that a change may touch; the rest keep their value. To deselect, give state 0
    // with stateMask LVIS_SELECTED: an item at 0x0003 (focused and selected) becomes 0x0001. With
    // a stateMask of 0 nothing changes.
    UINT stateMask;
    LPSTR pszText;
    // Characters that fit in pszText, the terminator included, when the text is asked for.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LVITEMA = LVITEM;
using LPLVITEM = LVITEM*;

struct NMLISTVIEW {
    NMHDR hdr;
    // In Win32 this is -1 when a change applies to all the items at once, so check it before using
    // it as an index.
    int iItem;
    int iSubItem;
    // New and old state are read as a pair. An item has just become selected when LVIS_SELECTED is
    // in the new and not in the old: old 0x0001, new 0x0003 is a selection, while old 0x0002, new
    // 0x0003 is only a focus change.
    UINT uNewState;
    UINT uOldState;
    // Holds LVIF_ bits, not LVIS_ ones: look for LVIF_STATE here before the two states are
    // compared.
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

struct NMITEMACTIVATE {
    // The members down to lParam match NMLISTVIEW in type and order; keep them in step for code
    // that reads either notification through the shorter struct.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVDISPINFO {
    NMHDR hdr;
    // Its mask tells the direction of the exchange: for LVN_GETDISPINFO the handler fills in the
    // fields the mask asks for. After a cancelled label edit Win32 gives a null pszText in
    // LVN_ENDLABELEDIT.
    LVITEM item;
};
using NMLVDISPINFOA = NMLVDISPINFO;
using LV_DISPINFO = NMLVDISPINFO;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LPNMLVKEYDOWN = NMLVKEYDOWN*;
using LV_KEYDOWN = NMLVKEYDOWN;

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    // The hit test writes this, and in Win32 it is -1 where no item lies under pt.
    int iItem;
    int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct LVFINDINFO {
    // LVFI_ bits choose what is compared: LVFI_PARAM looks at lParam, LVFI_STRING and LVFI_PARTIAL
    // at psz.
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
using LVFINDINFOA = LVFINDINFO;

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// ---------------------------------------------------------------------------
// Tree view
struct TreeItemRecord;
using HTREEITEM = TreeItemRecord*;
// Marker values, not addresses: compare them and never dereference them. reinterpret_cast is not
// allowed in a constexpr, hence inline const, which also gives the program one object for each.
// This one stands for the invisible parent of the top-level items.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
// The casts go through intptr_t so that the negative number fills a pointer of any width. This is
// one above TVI_ROOT, and the three from here on are positions among siblings, not parents.
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEM = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEM = TV_FIRST + 12;
constexpr UINT TVM_SETITEM = TV_FIRST + 13;
constexpr UINT TVM_EDITLABEL = TV_FIRST + 14;
constexpr UINT TVM_GETEDITCONTROL = TV_FIRST + 15;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;
constexpr UINT TVM_ENDEDITLABELNOW = TV_FIRST + 22;
constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;

// Unlike LVN_FIRST, the base itself names no notification here; the first is one below it,
// 4294966895 as a 32-bit UINT.
constexpr UINT TVN_FIRST = 0u - 400u;
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 3;
constexpr UINT TVN_SETDISPINFO = TVN_FIRST - 4;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 7;
constexpr UINT TVN_BEGINRDRAG = TVN_FIRST - 8;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 11;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVN_SELCHANGINGA = TVN_SELCHANGING;
constexpr UINT TVN_SELCHANGEDA = TVN_SELCHANGED;
constexpr UINT TVN_ITEMEXPANDINGA = TVN_ITEMEXPANDING;
constexpr UINT TVN_ITEMEXPANDEDA = TVN_ITEMEXPANDED;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
// Says that hItem is valid; the item's other data have bits of their own.
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
// Records that the item has been expanded at some time, while TVIS_EXPANDED tells whether it is
// open now. Code that fills children on first expansion can test this bit.
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equals TVE_COLLAPSE | TVE_EXPAND, so the low two bits are a number: compare (action & 3) ==
// TVE_EXPAND, as a plain & is also true for a toggle.
constexpr UINT TVE_TOGGLE = 0x0003;
// A modifier that Win32 takes together with TVE_COLLAPSE, as 0x8001; it also removes the children,
// so their handles are dead afterwards.
constexpr UINT TVE_COLLAPSERESET = 0x8000;
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
// The caret is the selected item: TVM_GETNEXTITEM with this code fetches it and TVM_SELECTITEM
// with it moves the selection.
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
// Made of 0x0040, 0x0004 and 0x0002. The first is the state icon's bit in Win32 and has no
// constant here, so the sum is written as a number.
constexpr UINT TVHT_ONITEM = 0x0046;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_RTLREADING = 0x0040;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;

struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    // Works as in LVITEM: only the state bits named here are meant, so expanding and bold can be
    // handled without disturbing the selection.
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    // Used as a flag more than a count: 1 shows the expand button even while the item has no
    // children, so they can be added at TVN_ITEMEXPANDING.
    int cChildren;
    LPARAM lParam;
};
using TVITEMA = TVITEM;
using LPTVITEM = TVITEM*;

struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    // An existing sibling's handle, or TVI_FIRST, TVI_LAST or TVI_SORT.
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using TVINSERTSTRUCTA = TVINSERTSTRUCT;

struct NMTREEVIEW {
    NMHDR hdr;
    // Its meaning follows the code in hdr: a TVC_ cause for selection changes, a TVE_ action for
    // expansion. The numbers overlap, as 1 is both TVC_BYMOUSE and TVE_COLLAPSE, so look at the
    // code first.
    UINT action;
    // Filled for selection changes, where it is the item being left; expansion notifications
    // describe their item in itemNew.
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using NMTREEVIEWA = NMTREEVIEW;
using LPNMTREEVIEW = NMTREEVIEW*;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

// ---------------------------------------------------------------------------
// Month calendar and date-time picker share the messages 0x1001 and 0x1002.
using MONTHDAYSTATE = DWORD;
using LPMONTHDAYSTATE = MONTHDAYSTATE*;

constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
constexpr UINT MCM_GETMAXSELCOUNT = MCM_FIRST + 3;
constexpr UINT MCM_SETMAXSELCOUNT = MCM_FIRST + 4;
constexpr UINT MCM_GETSELRANGE = MCM_FIRST + 5;
constexpr UINT MCM_SETSELRANGE = MCM_FIRST + 6;
constexpr UINT MCM_GETMONTHRANGE = MCM_FIRST + 7;
constexpr UINT MCM_SETDAYSTATE = MCM_FIRST + 8;
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
constexpr UINT MCM_SETCOLOR = MCM_FIRST + 10;
constexpr UINT MCM_GETCOLOR = MCM_FIRST + 11;
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
constexpr UINT MCM_HITTEST = MCM_FIRST + 14;
constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;
constexpr UINT MCM_GETMONTHDELTA = MCM_FIRST + 19;
constexpr UINT MCM_SETMONTHDELTA = MCM_FIRST + 20;
// From here the codes count up from the base, not down: MCN_SELCHANGE is -750 + 1 = -749 as a
// signed number. Copying the minus sign of the earlier blocks would give other codes.
constexpr UINT MCN_FIRST = 0u - 750u;
constexpr UINT MCN_SELCHANGE = MCN_FIRST + 1;
constexpr UINT MCN_GETDAYSTATE = MCN_FIRST + 3;
constexpr UINT MCN_SELECT = MCN_FIRST + 4;
constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;
constexpr UINT GMR_VISIBLE = 0;
constexpr UINT GMR_DAYSTATE = 1;

constexpr UINT DTM_FIRST = 0x1000;
// The overlap with the calendar runs on to 0x100A: DTM_SETRANGE and MCM_SETMAXSELCOUNT are both
// 0x1004, for instance.
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_SETFORMAT = DTM_FIRST + 5;
constexpr UINT DTM_SETMCCOLOR = DTM_FIRST + 6;
constexpr UINT DTM_GETMCCOLOR = DTM_FIRST + 7;
constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;
constexpr UINT DTM_SETMCFONT = DTM_FIRST + 9;
constexpr UINT DTM_GETMCFONT = DTM_FIRST + 10;
constexpr UINT DTN_FIRST = 0u - 760u;
// Also counts up, from -760. The last, DTN_CLOSEUP, is -753 and so stays clear of the calendar's
// codes.
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
constexpr UINT DTN_USERSTRING = DTN_FIRST + 2;
constexpr UINT DTN_WMKEYDOWN = DTN_FIRST + 3;
constexpr UINT DTN_FORMAT = DTN_FIRST + 4;
constexpr UINT DTN_FORMATQUERY = DTN_FIRST + 5;
constexpr UINT DTN_DROPDOWN = DTN_FIRST + 6;
constexpr UINT DTN_CLOSEUP = DTN_FIRST + 7;
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
// Contains the bit of DTS_LONGDATEFORMAT, just as DTS_TIMEFORMAT (0x0009) contains DTS_UPDOWN.
// Test this format whole, (style & 0x000C) == 0x000C, before the long one.
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;
// The answer is not a yes or no: GDT_VALID, the good case, is 0, while GDT_NONE and this are both
// non-zero.
constexpr LRESULT GDT_ERROR = -1;
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;
// GDTR_ bits tell which ends of a date range are set, so a range can be open at either side.
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

struct NMDAYSTATE {
    NMHDR nmhdr;
    SYSTEMTIME stStart;
    int cDayState;
    // Array of cDayState entries, one for each month from stStart on. Bit 0 is day 1, so marking
    // day 10 sets 1 << 9 = 0x0200.
    LPMONTHDAYSTATE prgDayState;
};
using LPNMDAYSTATE = NMDAYSTATE*;
struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;
using LPNMSELCHANGE = NMSELCHANGE*;
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    // Read before st: with GDT_NONE the picker holds no date and st is not to be used.
    DWORD dwFlags;
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

// ---------------------------------------------------------------------------
// Progress bar
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// PBM_SETRANGE packs both ends into 16-bit halves of one parameter, where 70000 would be cut to
// 4464; this form passes each end whole.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETMARQUEE = WM_USER + 10;
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
constexpr DWORD PBS_MARQUEE = 0x08;
struct PBRANGE {
    // Both ends are signed ints, so the range may start below zero.
    int iLow;
    int iHigh;
};

// ---------------------------------------------------------------------------
// Up-down arrows (a tab control makes one when its tabs do not fit). A click
// on an arrow asks UDN_DELTAPOS (non-zero refuses), moves the position within
// the range and tells the parent WM_HSCROLL (UDS_HORZ) or WM_VSCROLL with
// SB_THUMBPOSITION and the new position.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
// The full-width partner of UDM_SETPOS, whose position is a 16-bit value in Win32.
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_FIRST = 0u - 721u;
// One below the base, -722 as a signed number, which keeps it apart from the other controls'
// codes.
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
struct NMUPDOWN {
    NMHDR hdr;
    // The position before the step; the proposed one is iPos + iDelta, so 5 with -1 asks for 4.
    // The handler is asked before the move, so it should not take iPos for the new value.
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

// ---------------------------------------------------------------------------
// Image lists: numbered icons a tree view (TVM_SETIMAGELIST) or a list view
// (LVM_SETIMAGELIST) shows beside its items by their image numbers. An icon
// is a picture named in a module's resources (plat::res::findIcon); the
// desktop draws it. A list is its creator's to destroy; the controls that
// show it only refer to it, and show nothing once it is gone.
struct ImageListRecord;
using HIMAGELIST = ImageListRecord*;
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR32 = 0x0020;
// TVSIL_ and LVSIL_ name the slot a list is put in. Normal is 0 and state is 2 for both controls;
// 1, the small icons, exists for the list view alone.
constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
// cx and cy are the size of one image in pixels; initial and grow count images.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds the icon's picture (index -1) or replaces one; the index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Index -1 means append. Keep the returned index, as it is what goes into iImage, and check it for
// -1 first.
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

namespace plat::ui {
// The picture at an index of a list that still exists; empty otherwise.
std::string imagePicture(HIMAGELIST list, int index);
}  // namespace plat::ui
