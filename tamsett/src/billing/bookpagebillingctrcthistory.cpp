// The payment history grids of the User Billing page: a right click on the
// water bill list or the order bill list opens the picked holder's history
// rows of that kind, oldest first, in a control frame under the list, as
// wide as the page. Clicking a row selects its bill in the page's list (not
// for payment); the Method column can be corrected in place and is written
// back into that one history row (not on a read-only page).
#include <cstdlib>
#include <cstring>

#include "bookpagebillingctrctdetail.h"
#include "brastow/busymark.h"
#include "brastow/book.h"
#include "brastow/brastowapp.h"
#include "brastow/runprogress.h"
#include "brastow/pagecontrols.h"
#include "brastow/sqleditcell.h"
#include "brastow/sqllist.h"
#include "platform/clock.h"
#include "platform/sqlrewrite.h"
#include "quillard/billinglistitems.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rowmarkers.h"
#include "bookpagebillingctrct.h"

using namespace billingpage;
using BillingPage = bookpageBillingCTRCT;
using brastow::controls::listData;

// What the water bill grid and the order bill grid differ in.
struct BillHistoryKind {
    // Also the title of the box that reports a failed read.
    const char* caption;
    int pageList;       // the page's list the grid coordinates with
    int lastHidden;     // columns 0 to this hold ids and take no room
    int nameColumn;     // filled by the writer
    int balanceColumn;  // not totalled
    int methodColumn;   // edited in place
    int lastColumn;     // ends a row
    const char* table;  // the history table and its key
    const char* key;
    const char* minimumKey;  // the caption setting of minimum rows
    // Builds the select for one user. The column numbers above count its columns from 0, so both
    // change together.
    CString (*statement)(LONG userID);
    // Gives the name for the id in column 2; the writer calls it only with an id above 0.
    CString (*name)(kestraneCDatabase& database, LONG id);
};

namespace {

// Columns 0 to 3 are the ids of the history row, bill, tax and assessment, then come name,
// payment, balance, method and date. Other code reads 0, 2 and 3 by number, so a column added in
// front shifts them all. The addr_ln_2 text only provides a cell that the writer fills with the
// assessment's name.
CString waterHistory(LONG userID) {
    return "select a.waterbillhistID, a.waterbillID, c.watertaxID, c.waterassessmentIndID, "
           "d.addr_ln_2 as AssessEntity, a.waterbillPayment as Payment, a.waterbillBalance as Balance, "
           "a.paymentMethod as Method, a.updt_dt as TransDate "
           "from WaterBillHist a, WaterBill b, WaterAssessmentInd c, users d "
           "where b.waterbillID = a.waterbillID and c.waterassessmentindID = b.waterassessmentindID "
           "and c.userID = " +
           numberText(userID) + " and d.userID = c.userID order by a.updt_dt;";
}

// One id fewer than the water select: history row, bill and rate in columns 0 to 2, the name in 3.
// OrderBillRate is not joined, because a past-due or minimum bill has a marker in orderbillrateID
// and a join on the rate would lose its history.
CString orderHistory(LONG userID) {
    return "select a.orderbillhistID, a.orderbillID, b.orderbillrateID, c.addr_ln_2 as Source, "
           "a.lastpayment as Payment, a.balance as Balance, a.paymentMethod as Method, a.updt_dt as TransDate "
           "from OrderBillHist a, OrderBill b, users c "
           "where b.orderbillID = a.orderbillID and b.userID = " +
           numberText(userID) + " and c.userID = b.userID order by a.updt_dt;";
}

// The numbers follow waterHistory: ids in 0 to 3, name in 4, balance in 6, method in 7, date in 8
// as the last. Payment, column 5, needs no entry because nothing treats it specially.
const BillHistoryKind kWaterHistory{
    "Assessments Billing Payment History",
    BillingPage::kWaterBills,
    3,
    4,
    6,
    7,
    8,
    "WaterBillHist",
    "waterbillhistID",
    "AssessBillMinimum",
    &waterHistory,
    [](kestraneCDatabase& d, LONG id) { return d.WaterTaxGetName(id, nullptr, nullptr); }};
const BillHistoryKind kOrderHistory{"UoM Order Billing Payment History",
                                    BillingPage::kOrderBills,
                                    2,
                                    3,
                                    5,
                                    6,
                                    7,
                                    "OrderBillHist",
                                    "orderbillhistID",
                                    "UomBillMinimum",
                                    &orderHistory,
                                    [](kestraneCDatabase& d, LONG id) { return d.OrderBillRateGetName(id); }};

// Gives -1 when no row is picked, and 0 for a text that does not begin with a number, as atol
// does.
LONG cellLong(SQLList* list, int row, int column) {
    return row >= 0 ? static_cast<LONG>(std::atol(list->GetItemText(row, column).GetString())) : -1;
}

}  // namespace

// ---- the page's side

void BillingPage::closeHistories() {
    // The page's pointer is cleared before the window goes down, so page code reached during
    // DestroyWindow finds no grid instead of one half destroyed. A null pointer is passed over, so
    // closing twice does no harm.
    auto close = [](auto*& grid) {
        MfcControlSQLBillHistory* closing = grid;
        grid = nullptr;
        if (!closing) return;
        if (closing->GetSafeHwnd()) closing->DestroyWindow();
        delete closing;
    };
    close(m_pGridWB);
    close(m_pGridOB);
}

void BillingPage::MouseRButtonDown(UINT flags, CPoint point) {
    waitCursor();
    const LONG userID = brastow::controls::chosenId(m_hDlg, kUser);
    if (userID <= 0) {
        arrowCursor();
        return;
    }
    // While openHistory is still at work, a further right click skips the lists and goes only to
    // the base page.
    if (!m_bRightClickBusy) {
        RECT page{};
        for (int list : {kWaterBills, kOrderBills}) {
            RECT area{};
            if (!GetWindowRect(GetDlgItem(m_hDlg, list), &area) || !GetWindowRect(m_hDlg, &page)) break;
            // GetWindowRect gives screen coordinates, so point has to be in screen coordinates
            // too.
            if (point.x >= area.left && point.x <= area.right && point.y >= area.top && point.y <= area.bottom) {
                openHistory(list == kWaterBills, userID);
                break;
            }
        }
    }
    bookpage::MouseRButtonDown(flags, point);
    arrowCursor();
}

// The first right click on a list creates its grid and writer; later ones reuse them and only set
// a new statement. Every path that reaches the read therefore has both a window and a writer.
void BillingPage::openHistory(bool water, LONG userID) {
    const BillHistoryKind& kind = water ? kWaterHistory : kOrderHistory;
    brastow::BusyMark busy(m_bRightClickBusy);
    MfcControlSQLBillHistory* grid = water ? static_cast<MfcControlSQLBillHistory*>(m_pGridWB) : m_pGridOB;
    LONG result = 0;
    if (!grid) {
        RECT list{}, page{};
        GetWindowRect(GetDlgItem(m_hDlg, kind.pageList), &list);
        GetWindowRect(m_hDlg, &page);
        // From the list's lower edge to the page's, at full page width: a page from 100 to 900
        // across ending at 700, with a list ending at 400, gives the area 100, 400, 900, 700.
        RECT area{page.left, list.bottom, page.right, page.bottom};
        CWnd* parent = bookpageGetOwner();
        if (water)
            grid = m_pGridWB =
                new MfcControlSQLWB(parent, MfcControlSQL::kList, kind.caption, &area, 1, m_pDatabase, this);
        else
            grid = m_pGridOB =
                new MfcControlSQLOB(parent, MfcControlSQL::kList, kind.caption, &area, 1, m_pDatabase, this);
        // Without a window the object is deleted and the page's pointer cleared, so that the next
        // right click tries again instead of finding a dead grid.
        if (!grid->GetSafeHwnd()) {
            delete grid;
            if (water)
                m_pGridWB = nullptr;
            else
                m_pGridOB = nullptr;
            return;
        }
        grid->SetCoordOnExecute(FALSE);
        // A read-only page's grid opens no cell editor (its method column is
        // editable only while cell editing is on).
        grid->SetCoordEdit(!bookpageGetReadOnly());
        if (SQLList* rows = grid->GetList()) rows->SubItemEdit(kind.methodColumn, 15, TRUE);
        cfBillHistory* writer = nullptr;
        if (water)
            writer = new cfAssessmentsBilling(&result, grid->GetSafeHwnd(), MfcControlSQL::kControlID, 1, m_pDatabase);
        else
            writer = new cfOrderBilling(&result, grid->GetSafeHwnd(), MfcControlSQL::kControlID, 1, m_pDatabase);
        // Only a writer built without error is set up and handed to the grid. A failed one is
        // deleted here, and the grid stays without a writer, which the next right click detects
        // through GetSQLExec.
        if (result == 0) {
            // The ids are hidden, not left out of the select: selecting the bill and saving a
            // corrected method both read them from the row.
            for (int column = 0; column <= kind.lastHidden; ++column) writer->columnSettings[column].bShown = FALSE;
            // Each row holds the balance left at that time, so a sum means nothing: 50.00 followed
            // by 20.00 is not 70.00 owed.
            writer->columnSettings[kind.balanceColumn].bTotal = FALSE;
            grid->SetCoordinateWindow(GetDlgItem(m_hDlg, kind.pageList), SQLList::kCoordListBox);
            grid->SetSQLExec(writer);
        } else {
            delete writer;
        }
    } else if (!grid->GetSQLExec()) {
        result = E_FAIL;  // a grid without its writer stays empty
    }
    if (result == 0 && grid->GetSafeHwnd()) {
        // Built anew on each click, so a reused grid shows the user chosen now and not the one it
        // was opened for.
        grid->SetSQL(kind.statement(userID));
        if (FAILED(grid->SQLExecute())) {
            // An empty grid would read as "no payments": it is put away and
            // the failed read is said.
            grid->ShowWindow(SW_HIDE);
            ::MessageBox(m_hDlg, "The payment history could not be read.\nNothing was changed.", kind.caption,
                         MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        grid->ShowWindow(SW_SHOWNORMAL);
        grid->SetFocus();
    }
}

// ---- the grids

MfcControlSQLBillHistory::MfcControlSQLBillHistory(const BillHistoryKind& kind, CWnd* parent, LONG controlKind,
                                                   CString caption, RECT* position, int reset,
                                                   kestraneCDatabase* database, bookpageBillingCTRCT* page)
    : MfcControlSQL(parent, controlKind, caption, position, reset, database), m_kind(kind), m_pPage(page) {}

MfcControlSQLBillHistory::~MfcControlSQLBillHistory() = default;

MfcControlSQLWB::MfcControlSQLWB(CWnd* parent, LONG controlKind, CString caption, RECT* position, int reset,
                                 kestraneCDatabase* database, bookpageBillingCTRCT* page)
    : MfcControlSQLBillHistory(kWaterHistory, parent, controlKind, caption, position, reset, database, page) {}

MfcControlSQLOB::MfcControlSQLOB(CWnd* parent, LONG controlKind, CString caption, RECT* position, int reset,
                                 kestraneCDatabase* database, bookpageBillingCTRCT* page)
    : MfcControlSQLBillHistory(kOrderHistory, parent, controlKind, caption, position, reset, database, page) {}

// Keeps one row selected and remembers it in m_lPendingRow, which CoordCoord reads. With row 2
// pending, SetSel(5) deselects 2 and selects 5; SetSel(-1) then deselects 5 and leaves nothing
// pending.
LONG MfcControlSQLBillHistory::SetSel(LONG row) {
    SQLList* list = GetList();
    if (list && m_lPendingRow >= 0) list->SetItemState(static_cast<int>(m_lPendingRow), 0, LVIS_SELECTED);
    m_lPendingRow = -1;
    if (list && row >= 0) {
        list->SetItemState(static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
        m_lPendingRow = row;
    }
    return 0;
}

// Finds the pending row's bill in the page's list and selects it there. LB_SETCURSEL sends no
// LBN_SELCHANGE, so the page is not told as it would be after a user's click. If no line matches,
// the list keeps its selection.
LONG MfcControlSQLBillHistory::CoordCoord() {
    if (!m_pPage) return E_UNEXPECTED;
    SQLList* list = GetList();
    HWND dialog = m_pPage->window();
    kestraneCDatabase* d = m_pPage->database();
    if (m_lKind != kList || !list || !dialog) return E_FAIL;
    const int row = static_cast<int>(m_lPendingRow);
    // The kind is told by address, so m_kind has to refer to the constant itself; a copy would
    // send the water grid down the order branch.
    if (&m_kind == &kWaterHistory) {
        // The water list's lines are found by assessment id, taken from hidden column 3. With no
        // row pending the id is -1.
        const LONG assessment = cellLong(list, row, 3);
        const LONG line = d ? d->bookpageFindItemDataList(::GetDlgItem(dialog, m_kind.pageList), assessment) : -1;
        if (line >= 0) send(dialog, m_kind.pageList, LB_SETCURSEL, static_cast<WPARAM>(line));
    } else {
        // The order list's lines carry pointers to _OrderBilling records instead of ids, so the
        // loop compares the bill and rate of each record.
        const LONG bill = cellLong(list, row, 1), rate = cellLong(list, row, 2);
        const LRESULT count = send(dialog, m_kind.pageList, LB_GETCOUNT);
        for (LRESULT line = 0; line < count; ++line) {
            const LRESULT data = listData(dialog, m_kind.pageList, line);
            // Neither value is a record's address; LB_ERR is -1 and reading through it would
            // crash.
            if (data == 0 || data == LB_ERR) continue;
            const auto* record = reinterpret_cast<const _OrderBilling*>(data);
            if (record->orderbillID == bill && record->orderbillrateID == rate) {
                send(dialog, m_kind.pageList, LB_SETCURSEL, static_cast<WPARAM>(line));
                break;
            }
        }
    }
    // The list must not also select the line with the row's number.
    return E_FAIL;
}

// With a cell editor open, OK only ends the edit and the grid stays; without one it puts the grid
// away. Correcting a method and closing the grid therefore takes two presses.
void MfcControlSQLBillHistory::OnOK() {
    waitCursor();
    m_lButtonState = kOK;
    if (SQLList* list = GetList()) {
        m_lPendingRow = list->GetCurRow();
        if (SQLEditCell* editor = list->GetEditor()) {
            // Set before the edit is tried, so the grid also stays open when the text is not
            // accepted.
            m_lButtonState = kEditAccepted;
            // The order matters: the list has to take the text and update its row before the
            // database is written, and a refusal at either step leaves the history row untouched.
            if (list->SelCellEditAccept(editor) == S_OK && list->SelCellEditAcceptUpdate(editor) == S_OK)
                SelCellEditAcceptUpdate(editor);
        }
        list->SubItemEdit(FALSE);
    } else {
        m_lPendingRow = -1;
    }
    if (m_lButtonState == kOK) putAway();
    arrowCursor();
}

// Only the history row's method changes; the bill keeps its own. A
// read-only page writes nothing.
LONG MfcControlSQLBillHistory::SelCellEditAcceptUpdate(SQLEditCell* editor) {
    SQLList* list = GetList();
    if (!list || !editor || list->GetCurRow() < 0) return E_UNEXPECTED;
    if (m_pPage && m_pPage->bookpageGetReadOnly()) return E_FAIL;
    // The history row's own id, from hidden column 0, limits the update to one payment even if the
    // bill has many.
    const LONG historyID = cellLong(list, static_cast<int>(list->GetCurRow()), 0);
    // Table and key come from the kind, so both grids share this statement; for the water grid and
    // id 12 it ends in "where waterbillhistID = 12". The typed text goes through quote to become
    // an SQL literal.
    const CString sql = CString("update ") + m_kind.table +
                        " set paymentMethod = " + CString(plat::db::quote(editor->GetTextOriginal().GetString())) +
                        " where " + m_kind.key + " = " + numberText(historyID);
    const LONG result = execute(connectOf(m_pDatabase), sql);
    if (result == 0) storedPause(50, m_pPage ? m_pPage->window() : nullptr);
    return result;
}

// ---- the writers

cfBillHistory::cfBillHistory(const BillHistoryKind& kind, LONG* result, kestraneCDatabase* database)
    : cfSQLExecSQL(result), m_kind(kind), m_pDatabase(database) {}

// Called for each cell, in column order: column 2 gives the id, the name column turns it into a
// name, and the last column marks the row as finished. The id is kept in members between calls, so
// column 2 has to come before the name column.
LONG cfBillHistory::MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* statement) {
    // The old id is dropped at the next row's first cell. Without this, a row with a null in
    // column 2 would show the name of the row before it.
    if (m_bRowFinished) {
        m_lID = -1;
        m_strName.Empty();
        m_bRowFinished = false;
    }
    const bool value = binding && binding->lIndicator != STR_BINDING_NULL_DATA;
    if (column == 2 && value) m_lID = static_cast<LONG>(std::atol(binding->pBuffer));
    if (column == m_kind.nameColumn && binding) {
        // Ids above 0 are looked up in the database; the two markers stand for bills without a
        // rate and get fixed or configured captions. With anything else the name stays empty.
        if (m_pDatabase && m_lID > 0)
            m_strName = m_kind.name(*m_pDatabase, m_lID);
        else if (m_lID == quillard::kPastDueRow)
            m_strName = "Past Due";
        else if (m_lID == quillard::kMinimumRow)
            m_strName = BrastowApp.getProfileString(m_kind.minimumKey, "AdjustToMinimum");
        // One more for the closing zero: "Past Due" has 8 characters and needs 9 bytes. The buffer
        // is enlarged only when it is too small, and if that fails the cell keeps the selected
        // text.
        const LONG size = m_strName.GetLength() + 1;
        if (binding->lBufferSize >= size || reportAdjustBindingSize(binding, size, column) == 0) {
            std::memcpy(binding->pBuffer, m_strName.GetString(), static_cast<size_t>(size));
            // The length without the closing zero. Setting it also turns a null cell into a filled
            // one, so the name shows even when addr_ln_2 is null.
            binding->lIndicator = m_strName.GetLength();
        }
    }
    if (column == m_kind.lastColumn) m_bRowFinished = true;
    // The base class runs last so that it puts out the replaced name and not the selected text.
    return cfSQLExecSQL::MfcSQLOutput(text, binding, row, column, statement);
}

// Without a database no name can be looked up, so rows with an ordinary id get an empty name.
cfAssessmentsBilling::cfAssessmentsBilling(LONG* result) : cfBillHistory(kWaterHistory, result, nullptr) {}

// The window, control id and number are accepted but not used; only the database reaches the base
// class.
cfAssessmentsBilling::cfAssessmentsBilling(LONG* result, HWND, UINT, int, kestraneCDatabase* database)
    : cfBillHistory(kWaterHistory, result, database) {}

cfOrderBilling::cfOrderBilling(LONG* result) : cfBillHistory(kOrderHistory, result, nullptr) {}

cfOrderBilling::cfOrderBilling(LONG* result, HWND, UINT, int, kestraneCDatabase* database)
    : cfBillHistory(kOrderHistory, result, database) {}
