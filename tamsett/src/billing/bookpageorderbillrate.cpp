// The Order Bill Rates Management dialog (see the header).
#include "bookpageorderbillrate.h"

#include <cstdlib>
#include <string>

#include "brastow/book.h"
#include "brastow/pagecontrols.h"
#include "brastow/booknumber.h"
#include "brastow/brastowapp.h"
#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "platform/gdi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "orderbillingqueries.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using Rates = bookpageOrderBillRate;
using brastow::controls::chosenListRecord;
using brastow::controls::chosenRecord;
using tamsett::orderbilling::money;

// Maintains the billing rates of one source type and share category at a time. Choosing a pair in
// the combo lists its rates, and choosing a rate copies its record into the members and from there
// into the fields. Add and Save go the other way: InitMembers reads the fields into the members,
// the overlap check compares the range with the stored ones, and the database object stores the
// result. Save and Delete sum the open balance of the chosen rate before they change it. After a
// stored change the fields are cleared and the pair is listed again instead of the list being
// patched.
BEGIN_MESSAGE_MAP(bookpageOrderBillRate, CDialog)
ON_BN_CLICKED(bookpageOrderBillRate::kDelete, &bookpageOrderBillRate::OnButtonDelete)
ON_BN_CLICKED(bookpageOrderBillRate::kSave, &bookpageOrderBillRate::OnButtonSave)
ON_BN_CLICKED(bookpageOrderBillRate::kDone, &bookpageOrderBillRate::OnButtonDone)
ON_BN_CLICKED(bookpageOrderBillRate::kLeases, &bookpageOrderBillRate::OnCheckLeases)
ON_BN_CLICKED(bookpageOrderBillRate::kExtraInventories, &bookpageOrderBillRate::OnCheckExtrainventory)
ON_CBN_SELCHANGE(bookpageOrderBillRate::kPairs, &bookpageOrderBillRate::OnSelchangeComboSources)
ON_LBN_SELCHANGE(bookpageOrderBillRate::kRates, &bookpageOrderBillRate::OnSelchangeListRates)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

using brastow::setCursor;

using brastow::numberText;

const char* const kRangeCaption = "UoM Order Range Invalid";

// The texts of the fields that take numbers, as the refusals name them.
struct AmountField {
    int id;
    const char* name;
};
// The order is fixed: InitMembers pairs these entries by index with its own arrays of members and
// values, and treats the first two as amounts and the last two as the ends of the range, which it
// rounds. A new field has to be added in all of these places.
const AmountField kAmountFields[] = {{Rates::kPrice, "Rate/UoM $"},
                                     {Rates::kMinimum, "Bill Minimum $"},
                                     {Rates::kFrom, "From UoM"},
                                     {Rates::kTo, "To UoM"}};

}  // namespace

// Create runs OnInitDialog before it returns, so the book, the database and the read-only flag
// have to be set in the initializer list. Assigned in the body they would come too late for the
// pairs and the hidden buttons.
Rates::bookpageOrderBillRate(CWnd* parent, tamsettbook* book, kestraneCDatabase* database, LONG, int readOnly)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()), m_pBook(book), m_pDatabase(database), m_nReadOnly(readOnly) {
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOW);
}

// Book, database and window stay null here. The handlers test for the database and log tests for
// the book, so the object can exist without either.
Rates::bookpageOrderBillRate(CWnd* parent) : CDialog(kTemplate, parent, tamsett::moduleHandle()) {}

// WM_SETFONT does not hand the font over to the list, so the font made in Init still belongs to
// the dialog and is released here.
Rates::~bookpageOrderBillRate() {
    if (m_hListFont) DeleteObject(m_hListFont);
}

void Rates::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// The settings are put into their fields before Init fills the pairs. Choosing a pair saves
// whatever the two digit fields hold, and empty fields would replace the stored widths with the
// defaults.
BOOL Rates::OnInitDialog() {
    CDialog::OnInitDialog();
    bookpageFieldsClear(1);
    billrateGetSettings();
    // A list box does not measure its rows, so the scrollable width has to be given for long rate
    // lines to be reachable.
    SendDlgItemMessage(kRates, LB_SETHORIZONTALEXTENT, 1000, 0);
    SendDlgItemMessage(kDigitsLeft, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessage(kDigitsRight, EM_LIMITTEXT, 4, 0);
    bookpageButtonProcessReadOnly();
    Init();
    return TRUE;
}

// Can be called again: the font is made once and kept, while the pairs are filled each time. The
// list is hidden while it changes its font.
void Rates::Init() {
    const HWND list = ::GetDlgItem(GetSafeHwnd(), kRates);
    if (!m_hListFont && list) {
        m_hListFont = book::bookAllocFont(list, 8, "Courier New", 1, nullptr);
        ::ShowWindow(list, SW_HIDE);
        ::SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_hListFont), TRUE);
        ::ShowWindow(list, SW_SHOW);
    }
    if (m_pDatabase) m_pDatabase->bookpageShowWaterTaxEntities(GetSafeHwnd(), kPairs, nullptr, 1);
}

void Rates::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), m_nReadOnly != 0, {kAdd, kDelete, kSave});
}

void Rates::enable(int id, bool on) { ::EnableWindow(::GetDlgItem(GetSafeHwnd(), id), on ? TRUE : FALSE); }

void Rates::log(const CString& line) {
    if (m_pBook) m_pBook->bookLog(line.GetString(), line.GetLength());
}

// ---------------------------------------------------------------- settings

void Rates::billrateGetSettings() {
    // A missing, zero, negative or unreadable setting ends as 5 digits left and 2 right. A stored
    // "0", for example, reads as 0, becomes 5 and is written back, so the next start finds a
    // usable value.
    m_lDigitsLeft = std::atol(BrastowApp.getProfileString("orderbillratedigitsleft", "5"));
    m_lDigitsRight = std::atol(BrastowApp.getProfileString("orderbillratedigitsright", "2"));
    if (m_lDigitsLeft <= 0) {
        m_lDigitsLeft = 5;
        BrastowApp.writeProfileString("orderbillratedigitsleft", "5");
    }
    if (m_lDigitsRight <= 0) {
        m_lDigitsRight = 2;
        BrastowApp.writeProfileString("orderbillratedigitsright", "2");
    }
    SetDlgItemText(kDigitsLeft, numberText(m_lDigitsLeft));
    SetDlgItemText(kDigitsRight, numberText(m_lDigitsRight));
}

// Takes the widths from the fields with the same fallback as the reading: "abc" or "-3" on the
// left gives 5. The fields are rewritten too, so the user sees the width that is really used.
void Rates::billrateSaveSettings() {
    CString left, right;
    GetDlgItemText(kDigitsLeft, left);
    GetDlgItemText(kDigitsRight, right);
    m_lDigitsLeft = std::atol(left);
    m_lDigitsRight = std::atol(right);
    if (m_lDigitsLeft <= 0) m_lDigitsLeft = 5;
    if (m_lDigitsRight <= 0) m_lDigitsRight = 2;
    SetDlgItemText(kDigitsLeft, numberText(m_lDigitsLeft));
    SetDlgItemText(kDigitsRight, numberText(m_lDigitsRight));
    BrastowApp.writeProfileString("orderbillratedigitsleft", numberText(m_lDigitsLeft));
    BrastowApp.writeProfileString("orderbillratedigitsright", numberText(m_lDigitsRight));
}

// ---------------------------------------------------------------- fields

void Rates::bookpageFieldsClear(int reselect) {
    m_pair = _WaterTaxEntityListItem{};
    SendDlgItemMessage(kRates, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The records hang on the list items as item data, so they are freed while the items still
    // exist. After LB_RESETCONTENT the pointers could no longer be reached.
    if (m_pDatabase) m_pDatabase->billrateShowFindItemDataFree(GetSafeHwnd(), kRates);
    SendDlgItemMessage(kRates, LB_RESETCONTENT, 0, 0);
    CheckDlgButton(kLeases, BST_UNCHECKED);
    CheckDlgButton(kExtraInventories, BST_UNCHECKED);
    SetDlgItemText(kCategory, "");
    for (const AmountField& f : kAmountFields) SetDlgItemText(f.id, "0.0");
    m_dPrice = m_dMinimum = m_dFrom = m_dTo = 0.0;
    m_lRateID = -1;
    m_nLeases = m_nExtraInventories = 0;
    for (int id : {kAdd, kSave, kDelete}) enable(id, false);
    if (reselect) OnSelchangeComboSources();
}

const _WaterTaxEntityListItem* Rates::chosenPair() const {
    return chosenRecord<const _WaterTaxEntityListItem>(m_hWnd, kPairs);
}

const _OrderBillRateListItem* Rates::chosenRate() const {
    return chosenListRecord<const _OrderBillRateListItem>(m_hWnd, kRates);
}

// Without a chosen pair or a database nothing is touched, so a clear with reselect leaves the
// empty state standing.
void Rates::OnSelchangeComboSources() {
    const _WaterTaxEntityListItem* pair = chosenPair();
    if (!pair || !m_pDatabase) return;
    // Copied by value, so the steps below do not depend on the record held by the combo. m_pair is
    // set only after the clear, which would otherwise wipe it.
    const _WaterTaxEntityListItem chosen = *pair;
    setCursor(IDC_WAIT);
    bookpageFieldsClear(0);
    SetDlgItemText(kCategory, chosen.watersharecategoryID > 0
                                  ? m_pDatabase->GetWaterShareCategoryName(chosen.watersharecategoryID, nullptr)
                                  : CString());
    m_pair = chosen;
    // Saved before the listing because the listing formats with m_lDigitsLeft and m_lDigitsRight:
    // widths typed by the user take effect the next time a pair is listed.
    billrateSaveSettings();
    m_pDatabase->billrateShowFind(GetSafeHwnd(), kRates, CString(), 1, m_pair.watersourcetypeID,
                                  m_pair.watersharecategoryID, m_lDigitsLeft, m_lDigitsRight);
    // The clear switched off all three buttons. With a pair but no rate chosen only Add makes
    // sense, since Save and Delete work on m_lRateID.
    enable(kAdd, true);
    enable(kSave, false);
    enable(kDelete, false);
    setCursor(IDC_ARROW);
}

// Copies the record into the members and lets InitRate show them. The rate's own source type and
// category replace those in m_pair, so a later Save stores under the pair the rate came from.
void Rates::OnSelchangeListRates() {
    const _OrderBillRateListItem* rate = chosenRate();
    if (!rate) return;
    m_lRateID = rate->orderbillrateID;
    m_nLeases = rate->bIncludeLeases;
    m_nExtraInventories = rate->bIncludeExtraInventories;
    m_dPrice = rate->sharebillrate;
    m_dMinimum = rate->sharebillrateMin;
    m_dFrom = rate->UoMRateStart;
    m_dTo = rate->UoMRateEnd;
    m_pair.watersourcetypeID = rate->watersourcetypeID;
    m_pair.watersharecategoryID = rate->watersharecategoryID;
    InitRate();
}

// Shows the members in the fields. When the combo does not hold the pair, it stops before changing
// any field or button.
void Rates::InitRate() {
    if (!m_pDatabase) return;
    const LONG index = m_pDatabase->bookpageFindWaterTaxEntitiesItemData(
        GetSafeHwnd(), kPairs, m_pair.watersourcetypeID, m_pair.watersharecategoryID);
    if (index < 0) return;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the selection handler does not run and the rate just
    // chosen is not cleared again.
    SendDlgItemMessage(kPairs, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SetDlgItemText(kPrice, money(m_dPrice));
    SetDlgItemText(kMinimum, money(m_dMinimum));
    SetDlgItemText(kFrom, money(m_dFrom));
    SetDlgItemText(kTo, money(m_dTo));
    CheckDlgButton(kLeases, m_nLeases ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kExtraInventories, m_nExtraInventories ? BST_CHECKED : BST_UNCHECKED);
    // A chosen rate can be saved or deleted but not added. To add one, the user first has to clear
    // the fields or choose a pair.
    enable(kAdd, false);
    enable(kSave, true);
    enable(kDelete, true);
}

// A field that is not a decimal text is refused by name; an empty one keeps
// its value.
int Rates::InitMembers() {
    double* members[] = {&m_dPrice, &m_dMinimum, &m_dFrom, &m_dTo};
    // Filled with the current values, so an empty field falls back to them. The members are
    // written only after all four texts have passed, so one refused text leaves every amount as it
    // was.
    double read[4] = {m_dPrice, m_dMinimum, m_dFrom, m_dTo};
    for (size_t i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(kAmountFields[i].id, text);
        text = text.Left(255);
        if (text.IsEmpty()) continue;
        if (!bookNumber::IsDecimalValid(text)) {
            brastow::dialogs::refuse(*this, kAmountFields[i].id, "Invalid Entry",
                                     CString("Invalid ") + kAmountFields[i].name + ".");
            return 0;
        }
        read[i] = std::atof(text);
    }
    // The ends of the range are rounded before they are compared. From 10.001 and To 10.004 both
    // become 10.00 and are refused as an empty range. The price and the minimum keep the decimals
    // typed.
    for (size_t i = 0; i < 4; ++i) *members[i] = i < 2 ? read[i] : quillard::dbRoundDouble(read[i], 2, nullptr);
    int valid = 1;
    // Both range checks run, so two boxes can follow each other. From 5 and To -1 fail both, and
    // the focus ends on To. From -5 and To 3 fail only the second, and the focus goes to From. The
    // members already hold the refused values by then, so callers must go by the result.
    if (!(m_dFrom < m_dTo)) {
        MessageBox("You must specify 'From' less than 'To'.", kRangeCaption, MB_OK);
        GotoDlgCtrl(GetDlgItem(kFrom));
        valid = 0;
    }
    if (m_dFrom < 0.0 || m_dTo < 0.0) {
        MessageBox("You must specify 'From' less than 'To' Greater than Zero ( 0 ).", kRangeCaption, MB_OK);
        GotoDlgCtrl(GetDlgItem(m_dTo < 0.0 ? kTo : kFrom));
        valid = 0;
    }
    m_nLeases = IsDlgButtonChecked(kLeases) == BST_CHECKED;
    m_nExtraInventories = IsDlgButtonChecked(kExtraInventories) == BST_CHECKED;
    return valid;
}

// ---------------------------------------------------------------- checks

int Rates::billrateOverlapCheck(HWND, LONG rateID, LONG sourceTypeID, LONG categoryID, double from, double to) {
    if (!m_pDatabase) return 1;
    LONG result = S_OK;
    tamsett::orderbilling::RowsQuery rows(
        &result, m_pDatabase->m_strConnect,
        "select orderbillrateID, watersourcetypeID, watersharecategoryID, UoMRateStart, UoMRateEnd "
        "from OrderBillRate where watersourcetypeID = " +
            numberText(sourceTypeID) + " and watersharecategoryID = " + numberText(categoryID) +
            " order by UoMRateStart, UoMRateEnd",
        m_pDatabase);
    if (result == S_OK) result = rows.read();
    if (result != S_OK) {
        MessageBox("The Rates of this Source could not be read.\nNothing was stored.", "Overlapping Rates", MB_OK);
        return 1;
    }
    CString lines;
    for (const auto& row : rows.rows()) {
        auto cell = [&](size_t c) { return quillard::rows::cellNumber(row, c).value_or(0.0); };
        const LONG id = static_cast<LONG>(cell(0)), type = static_cast<LONG>(cell(1)),
                   category = static_cast<LONG>(cell(2));
        const double start = cell(3), end = cell(4);
        // Two ranges overlap when each starts before the other ends. Against a new 10 to 20, a
        // stored 0 to 10 is skipped because 10 is not greater than 10, while a stored 5 to 12 is
        // reported. A rate being saved skips its own row; an Add passes -1 and skips none.
        if ((rateID > 0 && id == rateID) || !(end > from) || !(start < to)) continue;
        lines += money(start) + "   " + money(end) + "   " + m_pDatabase->GetWaterSourceType(type, nullptr, nullptr);
        if (category > 0) lines += " " + m_pDatabase->GetWaterShareCategoryName(category, nullptr);
        lines += " \n";
    }
    // Every overlapping row adds text, so an empty string means that none was found.
    if (lines.IsEmpty()) return 0;
    MessageBox("The following Rates overlap the current Rate.\n\n" + lines, "Overlapping Rates", MB_OK);
    return 1;
}

// Without a database it reports S_OK and leaves *balance alone, so the caller has to set a
// starting value.
LONG Rates::billrateSum(LONG rateID, double* balance) {
    if (!m_pDatabase) return S_OK;
    setCursor(IDC_WAIT);
    const LONG result = tamsett::orderbilling::rateBalance(*m_pDatabase, rateID, balance);
    setCursor(IDC_ARROW);
    return result;
}

// True stops the change, also when the sum fails, because an unknown balance must not pass for
// zero. A balance of zero or less lets the change through. The first text names the balances in
// the message, the second says what was not done to the rate.
bool Rates::balancesRefuse(const char* balances, const char* verb) {
    double balance = 0.0;
    if (billrateSum(m_lRateID, &balance) != S_OK) {
        MessageBox(CString("The UoM Order Balances of this Rate could not be read.\nThe Rate was not ") + verb + ".",
                   "Order Bill Balances Exist", MB_OK);
        return true;
    }
    if (!(balance > 0.0)) return false;
    MessageBox(CString("You are trying to change a UoM Order Bill Rate that\nhas total outstanding UoM Order ") +
                   balances + " in the\namount of :\n\n" + money(balance) + "\n\nThis UoM Order Bill Rate cannot\nbe " +
                   verb + ". You must first delete\nthe Billing Period, then try this\noperation again.\n\n",
               "Order Bill Balances Exist", MB_OK);
    return true;
}

// ---------------------------------------------------------------- the log

namespace {

// One log entry for both sources of values, the members and a list record, so the old and the new
// state of a rate can be compared line by line. A category that is not above zero is written as -1
// instead of being looked up.
CString rateEntry(kestraneCDatabase* d, LONG id, LONG type, LONG category, int leases, int extra, double price,
                  double minimum, double from, double to) {
    const CString source = d ? d->GetWaterSourceType(type, nullptr, nullptr) : CString();
    const CString categoryName = category > 0 && d ? d->GetWaterShareCategoryName(category, nullptr) : CString("-1");
    return "RateID : " + numberText(id) + "\r\nSourceType : " + source + "\r\nShare Category : " + categoryName +
           "\r\nInclude Leases : " + (leases ? "TRUE" : "FALSE") +
           "\r\nInclude Extra Inventories : " + (extra ? "TRUE" : "FALSE") + "\r\nRate per UoM : " + money(price) +
           "\r\nBill Minimum : " + money(minimum) + "\r\nUoM Range From : " + money(from) +
           "\r\nUoM Range To : " + money(to);
}

}  // namespace

// Logs the members, so it has to follow InitMembers; earlier it would show the values from before
// the typing.
void Rates::billrateLogRate(const CString& title) {
    log(title);
    log(rateEntry(m_pDatabase, m_lRateID, m_pair.watersourcetypeID, m_pair.watersharecategoryID, m_nLeases,
                  m_nExtraInventories, m_dPrice, m_dMinimum, m_dFrom, m_dTo));
}

// Logs the rate as it is listed, whatever has been typed since. The item must still be in the
// list, so this comes before any clear.
void Rates::billrateLogRateORDERBILLRATELIST_ITEM(const CString& title, const _OrderBillRateListItem* item) {
    if (!item) return;
    log(title);
    log(rateEntry(m_pDatabase, item->orderbillrateID, item->watersourcetypeID, item->watersharecategoryID,
                  item->bIncludeLeases, item->bIncludeExtraInventories, item->sharebillrate, item->sharebillrateMin,
                  item->UoMRateStart, item->UoMRateEnd));
}

// ---------------------------------------------------------------- Add, Save, Delete

void Rates::OnOK() {
    if (!m_pDatabase) return;
    setCursor(IDC_WAIT);
    if (m_pBook) m_pBook->bookLogStart("PROCESS BILLRATE ADD");
    // The overlap check uses the range InitMembers has just read, so the order of the two matters.
    // When either refuses or the insert fails, the fields stay as typed for correction.
    if (InitMembers() && !billrateOverlapCheck(GetSafeHwnd(), -1, m_pair.watersourcetypeID, m_pair.watersharecategoryID,
                                               m_dFrom, m_dTo)) {
        billrateLogRate("New Rate :");
        if (m_pDatabase->OrderBillRateInsert(GetSafeHwnd(), &m_pair, m_nLeases, m_nExtraInventories, m_dPrice,
                                             m_dMinimum, m_dFrom, m_dTo) == 0)
            nextRate();
        else if (m_pBook)
            m_pBook->bookLogErr("New Rate Addition FAILED", 24);
    }
    if (m_pBook) m_pBook->bookLogEnd("PROCESS BILLRATE ADD");
    setCursor(IDC_ARROW);
}

void Rates::OnButtonSave() {
    if (!m_pDatabase) return;
    setCursor(IDC_WAIT);
    if (m_pBook) m_pBook->bookLogStart("PROCESS BILLRATE SAVE");
    // Asked before the fields are read, so a refused change never gets as far as the members. The
    // clear then drops the typed values and lists the pair again.
    if (balancesRefuse("Balances(s)", "changed")) {
        bookpageFieldsClear(1);
    } else {
        billrateLogRateORDERBILLRATELIST_ITEM("Changing From :", chosenRate());
        if (InitMembers() && !billrateOverlapCheck(GetSafeHwnd(), m_lRateID, m_pair.watersourcetypeID,
                                                   m_pair.watersharecategoryID, m_dFrom, m_dTo)) {
            billrateLogRate("Changing To :");
            if (m_pDatabase->OrderBillRateUpdate(GetSafeHwnd(), m_lRateID, &m_pair, m_nLeases, m_nExtraInventories,
                                                 m_dPrice, m_dMinimum, m_dFrom, m_dTo) == 0) {
                nextRate();
            } else if (m_pBook) {
                const CString line = "Rate Update for billrateID FAILED : " + numberText(m_lRateID);
                m_pBook->bookLogErr("Rate Save FAILED", 16);
                m_pBook->bookLogErr(line.GetString(), line.GetLength());
            }
        }
    }
    if (m_pBook) m_pBook->bookLogEnd("PROCESS BILLRATE SAVE");
    setCursor(IDC_ARROW);
}

// No question: the balance guard and the database object's guarded delete
// (a rate that bills still name stays) keep what matters.
void Rates::OnButtonDelete() {
    if (!m_pDatabase) return;
    setCursor(IDC_WAIT);
    billrateLogRateORDERBILLRATELIST_ITEM("Deleting :", chosenRate());
    if (balancesRefuse("Balance(s)", "deleted")) {
        bookpageFieldsClear(1);
    } else {
        if (m_pBook) m_pBook->bookLogStart("PROCESS BILLRATE DELETE");
        // The amount fields are not read here: the id decides which rate goes, and the amounts
        // passed along are those already in the members.
        if (m_pDatabase->OrderBillRateDelete(GetSafeHwnd(), m_lRateID, &m_pair, m_nLeases, m_nExtraInventories,
                                             m_dPrice, m_dMinimum, m_dFrom, m_dTo) == 0) {
            bookpageFieldsClear(1);
        } else if (m_pBook) {
            const CString line = "Rate Delete FAILED for billrateID : " + numberText(m_lRateID);
            m_pBook->bookLogErr(line.GetString(), line.GetLength());
        }
        if (m_pBook) m_pBook->bookLogEnd("PROCESS BILLRATE DELETE");
    }
    setCursor(IDC_ARROW);
}

// A rate stored: the pair stays chosen with its rates listed, and the next
// rate of the pair starts at its price (what was typed during the store's
// pause lands there).
void Rates::nextRate() {
    bookpageFieldsClear(1);
    GotoDlgCtrl(GetDlgItem(kPrice));
}

// Reset carries the id of IDCANCEL, so the button and the Escape key both clear the fields and
// leave the dialog open.
void Rates::OnCancel() { bookpageFieldsClear(1); }

void Rates::OnButtonDone() {
    bookpageFieldsClear(1);
    // The pairs are freed after the clear, because the clear still reads the record of the chosen
    // pair.
    if (m_pDatabase) m_pDatabase->bookpageShowWaterTaxEntitiesItemDataFree(GetSafeHwnd(), kPairs);
    EndDialog(IDCANCEL);
}

void Rates::OnCheckLeases() { m_nLeases = IsDlgButtonChecked(kLeases) == BST_CHECKED; }

void Rates::OnCheckExtrainventory() { m_nExtraInventories = IsDlgButtonChecked(kExtraInventories) == BST_CHECKED; }

// The child lists still exist while the parent handles WM_DESTROY, so this is the last point at
// which their item data can be reached and freed.
void Rates::OnDestroy() {
    if (m_pDatabase && GetSafeHwnd()) {
        m_pDatabase->bookpageShowWaterTaxEntitiesItemDataFree(GetSafeHwnd(), kPairs);
        m_pDatabase->billrateShowFindItemDataFree(GetSafeHwnd(), kRates);
    }
    CDialog::OnDestroy();
}
