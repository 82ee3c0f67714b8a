/*
 * Shows rows in a list view, keeps the current row in step with mouse clicks and fits the column
 * widths to the contents. Columns are added and removed through addColumn and removeColumn, which
 * keep m_nColumns equal to what the control accepted. listColAutoWidth relies on that count when
 * it walks the columns. The click handlers go through takeSelection, while a column click runs a
 * sort that leaves rows comparing equal.
 */
#include "brastow/booklist.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(bookList, CListView)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &bookList::OnColumnclick)
ON_NOTIFY_REFLECT(NM_CLICK, &bookList::OnClick)
ON_NOTIFY_REFLECT(NM_RCLICK, &bookList::OnRclick)
ON_NOTIFY_REFLECT(NM_RETURN, &bookList::OnReturn)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, &bookList::OnKeydown)
ON_NOTIFY_RANGE(HDN_ITEMCHANGINGA, 0, 0xFFFF, &bookList::OnItemchanging)
ON_NOTIFY_RANGE(HDN_ITEMCHANGEDA, 0, 0xFFFF, &bookList::OnItemchanged)
ON_WM_KILLFOCUS()
ON_WM_CHAR()
ON_NOTIFY_REFLECT(NM_DBLCLK, &bookList::OnDblclk)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &bookList::OnItemchanged)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGING, &bookList::OnItemchanging)
END_MESSAGE_MAP()

namespace {
constexpr int kTextMax = 512;

// The sort of the base list: every pair of rows compares equal.
struct SortContext {
    // The list and column reach the comparison as its third argument, which keepOrder ignores.
    bookList* list;
    int column;
};
int CALLBACK keepOrder(LPARAM, LPARAM, LPARAM) { return 0; }
}  // namespace

bookList::bookList() { bookListCreateFont(10, "Courier New"); }

bookList::~bookList() {
    delete m_pFont;
    m_pFont = nullptr;
    if (m_hWnd) DestroyWindow();
}

// Replaces the owned font; a null face only frees the old one. If the font cannot be made,
// m_nFontSize is set to 0.
LONG bookList::bookListCreateFont(int points, const char* face) {
    delete m_pFont;
    m_pFont = nullptr;
    if (!face) return S_OK;
    m_pFont = new CFont;
    m_nFontSize = points;
    if (!m_pFont->CreatePointFont(points * 10, face)) m_nFontSize = 0;
    return S_OK;
}

LONG bookList::bookListSetFont() {
    if (!m_pFont) return E_UNEXPECTED;
    SetFont(m_pFont, TRUE);
    return S_OK;
}

// The count goes up only when the control returns a valid index, so a refused column does not
// upset later walks over the columns.
int bookList::addColumn(LONG column, const LVCOLUMN* description) {
    int at = GetListCtrl().InsertColumn(column, description);
    if (at >= 0) ++m_nColumns;
    return at;
}

bool bookList::removeColumn(LONG column) {
    if (!GetListCtrl().DeleteColumn(column)) return false;
    if (m_nColumns > 0) --m_nColumns;
    return true;
}

LONG bookList::bookListInsertColumn(LONG column, LVCOLUMN* description) {
    if (!description || column < 0) return E_UNEXPECTED;
    addColumn(column, description);
    return S_OK;
}

LONG bookList::bookListDeleteColumn(LONG column) {
    if (column < 0) return E_UNEXPECTED;
    removeColumn(column);
    return S_OK;
}

LONG bookList::Columnclick(NMHDR* header) {
    // The context can live on the stack because SortItems finishes sorting before it returns.
    SortContext context{this, header ? reinterpret_cast<NMLISTVIEW*>(header)->iSubItem : 0};
    GetListCtrl().SortItems(keepOrder, reinterpret_cast<DWORD_PTR>(&context));
    return S_OK;
}

LONG bookList::bookpagePrint() {
    MessageBox("Cannot Print from this location.", "Print failure.", MB_OK);
    return S_OK;
}

LONG bookList::bookpagePrintPreview() {
    MessageBox("Cannot do PrintPreview from this location.", "Print failure.", MB_OK);
    return S_OK;
}

// Takes the first selected row as the current one. The column is set to -1 because the selection
// tells only the row. With nothing selected, as after a click on empty space, the earlier row and
// column stay.
void bookList::takeSelection() {
    POSITION pos = GetListCtrl().GetFirstSelectedItemPosition();
    if (!pos) return;
    m_nCurRow = GetListCtrl().GetNextSelectedItem(pos);
    m_nCurColumn = -1;
}

void bookList::OnColumnclick(NMHDR* header, LRESULT* result) { *result = Columnclick(header); }

void bookList::OnClick(NMHDR*, LRESULT* result) {
    takeSelection();
    *result = 0;
}

void bookList::OnRclick(NMHDR*, LRESULT* result) {
    takeSelection();
    *result = 0;
}

void bookList::OnDblclk(NMHDR*, LRESULT* result) {
    takeSelection();
    *result = 0;
}

void bookList::OnReturn(NMHDR*, LRESULT* result) { *result = 0; }
void bookList::OnKeydown(NMHDR*, LRESULT* result) { *result = 0; }
// A result of 0 lets the pending change go ahead.
void bookList::OnItemchanging(NMHDR*, LRESULT* result) { *result = 0; }
void bookList::OnItemchanged(NMHDR*, LRESULT* result) { *result = 0; }

// Works in two passes: the titles give each column a starting width, then the cells widen it.
// Widths are measured as a run of X characters in the list's font. It also rewrites the cells,
// trimming blanks and redrawing rule rows.
void bookList::listColAutoWidth() {
    CListCtrl& list = GetListCtrl();
    int rows = list.GetItemCount();
    if (rows <= 0 || m_nColumns <= 0) return;
    struct Entry {
        int chars = 0;
        int width = 0;
    };
    std::vector<Entry> entries(static_cast<size_t>(m_nColumns));
    auto widthOf = [&](int chars) { return list.GetStringWidth(std::string(static_cast<size_t>(chars), 'X').c_str()); };

    char text[kTextMax];
    for (int c = 0; c < m_nColumns; ++c) {
        LVCOLUMN col{};
        col.mask = LVCF_TEXT;
        col.pszText = text;
        col.cchTextMax = kTextMax;
        text[0] = '\0';
        if (!list.GetColumn(c, &col)) continue;
        // A title counts as at least 5 characters plus a quarter: "Name" gives 5 + 1 = 6 and
        // "Customer" gives 8 + 2 = 10.
        int n = std::max<int>(static_cast<int>(std::strlen(text)), 5);
        n += n / 4;
        entries[static_cast<size_t>(c)] = {n, widthOf(n)};
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            Entry& e = entries[static_cast<size_t>(c)];
            CString cell = list.GetItemText(r, c);
            if (cell.GetLength() >= kTextMax) cell = cell.Left(kTextMax - 1);
            // A rule row takes the width known when it is reached, so rows further down do not
            // lengthen it. Under a 6-character title it gets 6 dashes; after a cell of 8
            // characters it gets 12.
            if (!cell.IsEmpty() && cell[0] == '-') {
                // A rule: as wide as the column so far.
                list.SetItemText(r, c, std::string(static_cast<size_t>(e.chars), '-').c_str());
                // Skipping the rest keeps a rule from widening the column it was fitted to.
                continue;
            }
            cell.Trim(" ");
            list.SetItemText(r, c, cell);
            // Cells get half as much again, where titles get a quarter: 8 characters count as 12.
            int n = std::max(cell.GetLength(), 5);
            int w = n + n / 2;
            int px = widthOf(w);
            // Characters and pixels are replaced together, so a later rule matches the widest
            // entry so far.
            if (e.width == 0 || e.width < px) e = {w, px};
        }
    }
    for (int c = 0; c < m_nColumns; ++c)
        if (entries[static_cast<size_t>(c)].width) list.SetColumnWidth(c, entries[static_cast<size_t>(c)].width);
}
