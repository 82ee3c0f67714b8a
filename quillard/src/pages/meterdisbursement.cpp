// The "Meter Volume Disbursements" dialog: its lists, views and buttons, the
// three ways of dividing a reading's balance over the rows, and the run that
// turns the rows into water orders.
#include "meterdisbursement.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bookpageorder.h"
#include "brastow/book.h"
#include "brastow/pagecontrols.h"
#include "brastow/booknumber.h"
#include "brastow/runprogress.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/memory.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/meterrecords.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"

namespace {

struct Cursor {
    Cursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
    ~Cursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
};

// The lists, in pixels of the dialog's client area.
constexpr RECT kHolderArea{12, 102, 337, 241};
constexpr RECT kInventoryArea{12, 262, 337, 435};
constexpr RECT kDisbursementArea{385, 83, 767, 416};

constexpr const char* kAdviceLines =
    "You can check the order totals against the\n"
    "Meter Balance. If orders errored, however the Meter\n"
    "Balance is equal to the ( Meter UoM(s) minus Orders ), you can simply re-run\n"
    "Disbursements on the remaining Meter Balance.\n"
    "If they are not equal, write the Meter information down\n"
    "and as much Order information as you can.\n\n"
    "Please write this information down, or take a screen shot\n"
    "and call support.\n\n"
    "Vantorel will proceed to process the Meter Disbursements\n"
    "new Orders that are valid.\n\n";

using brastow::numberText;

// A typed amount: digits and at most one point, nothing else; empty is 0.
bool typedAmount(const char* text, double* value) {
    *value = 0;
    if (!text || !*text) return true;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.') return false;
    // The character test lets "12.5" through and stops "-3", "1,000" and "1e3". It does not count
    // points, so "1.2.3" reaches parseNumber, whose answer is then the result.
    return plat::parseNumber(text, value);
}

// Gives the item a row holds, or null for a missing list or window and for a row outside the list,
// the -1 of no current row included. A row whose data was set to 0 gives null as well, so callers
// test the result. The row keeps ownership: the pointer is dead once that row is freed.
_MeterInventoryItem* itemAt(MeterWaterTypeUserList* list, LONG row) {
    if (!list || !list->GetSafeHwnd() || row < 0 || row >= list->GetListCtrl().GetItemCount()) return nullptr;
    return reinterpret_cast<_MeterInventoryItem*>(list->GetListCtrl().GetItemData(row));
}

}  // namespace

BEGIN_MESSAGE_MAP(OrderMeterVolumeDisbursement, CDialog)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kAdd, &OrderMeterVolumeDisbursement::OnButtonAddinventory)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kRemove, &OrderMeterVolumeDisbursement::OnButtonDeleteinventory)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kDown, &OrderMeterVolumeDisbursement::OnButtonListitemdown)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kUp, &OrderMeterVolumeDisbursement::OnButtonListitemup)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kWaterfall, &OrderMeterVolumeDisbursement::OnRadioWaterfall)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kWeight, &OrderMeterVolumeDisbursement::OnRadioWeightinventory)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kManual, &OrderMeterVolumeDisbursement::OnRadioManual)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kCalculate, &OrderMeterVolumeDisbursement::OnButtonCalculate)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kEditNext, &OrderMeterVolumeDisbursement::OnButtonEditnextlabel)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kCreateOrders, &OrderMeterVolumeDisbursement::OnButtonCreateorders)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kKeepForManual, &OrderMeterVolumeDisbursement::OnCheckKeepformanual)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kShowExisting, &OrderMeterVolumeDisbursement::OnCheckShowexistingorders)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kDeleteOrders, &OrderMeterVolumeDisbursement::OnButtonDeleteorders)
ON_BN_CLICKED(OrderMeterVolumeDisbursement::kUserStats, &OrderMeterVolumeDisbursement::OnBnClickedUserStats)
END_MESSAGE_MAP()

OrderMeterVolumeDisbursement::OrderMeterVolumeDisbursement(CWnd* parent, HWND pageWindow, quillardbook* book,
                                                           kestraneCDatabase* database, LONG readingID, int readOnly)
    : CDialog(kTemplate, parent, quillard::moduleHandle()),
      m_pParent(parent),
      m_hPage(pageWindow),
      m_pBook(book),
      m_pDatabase(database),
      m_lReading(readingID),
      m_start(CTime::GetCurrentTime()),
      m_end(CTime::GetCurrentTime()),
      m_bReadOnly(readOnly) {
    // Create sends the dialog its initialisation before it returns, so OnInitDialog runs inside
    // this constructor. It builds the lists from the book, database and reading, which is why
    // those members are set in the initialiser list and not after this call.
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOW);
}

OrderMeterVolumeDisbursement::~OrderMeterVolumeDisbursement() {
    deleteLists();
    if (GetSafeHwnd()) DestroyWindow();
}

// Frees the rows before the list objects, as the memory the rows point to is released by ListFree.
// Each pointer is nulled at once: DestroyWindow in the destructor brings on OnDestroy, which calls
// this a second time and must find nothing left to delete.
void OrderMeterVolumeDisbursement::deleteLists() {
    // The holder list fills the inventory list: it goes first.
    delete m_pHolders;
    m_pHolders = nullptr;
    if (m_pDisbursements) {
        m_pDisbursements->ListFree();
        delete m_pDisbursements;
        m_pDisbursements = nullptr;
    }
    if (m_pInventories) {
        m_pInventories->ListFree();
        delete m_pInventories;
        m_pInventories = nullptr;
    }
}

void OrderMeterVolumeDisbursement::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// Rounds to the database's number of decimals, or to 2 without a database. The comparison of total
// and balance and the test for an amount above 0 go through here, so they judge the figures the
// user sees and not binary remainders.
double OrderMeterVolumeDisbursement::round(double value) const {
    const int places = m_pDatabase ? m_pDatabase->DecimalPlaces() : 2;
    return quillard::dbRoundDouble(value, places, nullptr);
}

CString OrderMeterVolumeDisbursement::figure(double value) const {
    CString text;
    double v = value;
    book::FormatDecimalPlace(&text, 0, 0, m_pDatabase ? m_pDatabase->DecimalPlaces() : 2, 20, &v);
    text.Trim();
    return text;
}

void OrderMeterVolumeDisbursement::enable(std::initializer_list<int> ids, bool on) {
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

bool OrderMeterVolumeDisbursement::readVitals() {
    if (!m_pDatabase || m_lReading <= 0) return false;
    LONG flags = 0;
    return m_pDatabase->bookpageGetMeterReading(m_lReading, &m_lGate, &m_dReading, &m_dVolume, &m_dDisbursed,
                                                &m_dBalance, &m_start, &m_end, &flags) == 0;
}

// The order matters here. The reading gives the gate that ShowMeterInit needs, and each list is
// handed to the constructor of the next: the disbursement list to the inventory list, and that one
// to the holder list.
BOOL OrderMeterVolumeDisbursement::OnInitDialog() {
    Cursor cursor;
    CDialog::OnInitDialog();
    m_dReading = m_dVolume = 0;
    m_lGate = -1;
    m_start = m_end = CTime::GetCurrentTime();
    m_bCalculated = 0;
    SetDlgItemText(kCalc, "");
    if (readVitals()) {
        ShowMeterVitalsTitle();
        ShowMeterVitalsCalc();
    }
    m_pDisbursements = new MeterWaterTypeUserList(this, nullptr, m_pBook, &kDisbursementArea, m_lReading);
    m_pDisbursements->Init();
    m_pDisbursements->ShowWindow(SW_SHOW);
    m_pInventories = new MeterShareHolderInventoryList(this, nullptr, m_pBook, m_pDatabase, m_pDisbursements,
                                                       &kInventoryArea, m_lReading);
    m_pInventories->Init();
    m_pInventories->ShowWindow(SW_SHOW);
    m_pHolders =
        new MeterShareHolderList(this, nullptr, m_pBook, m_pDatabase, m_pInventories, &kHolderArea, m_lReading);
    m_pHolders->Init();
    ShowMeterInit();
    m_pHolders->ShowWindow(SW_SHOW);
    if (m_pHolders->GetListCtrl().GetItemCount() > 0) {
        m_pHolders->SetCurSelection(0, TRUE);
        m_pHolders->SetFocus();
    }
    for (int radio : {kWeight, kWaterfall, kManual})
        CheckDlgButton(radio, (radio == kWeight && m_nMethod == kMethodWeight) ||
                                      (radio == kWaterfall && m_nMethod == kMethodWaterfall) ||
                                      (radio == kManual && m_nMethod == kMethodManual)
                                  ? BST_CHECKED
                                  : BST_UNCHECKED);
    CheckDlgButton(kKeepForManual, m_bKeepForManual ? BST_CHECKED : BST_UNCHECKED);
    if (m_pDatabase && m_pDatabase->GetWaterMeterOrderCount(m_lReading) > 0) {
        m_bShowExisting = 1;
        // Posted, not called, so the handler runs after this function has finished. It reads the
        // check box, which is set from m_bShowExisting just below; a direct call here would find
        // the box still unchecked.
        PostMessage(WM_COMMAND, MAKEWPARAM(kShowExisting, BN_CLICKED), 0);
    }
    CheckDlgButton(kShowExisting, m_bShowExisting ? BST_CHECKED : BST_UNCHECKED);
    bookpageButtonProcessReadOnly();
    return TRUE;
}

void OrderMeterVolumeDisbursement::bookpageButtonProcessReadOnly() {
    if (!GetSafeHwnd() || !m_bReadOnly) return;
    // Nothing that writes stays on a read-only workstation.
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), true,
                                        {kDeleteOrders, kCalculate, kKeepForManual, kUp, kDown, kAdd, kRemove,
                                         kWaterfall, kWeight, kManual, kCreateOrders});
    enable({kShowExisting}, true);
}

// ---- the reading and the calculation

void OrderMeterVolumeDisbursement::ShowMeterVitalsTitle() {
    if (!m_pDatabase || m_lReading <= 0) return;
    SetDlgItemText(kTitle, "-Meter : " + m_pDatabase->GetGateName(m_lGate) + "  -Reading : " + figure(m_dReading) +
                               "  -UoM volume : " + figure(m_dBalance) +
                               "  -Date range : " + m_start.Format("%m-%d-%Y") + " to " + m_end.Format("%m-%d-%Y"));
}

// Writes the calculation line and decides whether orders can be made. With a balance of 100, a
// total of 80 shows as 80 out of 100, and a total of 120 as a negative balance of -20. Going over
// does not disable Create Orders, as OnButtonCreateorders asks about it. Existing orders are shown
// as a plain total, without the balance.
void OrderMeterVolumeDisbursement::ShowMeterVitalsCalc() {
    enable({kCreateOrders}, true);
    const double d = round(m_dDisbursedTotal);
    const double b = round(m_dBalance);
    CString text;
    if (d <= b || m_bShowExisting) {
        text = "Meter(d) UoM(s) : " + figure(d);
        if (!m_bShowExisting) text += " out of " + figure(b) + " meter reading";
    } else {
        text = "NEGATIVE METER BALANCE : " + figure(b - d);
    }
    SetDlgItemText(kCalc, text);
    if (d <= 0) {
        enable({kCreateOrders}, false);
        m_bCalculated = 0;
    }
}

LONG OrderMeterVolumeDisbursement::InventoryCalcDisbursements() {
    LONG result = 0;
    switch (m_nMethod) {
        case kMethodWeight:
            result = InventoryCalcDisbursementsWeightInventory();
            break;
        case kMethodWaterfall:
            result = InventoryCalcDisbursementsWaterfall();
            break;
        case kMethodManual:
            result = InventoryCalcDisbursementsManual();
            break;
        default:
            break;
    }
    if (result == 0) ShowMeterVitalsCalc();
    return result;
}

void OrderMeterVolumeDisbursement::writeCells(LONG row, double disbursed, double remaining) {
    m_pDisbursements->GetListCtrl().SetItemText(row, 0, figure(disbursed));
    m_pDisbursements->GetListCtrl().SetItemText(row, 1, figure(remaining));
}

LONG OrderMeterVolumeDisbursement::startCalc() {
    const LONG n = m_pDisbursements->GetListCtrl().GetItemCount();
    m_dInventoryTotal = m_dDisbursedTotal = 0;
    for (LONG i = 0; i < n; ++i)
        if (const _MeterInventoryItem* item = itemAt(m_pDisbursements, i)) m_dInventoryTotal += item->inventory;
    return n;
}

// Clears the item and its cells together, since Manual takes its amounts from the cell text: a
// cell left filled would bring the old amount back at the next calculation.
void OrderMeterVolumeDisbursement::clearRow(LONG row, _MeterInventoryItem* item) {
    item->weight = item->disbursed = item->remaining = 0;
    m_pDisbursements->GetListCtrl().SetItemText(row, 0, "0.000");
    m_pDisbursements->GetListCtrl().SetItemText(row, 1, "0.000");
}

// Gives each row a share of the balance in proportion to its inventory. A balance of 200 over
// inventories of 300 and 100 uses weights 0.75 and 0.25: the rows disburse 150 and 50 and keep 150
// and 50.
LONG OrderMeterVolumeDisbursement::InventoryCalcDisbursementsWeightInventory() {
    if (!m_pDisbursements || !m_pDisbursements->GetSafeHwnd()) return 0;
    const LONG n = startCalc();
    if (m_dInventoryTotal <= 0) return 0;
    for (LONG i = 0; i < n; ++i) {
        _MeterInventoryItem* item = itemAt(m_pDisbursements, i);
        if (!item || item->inventory <= 0) continue;
        item->weight = item->inventory / m_dInventoryTotal;
        item->disbursed = m_dBalance * item->weight;
        item->remaining = item->inventory - item->disbursed;
        // A row cannot give more than it holds. With a balance of 500 over 300 and 100 the shares
        // would be 375 and 125, so the rows give 300 and 100; the 100 left over is not passed to
        // another row.
        if (item->remaining < 0) {
            item->disbursed = item->inventory;
            item->remaining = 0;
        }
        writeCells(i, item->disbursed, item->remaining);
        m_dDisbursedTotal += item->disbursed;
    }
    return 0;
}

// Uses up the rows from the top down until the balance is spent, so the order set with Up and Down
// decides which row gives first. A balance of 200 over inventories of 150, 100 and 50 takes 150,
// then 50, then nothing, and the last row is cleared.
LONG OrderMeterVolumeDisbursement::InventoryCalcDisbursementsWaterfall() {
    if (!m_pDisbursements || !m_pDisbursements->GetSafeHwnd()) return 0;
    Cursor cursor;
    const LONG n = startCalc();
    double left = m_dBalance;
    if (m_dInventoryTotal <= 0) return 0;
    for (LONG i = 0; i < n; ++i) {
        _MeterInventoryItem* item = itemAt(m_pDisbursements, i);
        if (!item) continue;
        item->weight = 0;
        if (left <= 0 || item->inventory <= 0 || m_dInventoryTotal <= m_dDisbursedTotal) {
            clearRow(i, item);
            continue;
        }
        item->disbursed = left < item->inventory ? left : item->inventory;
        item->remaining = item->inventory - item->disbursed;
        left -= item->disbursed;
        writeCells(i, item->disbursed, item->remaining);
        m_dDisbursedTotal += item->disbursed;
    }
    return 0;
}

// Takes the amounts from the cells and not from the items, because OnNotify sets an item's
// disbursed to 0 when its cell is edited. Inventory is not a limit here, so remaining can go below
// 0.
LONG OrderMeterVolumeDisbursement::InventoryCalcDisbursementsManual() {
    if (!m_pDisbursements || !m_pDisbursements->GetSafeHwnd()) return 0;
    Cursor cursor;
    const LONG n = startCalc();
    double left = m_dBalance;
    for (LONG i = 0; i < n; ++i) {
        _MeterInventoryItem* item = itemAt(m_pDisbursements, i);
        if (!item) continue;
        item->weight = 0;
        // The balance stops only the rows after it has run out; the row that crosses it keeps its
        // full amount. With a balance of 100 and typed amounts of 80, 50 and 10, left goes to 20
        // and then -30, the third row is cleared, and the total of 130 shows as a negative balance
        // of -30.
        if (left <= 0) {
            clearRow(i, item);
            continue;
        }
        item->disbursed = std::atof(m_pDisbursements->GetListCtrl().GetItemText(i, 0).GetString());
        item->remaining = item->inventory - item->disbursed;
        left -= item->disbursed;
        writeCells(i, item->disbursed, item->remaining);
        m_dDisbursedTotal += item->disbursed;
    }
    return 0;
}

void OrderMeterVolumeDisbursement::InventoryCalcDisbursementsReset() {
    if (!m_pDisbursements || !m_pDisbursements->GetSafeHwnd()) return;
    Cursor cursor;
    if (!m_bKeepForManual) {
        m_dInventoryTotal = m_dDisbursedTotal = 0;
        for (LONG i = 0, n = m_pDisbursements->GetListCtrl().GetItemCount(); i < n; ++i) {
            _MeterInventoryItem* item = itemAt(m_pDisbursements, i);
            if (!item) continue;
            clearRow(i, item);
        }
    }
    ShowMeterVitalsCalc();
    // Must follow ShowMeterVitalsCalc, which enables the button when kept amounts come to more
    // than 0. After a change of method, orders need a new calculation or a typed amount first.
    enable({kCreateOrders}, false);
}

// Turns the rows with an amount into water orders. It reads the reading afresh, picks the rows,
// tries them as one unit, and tries again without the rows their checks refuse. Past the first
// guard, 0 means that no row was left out, and only then is the made callback run. With some rows
// left out it reports them and returns an error, although the other orders are kept.
LONG OrderMeterVolumeDisbursement::InventoryCalcDisbursementsCreateOrders(const std::function<void()>& made) {
    if (!m_pDisbursements || !m_pDisbursements->GetSafeHwnd() || !m_pDatabase) return 0;
    const LONG n = m_pDisbursements->GetListCtrl().GetItemCount();
    if (n < 1) return nothingToDisburse();
    Cursor cursor;
    // A long run, its reads too, shows the "Running" window after a second;
    // its Cancel undoes the run as a failure does. Gone before any box.
    std::optional<RunProgress> progress;
    progress.emplace(std::initializer_list<HWND>{GetSafeHwnd(), m_hPage ? ::GetAncestor(m_hPage, GA_ROOT) : nullptr},
                     nullptr, "Order");
    // A read the Cancel ended fails: the box then says it was cancelled.
    auto say = [&](const CString& text, const char* caption) {
        // The cancelled state is read before reset() destroys the object that holds it.
        const bool cancelled = progress && progress->cancelled();
        progress.reset();
        if (cancelled)
            cancelledRun();
        else
            MessageBox(text, caption, MB_OK);
    };
    m_dInventoryTotal = m_dDisbursedTotal = 0;
    const CTime when = CTime::GetCurrentTime();
    _MeterInventoryOrder request{};
    request.watermeterreadID = m_lReading;
    {
        LONG gate = -1, flags = 0;
        double reading = 0, volume = 0, disbursed = 0, balance = 0;
        CTime start, end;
        const LONG status = m_pDatabase->bookpageGetMeterReading(m_lReading, &gate, &reading, &volume, &disbursed,
                                                                 &balance, &start, &end, &flags);
        if (status != 0) {
            say("The meter reading could not be read: no Order was made.\n\nPlease try this operation again.\n\n",
                "Meter Reading Orders Out-of-Synch");
            return status;
        }
        request.watergateID = gate;
        request.reading = reading;
        request.volume = volume;
        request.disbursed = disbursed;
        request.balance = balance;
        request.strt_dt = start;
        request.end_dt = end;
    }
    // The rows to order, each with the source type its holding gives.
    struct Row {
        LONG index;
        LONG sourceType;
    };
    std::vector<Row> rows;
    // Indexed by list row, not by position in rows, so a result can be found again after rows have
    // been filtered. A zeroed entry counts as no failure, which covers the rows without an amount.
    std::vector<_WaterMeterOrderOrderIDs> entries(static_cast<size_t>(n));
    bool unreadable = false;
    for (LONG i = 0; i < n; ++i) {
        const _MeterInventoryItem* item = itemAt(m_pDisbursements, i);
        // The rounded amount decides: with 2 decimals, 0.004 becomes 0 and makes no order. The
        // negated test also turns away negative amounts and NaN.
        if (!item || !(round(item->disbursed) > 0)) continue;
        LONG sourceType = -1;
        auto lookUp = [&] {
            return m_pDatabase->GetWaterTypeUser(item->watertypeuserID, nullptr, &sourceType, nullptr, nullptr, nullptr,
                                                 static_cast<CString*>(nullptr), nullptr, nullptr, nullptr) == 0;
        };
        // Only a row with a holding is looked up; a lease or inventory row keeps source type -1. A
        // failed lookup is repeated at once, and the second answer tells a holding that is not
        // there from a passing failure of the database.
        if (item->watertypeuserID >= 1 && !lookUp()) {
            // A holding that is not there leaves its row out; one that reads
            // on a second try was a failure of the database.
            if (lookUp()) {
                unreadable = true;
                break;
            }
            entries[static_cast<size_t>(i)].result = E_FAIL;
            std::snprintf(entries[static_cast<size_t>(i)].message, sizeof entries[0].message, "%s",
                          "The holding of this row could not be read.");
            continue;
        }
        rows.push_back({i, sourceType});
    }
    if (unreadable) {
        say("A holding of the disbursement could not be read: no Order was made.\n\n"
            "Please try this operation again.\n\n",
            "Meter Reading Orders Out-of-Synch");
        return E_FAIL;
    }
    // Nothing to disburse: said so, nothing to undo.
    if (rows.empty() && std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.result == 0; })) {
        progress.reset();
        return nothingToDisburse();
    }

    // One unit: every order with its debit, then their links. A row refused
    // by its checks is left out and the others are made again without it; a
    // failure of a row that passed, or of the links, undoes the whole run.
    auto attempt = [&](const std::vector<Row>& chosen, std::vector<Row>* refused, LONG* linkResult, bool keep) {
        // With keep false the unit is marked failed before the commit, so the orders are made only
        // to see whether the checks pass. The loop goes on after a refusal, which lets one pass
        // collect all the refused rows. The result tells whether the unit was committed.
        bool committed = false;
        try {
            plat::db::UnitOfWork unit(*m_pDatabase->GetDatabase());
            std::vector<_WaterMeterOrderOrderIDs> made;
            LONG done = 0;
            for (const Row& row : chosen) {
                if (!progress->at(++done, static_cast<LONG>(chosen.size()))) {
                    unit.fail();
                    break;
                }
                _WaterMeterOrderOrderIDs& entry = entries[static_cast<size_t>(row.index)];
                // Cleared for each try, as later attempts use the same entry again. An order ID
                // left from an attempt that was undone would look like an order that exists.
                entry = _WaterMeterOrderOrderIDs{};
                request.watersourcetypeID = row.sourceType;
                request.item = itemAt(m_pDisbursements, row.index);
                if (m_pDatabase->bookpageMeterReadingDisbursementCreateOrders(&request, when, &entry, m_bOverDraw) != 0)
                    refused->push_back(row);
                else
                    made.push_back(entry);
            }
            // Links are written only when no row was refused, since a refusal undoes this unit
            // anyway. The count must match as well: 3 orders with 2 links inserted is a failure
            // even when the call returns 0, and all 3 orders are undone.
            if (keep && refused->empty() && !made.empty()) {
                LONG inserted = 0;
                *linkResult = m_pDatabase->WaterMeterOrderInsert(&request, when, made.data(),
                                                                 static_cast<LONG>(made.size()), &inserted);
                if (*linkResult != 0 || inserted != static_cast<LONG>(made.size())) {
                    if (*linkResult == 0) *linkResult = E_FAIL;
                    unit.fail();
                }
            }
            if (!keep || !refused->empty()) unit.fail();
            committed = unit.commit();
        } catch (const CException& e) {
            plat::diag::log("Meter: the order run did not run: %s", e.what());
        }
        return committed;
    };
    std::vector<Row> refused;
    LONG linkResult = 0;
    bool done = rows.empty() || attempt(rows, &refused, &linkResult, true);
    // Asked before the outcome is judged, because a cancel also leaves done false and would be
    // reported as an anomaly.
    if (progress->cancelled()) {
        progress.reset();
        return cancelledRun();
    }
    std::vector<Row> kept = rows;
    // Say rows 0, 1 and 2 go in and row 1 is refused, so nothing is kept. Row 1 is then tried
    // alone. If it is refused again, rows 0 and 2 are made in a new attempt and row 1 is reported.
    // If it passes alone, the refusal is not blamed on the row: refused is emptied, done stays
    // false and the whole run is reported as failed.
    if (!done && !refused.empty()) {
        // A row is refused only when its checks refuse it again on its own
        // (nothing is kept of that try); otherwise the database failed.
        bool checksRefuse = true;
        for (const Row& row : refused) {
            std::vector<Row> again;
            LONG unused = 0;
            attempt({row}, &again, &unused, false);
            checksRefuse = checksRefuse && !again.empty();
        }
        if (checksRefuse) {
            kept.clear();
            for (const Row& row : rows) {
                bool out = false;
                for (const Row& r : refused) out = out || r.index == row.index;
                if (!out) kept.push_back(row);
            }
            std::vector<Row> again;
            linkResult = 0;
            // With every row refused there is nothing left to try, and the run goes on to report
            // them. A row newly refused in this attempt is not filtered out again: the run then
            // counts as failed.
            done = kept.empty() || (attempt(kept, &again, &linkResult, true) && again.empty());
        } else {
            refused.clear();
        }
        if (progress->cancelled()) {
            progress.reset();
            return cancelledRun();
        }
    }
    if (!done) {
        CString text = "Anomalies occurred while creating Meter Reading Orders.\n\n";
        text += numberText(static_cast<LONG>(kept.size())) + " Inventory item(s) could not be processed to Orders";
        if (linkResult != 0) text += ", as their links to the meter reading could not be written";
        text += ".\n\nNo Order of this disbursement was kept.\n\nPlease try this operation again.\n\n";
        say(text, "Meter Reading Orders Out-of-Synch");
        return E_FAIL;
    }
    // The rows refused by their checks (or whose holding could not be read).
    CString failed;
    LONG failures = 0;
    for (LONG i = 0; i < n; ++i) {
        const _WaterMeterOrderOrderIDs& entry = entries[static_cast<size_t>(i)];
        bool inRefused = false;
        for (const Row& r : refused) inRefused = inRefused || r.index == i;
        // A row has failed when it was refused, or when its entry has an error and no order ID.
        // With rows 0 to 3, row 1 refused and row 3 without an amount, failures is 1, as row 3's
        // entry is still zeroed. A failure without a message is counted but adds no line to the
        // text.
        if (!inRefused && (entry.result == 0 || entry.waterorderID > 0)) continue;
        ++failures;
        if (itemAt(m_pDisbursements, i) && entry.message[0]) failed += CString(entry.message) + "\n";
    }
    if (failures == 0) {
        // The orders shown again are the press's too.
        progress->committed();
        if (made) made();
        return 0;
    }
    say(failed + "\n\n" + kAdviceLines, "Meter Processing Errors");
    return E_FAIL;
}

// ---- the lists

void OrderMeterVolumeDisbursement::ShowMeterInit() {
    if (m_lGate > 0 && m_pDatabase && m_pHolders) m_pDatabase->bookpageShowMetersList(m_pHolders, m_lGate);
}

// Replaces the rows with the orders already made from a reading. From then on m_dDisbursedTotal is
// the figure the database gives for those orders, not the sum of a calculation.
LONG OrderMeterVolumeDisbursement::ShowMeterReadingOrders(LONG readingID) {
    if (!m_pDatabase || !m_pDisbursements) return 0;
    m_pDisbursements->ListFree();
    m_dDisbursedTotal = 0;
    return m_pDatabase->bookpageShowWaterMeterReadingOrders(m_pDisbursements, readingID, &m_dDisbursedTotal);
}

void OrderMeterVolumeDisbursement::InventoryListFree() {
    if (m_pDisbursements) m_pDisbursements->ListFree();
}

void OrderMeterVolumeDisbursement::ShareHolderInventoryListFree() {
    if (m_pInventories) m_pInventories->ListFree();
}

// Adds one row through the query for its kind; callers take a result of 0 or more as the new row's
// number. The first ID that is set decides, in the order holding, lease, inventory: IDs of 0, 7
// and 3 add lease 7 and leave inventory 3 unused.
LONG OrderMeterVolumeDisbursement::insertRow(LONG holding, LONG lease, LONG inventory, LONG position) {
    if (!m_pDatabase || !m_pDisbursements) return -1;
    if (holding >= 1)
        return m_pDatabase->bookpageShowWaterTypeMeterInventoriesList(m_pDisbursements, holding, 0, position);
    if (lease >= 1)
        return m_pDatabase->bookpageShowWaterLeaseMeterInventoriesList(m_pDisbursements, lease, 0, position);
    if (inventory > 0)
        return m_pDatabase->bookpageShowWaterInventoryMeterInventoriesList(m_pDisbursements, inventory, 0, position);
    return -1;
}

void OrderMeterVolumeDisbursement::OnButtonAddinventory() {
    if (m_bShowExisting || !m_pInventories || !m_pDisbursements) return;
    const LONG row = m_pInventories->GetCurSel();
    const auto* chosen =
        row >= 0 && row < m_pInventories->GetListCtrl().GetItemCount()
            ? reinterpret_cast<const _MeterShareHolderInventoryList*>(m_pInventories->GetListCtrl().GetItemData(row))
            : nullptr;
    if (chosen) {
        // A source stands in the list once. Adding it again selects the row that is there, so its
        // inventory is not counted twice in the totals.
        const LONG there =
            m_pDisbursements->InventoryExists(chosen->watertypeuserID, chosen->waterleaseID, chosen->inventoryID);
        if (there >= 0) {
            m_pDisbursements->SetCurSelection(there, TRUE);
        } else {
            insertRow(chosen->watertypeuserID, chosen->waterleaseID, chosen->inventoryID, -1);
            m_pInventories->SetCurSelection(-1, FALSE);
        }
    }
    enable({kCreateOrders}, false);
}

void OrderMeterVolumeDisbursement::OnButtonDeleteinventory() {
    if (m_bShowExisting || !m_pDatabase || !m_pDisbursements) return;
    const LONG row = m_pDisbursements->GetCurSel();
    if (row < 0 || row >= m_pDisbursements->GetListCtrl().GetItemCount()) return;
    if (void* data = reinterpret_cast<void*>(m_pDisbursements->GetListCtrl().GetItemData(row))) {
        CoTaskMemFree(data);
        m_pDisbursements->GetListCtrl().SetItemData(row, 0);
    }
    // The current row is dropped before the deletion: afterwards the same number would mean the
    // row that moved up into its place.
    m_pDisbursements->SetCurSel(-1);
    m_pDisbursements->GetListCtrl().DeleteItem(row);
}

// Moves a row by deleting it and inserting it again one place higher. Only the three IDs are
// handed on, so a calculated or typed amount does not travel with the row. They come from a copy,
// as the item itself is freed first. The test for row <= 0 stops both the first row and no
// selection.
void OrderMeterVolumeDisbursement::OnButtonListitemup() {
    if (!m_pDatabase || !m_pDisbursements) return;
    const LONG row = m_pDisbursements->GetCurSel();
    _MeterInventoryItem* item = itemAt(m_pDisbursements, row);
    if (row <= 0 || !item) return;
    const _MeterInventoryItem copy = *item;
    m_pDisbursements->SetCurSel(-1);
    CoTaskMemFree(item);
    m_pDisbursements->GetListCtrl().SetItemData(row, 0);
    m_pDisbursements->GetListCtrl().DeleteItem(row);
    const LONG at = insertRow(copy.watertypeuserID, copy.waterleaseID, copy.inventoryID, row - 1);
    if (at >= 0) m_pDisbursements->SetCurSelection(at, TRUE);
}

void OrderMeterVolumeDisbursement::OnButtonListitemdown() {
    if (!m_pDatabase || !m_pDisbursements) return;
    const LONG row = m_pDisbursements->GetCurSel();
    _MeterInventoryItem* item = itemAt(m_pDisbursements, row);
    if (row < 0 || !item || row >= m_pDisbursements->GetListCtrl().GetItemCount() - 1) return;
    const _MeterInventoryItem copy = *item;
    m_pDisbursements->SetCurSel(-1);
    CoTaskMemFree(item);
    m_pDisbursements->GetListCtrl().SetItemData(row, 0);
    m_pDisbursements->GetListCtrl().DeleteItem(row);
    // The deletion has already moved the later rows up by one, so row + 1 is the place below the
    // old neighbour. With rows A, B, C and A chosen, the list is B, C after the deletion, and
    // inserting at 1 gives B, A, C.
    const LONG at = insertRow(copy.watertypeuserID, copy.waterleaseID, copy.inventoryID, row + 1);
    if (at >= 0) m_pDisbursements->SetCurSelection(at, TRUE);
}

// ---- methods and the calculation

void OrderMeterVolumeDisbursement::method(int chosen, int radio) {
    m_nMethod = chosen;
    m_bLabelEdit = chosen == kMethodManual ? 1 : 0;
    for (int id : {kWeight, kWaterfall, kManual}) CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    InventoryCalcDisbursementsReset();
}

void OrderMeterVolumeDisbursement::OnRadioWeightinventory() { method(kMethodWeight, kWeight); }
void OrderMeterVolumeDisbursement::OnRadioWaterfall() { method(kMethodWaterfall, kWaterfall); }
void OrderMeterVolumeDisbursement::OnRadioManual() { method(kMethodManual, kManual); }

void OrderMeterVolumeDisbursement::OnCheckKeepformanual() {
    m_bKeepForManual = IsDlgButtonChecked(kKeepForManual) == BST_CHECKED ? 1 : 0;
}

void OrderMeterVolumeDisbursement::OnButtonCalculate() {
    // The calculation a taken amount posted finds the existing orders shown
    // when Create Orders took the amount first: nothing to calculate there.
    if (m_bShowExisting) return;
    m_bAmountTaken = 0;
    // Set before the calculation, which clears it again through ShowMeterVitalsCalc when the total
    // is not above 0. Set afterwards, it would make OnOK ask about orders for an empty
    // disbursement.
    m_bCalculated = 1;
    InventoryCalcDisbursements();
}

void OrderMeterVolumeDisbursement::takeTypedAmount() {
    // SendMessage returns only after the editor has handled Enter, so OnNotify has stored an
    // accepted amount and set m_bAmountTaken by the time the flag is tested. A posted key would
    // let the run start with the old amounts.
    if (!m_pDisbursements) return;
    // A cell still being edited is taken as Enter takes it.
    if (CEdit* editor = m_pDisbursements->GetListCtrl().GetEditControl()) editor->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    // Its calculation is only posted, and would come after the orders.
    if (m_bAmountTaken) OnButtonCalculate();
}

LONG OrderMeterVolumeDisbursement::cancelledRun() {
    MessageBox(RunProgress::kCancelled, "Create Orders", MB_OK);
    enable({kCreateOrders}, true);
    // The press took the focus there; its button was disabled for the run.
    if (CWnd* button = GetDlgItem(kCreateOrders)) ::SetFocus(button->GetSafeHwnd());
    return E_ABORT;
}

LONG OrderMeterVolumeDisbursement::nothingToDisburse() {
    MessageBox(
        "No row of the disbursement has an amount above 0: no Order was made.\n\n"
        "Calculate the disbursement, or type the amounts in Manual,\n"
        "then Create Orders again.\n\n",
        "Nothing to Disburse", MB_OK);
    return E_FAIL;
}

// Handles the editing of a row's first cell. For a list control, TRUE in result stops an edit at
// its beginning but accepts the text at its end, so the same value means opposite things in the
// two branches. Returning TRUE says that the notification was handled; the others go on to
// CDialog.
BOOL OrderMeterVolumeDisbursement::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && m_pDisbursements && header->hwndFrom == m_pDisbursements->GetSafeHwnd()) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        if (header->code == LVN_BEGINLABELEDIT) {
            // The row being edited becomes the current one.
            if (info->item.iItem >= 0) m_pDisbursements->SetCurSel(info->item.iItem);
            if (m_pDisbursements->GetCurSel() < 0) {
                *result = 0;
                return TRUE;
            }
            if (CEdit* editor = m_pDisbursements->GetListCtrl().GetEditControl()) editor->SetLimitText(20);
            *result = m_bLabelEdit ? 0 : TRUE;
            // The amount being typed is taken when Create Orders is clicked.
            if (m_bLabelEdit) enable({kCreateOrders}, true);
            return TRUE;
        }
        if (header->code == LVN_ENDLABELEDIT) {
            *result = FALSE;
            const LONG row = m_pDisbursements->GetCurSel();
            _MeterInventoryItem* item = itemAt(m_pDisbursements, row);
            double amount = 0;
            if (!m_bLabelEdit || !item || !info->item.pszText || !typedAmount(info->item.pszText, &amount)) return TRUE;
            m_pDisbursements->GetListCtrl().SetItemText(row, 0, figure(amount));
            // The item stays at 0 until the next calculation, which reads the cell written above.
            // In the meantime the typed figure is held by the cell alone.
            item->disbursed = item->remaining = 0;
            m_pDisbursements->GetListCtrl().SetItemText(row, 1, "0.000");
            m_bAmountTaken = 1;
            *result = TRUE;
            // Enter recalculates and edits the next row. A cell left for
            // another control is recalculated only: the next row's edit would
            // take the focus from a button in the middle of its click. Create
            // Orders calculates what it takes itself, as a calculation that
            // disables it would cut its click short.
            const HWND focus = ::GetFocus();
            const CEdit* editor = m_pDisbursements->GetListCtrl().GetEditControl();
            const CWnd* create = GetDlgItem(kCreateOrders);
            if (editor && focus == editor->GetSafeHwnd()) {
                // Both are posted because the control is still inside its own end-of-edit
                // handling. They are handled in the order posted, so the cells are recalculated
                // and rewritten before the next row's editor opens.
                PostMessage(WM_COMMAND, MAKEWPARAM(kCalculate, BN_CLICKED), 0);
                PostMessage(WM_COMMAND, MAKEWPARAM(kEditNext, BN_CLICKED), 0);
            } else if (!create || focus != create->GetSafeHwnd()) {
                PostMessage(WM_COMMAND, MAKEWPARAM(kCalculate, BN_CLICKED), 0);
            }
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void OrderMeterVolumeDisbursement::OnButtonEditnextlabel() {
    if (!m_pDisbursements || m_bShowExisting) return;
    const LONG row = m_pDisbursements->GetCurSel();
    if (row < 0 || row >= m_pDisbursements->GetListCtrl().GetItemCount() - 1) return;
    m_pDisbursements->SetCurSel(row + 1);
    m_pDisbursements->GetListCtrl().EditLabel(row + 1);
}

void OrderMeterVolumeDisbursement::OnButtonCreateorders() {
    takeTypedAmount();
    enable({kCreateOrders}, false);
    // Amounts beyond the balance are asked about before any order is made.
    const double over = round(m_dBalance) - round(m_dDisbursedTotal);
    // Both sides were rounded, so a remainder too small to show raises no question. A balance of
    // 100 and a total of 130 give over = -30. The button, disabled above to stop a second press,
    // is enabled again on No because the calculation still stands.
    if (over < 0 && MessageBox("The orders of this disbursement come to more than the meter reading's balance.\n\n"
                               "NEGATIVE METER BALANCE : " +
                                   figure(over) + "\n\nDo you want to create the orders anyway ?",
                               "Negative Meter Balance", MB_YESNO) != IDYES) {
        enable({kCreateOrders}, true);
        return;
    }
    InventoryCalcDisbursementsCreateOrders([this] { showOrdersMade(); });
}

// Called when a run ended with no row left out. The reading is loaded again, as its balance may
// have changed with the orders. The inventory list is emptied once and then filled by three calls,
// one for each kind of source. The check box is set before OnCheckShowexistingorders, which takes
// its mode from it.
void OrderMeterVolumeDisbursement::showOrdersMade() {
    m_bCalculated = 0;
    if (readVitals()) ShowMeterVitalsTitle();
    if (m_pHolders && m_pInventories && m_pDatabase) {
        const LONG user = m_pHolders->userID();
        if (user > 0) {
            m_pInventories->ListFree();
            m_pDatabase->bookpageShowWaterTypeMeterUserList(m_pInventories, m_lReading, user, 0, 0);
            m_pDatabase->bookpageShowLeaseMeterUserList(m_pInventories, m_lReading, user, 0, 0);
            m_pDatabase->bookpageShowInventoryMeterUserList(m_pInventories, m_lReading, user);
        }
        CheckDlgButton(kShowExisting, BST_CHECKED);
        OnCheckShowexistingorders();
    }
    if (m_ordersChanged) m_ordersChanged();
}

void OrderMeterVolumeDisbursement::OnCheckShowexistingorders() {
    m_bShowExisting = IsDlgButtonChecked(kShowExisting) == BST_CHECKED ? 1 : 0;
    const std::initializer_list<int> editing = {kWeight, kWaterfall, kManual, kKeepForManual, kCalculate,
                                                kUp,     kDown,      kAdd,    kRemove};
    if (m_bShowExisting) {
        // Leaving Manual turns cell editing off, so the amounts of existing orders cannot be typed
        // over. Waterfall stays the method when the box is cleared again.
        OnRadioWaterfall();
        if (m_pHolders) m_pHolders->EnableWindow(FALSE);
        if (m_pInventories) m_pInventories->EnableWindow(FALSE);
        enable({kCreateOrders}, false);
        enable(editing, false);
        enable({kDeleteOrders}, true);
        ShowMeterReadingOrders(m_lReading);
    } else {
        // The total still belongs to the existing orders and would otherwise be shown as a
        // calculation.
        m_dDisbursedTotal = 0;
        if (m_pHolders) m_pHolders->EnableWindow(TRUE);
        if (m_pInventories) m_pInventories->EnableWindow(TRUE);
        enable(editing, true);
        enable({kCreateOrders, kDeleteOrders}, false);
        SendMessage(WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), 0);
        if (m_pHolders && m_pHolders->GetListCtrl().GetItemCount() > 0) {
            m_pHolders->SetCurSelection(m_pHolders->GetCurSel(), TRUE);
            m_pHolders->SetFocus();
        }
    }
    if (readVitals()) {
        ShowMeterVitalsTitle();
        ShowMeterVitalsCalc();
    }
    // Has to come last: ShowMeterVitalsCalc enables the button for a total above 0, which existing
    // orders can have. Neither mode starts with Create Orders enabled.
    enable({kCreateOrders}, false);
}

void OrderMeterVolumeDisbursement::OnButtonDeleteorders() {
    if (m_lReading <= 0 || !m_pDatabase) return;
    if (MessageBox("You are requesting to delete Meter Reading Order(s).\n\nAre you sure ?", "Are you sure ?",
                   MB_YESNO) != IDYES)
        return;
    Cursor cursor;
    // Each order's credit back pauses after its write: Running from a
    // second after the press until the lists hold the change.
    StoredPress stored(GetSafeHwnd());
    // An empty text means that no order was kept, and the dialog goes back to editing. Otherwise
    // the text is shown to the user, and the box stays checked so that the list is read again with
    // the remaining orders.
    const CString kept = m_pDatabase->bookpageWaterMeterDeleteOrders(m_lReading);
    if (kept.IsEmpty()) {
        CheckDlgButton(kShowExisting, BST_UNCHECKED);
        OnCheckShowexistingorders();
    } else {
        stored.end();
        MessageBox(kept, "Delete Anomaly", MB_OK);
        // The orders it could delete are gone: the ones kept are shown.
        OnCheckShowexistingorders();
    }
    if (m_ordersChanged) m_ordersChanged();
}

void OrderMeterVolumeDisbursement::OnBnClickedUserStats() {
    if (m_pHolders && m_pHolders->userID() > 0)
        bookpageOrder::WaterOrderUserStatsShowFrom(m_pBook, GetSafeHwnd(), m_pHolders->userID());
}

// ---- closing

void OrderMeterVolumeDisbursement::OnOK() {
    // The flag is set by Calculate and cleared by showOrdersMade or by a total of 0, so the
    // question comes only while there are calculated amounts to lose.
    if (m_bCalculated && MessageBox("You have calculated a disbursement.\n\n"
                                    "You have not created orders for the disbursement.\n\n"
                                    "Do you want to quit without creating orders ?\n\n",
                                    "Orders have not been created", MB_YESNO) != IDYES)
        return;
    if (m_hPage) ::PostMessage(m_hPage, WM_COMMAND, MAKEWPARAM(1320, CBN_CLOSEUP), 0);
    CDialog::OnOK();
}

// Does not close the dialog: CDialog::OnCancel is not called, so Escape empties the three lists
// and loads the reading and its holders again.
void OrderMeterVolumeDisbursement::OnCancel() {
    Cursor cursor;
    m_dReading = m_dVolume = 0;
    m_lGate = -1;
    m_start = m_end = CTime::GetCurrentTime();
    if (m_pHolders) m_pHolders->ListFree();
    ShareHolderInventoryListFree();
    InventoryListFree();
    if (readVitals()) {
        ShowMeterVitalsTitle();
        ShowMeterInit();
        if (m_bShowExisting && m_pDatabase->GetWaterMeterOrderCount(m_lReading) > 0)
            PostMessage(WM_COMMAND, MAKEWPARAM(kShowExisting, BN_CLICKED), 0);
        CheckDlgButton(kShowExisting, m_bShowExisting ? BST_CHECKED : BST_UNCHECKED);
    }
}

void OrderMeterVolumeDisbursement::OnClose() {
    // A close request ends the dialog as "Done" does; the lists stay with it
    // until it is deleted, so the holder list never reaches a deleted list.
    if (m_hPage) ::PostMessage(m_hPage, WM_COMMAND, MAKEWPARAM(1320, CBN_CLOSEUP), 0);
    CDialog::OnOK();
}

void OrderMeterVolumeDisbursement::OnDestroy() {
    // The child windows still exist when WM_DESTROY reaches the dialog, so the lists can still
    // read their rows and free the memory behind them.
    deleteLists();
    CDialog::OnDestroy();
}
