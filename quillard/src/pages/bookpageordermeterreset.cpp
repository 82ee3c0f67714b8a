// The "Meter" page's reset dialogs: "Meter Reset" sets every meter with
// readings to one value under a new reset id; "Meter Reset Delete" removes
// one reset where it is still the meter's latest reading. Both make the page
// choose its meter again when they close.
#include <string>

#include "bookpageordermeter.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

namespace {

// The page shows its meter again: at once (`now`: under the press's run,
// after its store) or once this dialog's message is over.
void tellPage(HWND page, bool now = false) {
    if (!page) return;
    // The message looks like the meter box closing its list, so the page runs the same handler as
    // when the user picks a meter.
    const WPARAM command = MAKEWPARAM(bookpageOrderMeter::kMeter, CBN_CLOSEUP);
    const auto meter = reinterpret_cast<LPARAM>(GetDlgItem(page, bookpageOrderMeter::kMeter));
    if (now)
        SendMessage(page, WM_COMMAND, command, meter);
    else
        PostMessage(page, WM_COMMAND, command, meter);
}

}  // namespace

// ---- Meter Reset

bookpageOrderMeterReset::bookpageOrderMeterReset(CWnd* parent, kestraneCDatabase* database)
    : CDialog(kTemplate, parent, quillard::moduleHandle()),
      m_hPage(parent ? parent->GetSafeHwnd() : nullptr),
      m_pDatabase(database) {
    // Create runs OnInitDialog before it returns, so the page handle and database must already be
    // set by the initializer list.
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOWNORMAL);
}

bookpageOrderMeterReset::~bookpageOrderMeterReset() {
    // Also tells the page when the dialog is destroyed without OK or Cancel.
    notifyPage();
    if (GetSafeHwnd()) DestroyWindow();
}

void bookpageOrderMeterReset::notifyPage() { tellPage(m_hPage); }

void bookpageOrderMeterReset::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL bookpageOrderMeterReset::OnInitDialog() {
    CDialog::OnInitDialog();
    m_dValue = 0.0;
    SendDlgItemMessage(kValue, EM_LIMITTEXT, 20, 0);
    SetDlgItemText(kValue, "0.0000");
    if (CWnd* field = GetDlgItem(kValue)) {
        field->SendMessage(EM_SETSEL, 0, -1);
        field->SetFocus();
    }
    // FALSE tells the dialog manager that the focus was set here; TRUE would let it move the focus
    // to its own choice.
    return FALSE;
}

// Checks the typed value, asks for confirmation, then resets the meters. A bad value keeps the
// dialog open for another try; answering No closes it just as Yes does, with nothing reset.
void bookpageOrderMeterReset::OnOK() {
    CString typed;
    GetDlgItemText(kValue, typed);
    typed.Trim();
    double value = 0.0;
    // Zero is a valid reset value; only text that is no number and negative values are refused.
    if (!plat::parseNumber(typed.str(), &value) || value < 0) {
        MessageBox("The reset reading \"" + typed +
                       "\" is not a number.\n\nType the reading every meter is reset to, for example 0.0000.",
                   "Reset Meters", MB_OK);
        if (CWnd* field = GetDlgItem(kValue)) {
            field->SetFocus();
            field->SendMessage(EM_SETSEL, 0, -1);
        }
        return;
    }
    m_dValue = value;
    CString shown;
    // Four decimals are for the question only. For 12.34567 the box shows 12.3457, while m_dValue
    // passes on the value as parsed.
    shown.Format("%.4f", value);
    const int answer = MessageBox("You are requesting to set all meters to : " + shown +
                                      "\n\nThis process will take several minutes\nto complete.\n\n"
                                      "Are you sure you want to continue ?",
                                  "Reset Meters", MB_YESNO);
    // Set once the page has been told within the run, so that the posted notice below is not sent
    // as well.
    bool told = false;
    if (answer == IDYES) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        LONG n = 0;
        if (m_pDatabase) {
            // Each meter's reset row pauses after its write; the page lists
            // them under the same run.
            const StoredPress stored(GetSafeHwnd());
            // The query names each meter with at least one reading once; meters without readings
            // are not reset. A count of 0 or less, also the result without a database, leads to
            // the anomaly message.
            n = m_pDatabase->bookpageMetersResetMeters("select distinct watergateID from watermeterreadings", m_dValue);
            // Has to stay inside this block: the run ends with `stored`, and a posted message
            // would be handled only after that.
            if (n > 0) tellPage(m_hPage, true);
            told = n > 0;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        if (n <= 0)
            MessageBox(
                "You requested to reset meters.\n\n"
                "An anomaly has been detected.\n"
                "Could not generate a new Meter Reset ID or\n"
                "there are no meters, in the watermeterreadings\n"
                "table, to reset.\n\n",
                "Reset Meters Anomaly", MB_OK);
    }
    if (!told) notifyPage();
    EndDialog(IDOK);
}

void bookpageOrderMeterReset::OnCancel() {
    notifyPage();
    CDialog::OnCancel();
}

// ---- Meter Reset Delete

bookpageOrderMeterResetDelete::bookpageOrderMeterResetDelete(CWnd* parent, kestraneCDatabase* database, LONG readingID)
    : CDialog(kTemplate, parent, quillard::moduleHandle()),
      m_hPage(parent ? parent->GetSafeHwnd() : nullptr),
      m_pDatabase(database),
      m_lReading(readingID) {
    // OnInitDialog runs inside Create and reads m_lReading, so the id has to be set in the
    // initializer list.
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOWNORMAL);
}

bookpageOrderMeterResetDelete::~bookpageOrderMeterResetDelete() {
    if (GetSafeHwnd()) DestroyWindow();
}

void bookpageOrderMeterResetDelete::notifyPage() { tellPage(m_hPage); }

void bookpageOrderMeterResetDelete::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// Looks up which reset the selected reading belongs to and shows its id and date. If the reading
// can't be read, OK is disabled.
BOOL bookpageOrderMeterResetDelete::OnInitDialog() {
    CDialog::OnInitDialog();
    LONG gate = -1, flags = 0;
    double reading = 0, volume = 0;
    CTime start, end;
    if (m_pDatabase && m_pDatabase->bookpageGetMeterReading(m_lReading, &gate, &reading, &volume, nullptr, nullptr,
                                                            &start, &end, &flags) == 0) {
        // Only a row of a reset of all meters names a reset.
        m_lResetID = (flags & 0x1) ? static_cast<ULONG>(flags) >> 16 : 0;
        // The reset id is held in the upper 16 bits of the flags: 0x00070001 gives 7. The cast to
        // ULONG makes the shift fill with zeros instead of copying the sign bit. An id of 0 means
        // that the row names no reset, and OnOK then deletes nothing.
        SetDlgItemText(kResetId, std::to_string(m_lResetID).c_str());
        SetDlgItemText(kResetDate, end.Format("%m/%d/%Y %H:%M:%S"));
    } else if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FALSE);
    }
    return FALSE;
}

// Deletes the whole reset named by m_lResetID, not just the selected reading, then has the page
// list its readings again.
void bookpageOrderMeterResetDelete::OnOK() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool told = false;
    if (m_lResetID != 0 && m_pDatabase) {
        // Receives the meters whose reset rows were left in place because of later readings; it
        // stays empty when there are none.
        CString kept;
        {
            // The pause after the delete and the page's list under one run.
            StoredPress stored(GetSafeHwnd());
            m_pDatabase->MetersResetMeterDelete(m_lResetID, &kept);
            // The pause comes before the page is told, so the page reads its list only after the
            // wait.
            storedPause(500, GetSafeHwnd());
            tellPage(m_hPage, true);
            told = true;
        }
        // The message waits until the block above has ended the run, and by then the page already
        // shows the new list behind it.
        if (!kept.IsEmpty())
            MessageBox(
                "You requested to delete the selected Meter Reset.\n\n"
                "Following Meter(s) have later meter readings\n"
                "than the Meter Reset you've requested for deletion.\n\n"
                "These Meter Reset records could not be deleted\n"
                "due to more recent meter readings for the meter(s)\n"
                "listed below.\n\n" +
                    kept +
                    "\n\n"
                    "You may opt to delete the meter readings that are\n"
                    "later than the Meter Reset by selecting the meter\n"
                    "and examining the meter's readings.\n\n",
                "Meter Reset Delete", MB_OK);
    }
    // Reached without a notice when there was no reset id or no database; the page still has to
    // choose its meter again.
    if (!told) notifyPage();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EndDialog(IDOK);
}

void bookpageOrderMeterResetDelete::OnCancel() {
    notifyPage();
    CDialog::OnCancel();
}
