/*
 * Runs a modeless calendar dialog and passes the picked day on through the global ctMfcDate, which
 * mfcDateGet reads. Selection changes and OK write the day there, Cancel writes a zero date, and
 * the owner window then learns of either by a posted command. All dialogs share that one date, so
 * the last write wins. The helpers in brastow::dialogs do the template, calendar and message work.
 */
#include "brastow/mfcdatesel.h"

#include <algorithm>

#include "brastow/brastowapp.h"
#include "platform/clock.h"
#include "platform/resources.h"

CTime ctMfcDate = CTime::GetCurrentTime();
MONTHDAYSTATE mdsMfc[12] = {};

CTime mfcDateGet() { return ctMfcDate; }

namespace brastow::dialogs {
namespace {
constexpr int kCalendar = 1032;
}

HGLOBAL loadTemplate(UINT id) {
    HMODULE module = brastow::moduleHandle();
    HRSRC res = FindResource(module, MAKEINTRESOURCE(id), RT_DIALOG);
    return res ? LoadResource(module, res) : nullptr;
}

bool createModeless(CDialog& dialog, UINT id, CWnd* parent) {
    HGLOBAL tmpl = loadTemplate(id);
    if (!tmpl) return false;
    bool made = dialog.CreateIndirect(tmpl, parent) != FALSE;
    FreeResource(tmpl);
    return made;
}

// A date that has no system time leaves the calendar as it was. Otherwise the day is marked as
// today as well as selected.
void showDate(CWnd& dialog, CTime date) {
    SYSTEMTIME st{};
    if (!date.GetAsSystemTime(st)) return;
    dialog.SendDlgItemMessage(kCalendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&st));
    dialog.SendDlgItemMessage(kCalendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

CTime selectedDay(const CWnd& dialog) {
    SYSTEMTIME st{};
    dialog.SendDlgItemMessage(kCalendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    // The structure starts zeroed, so a calendar that gives no answer leaves the year 0 and the
    // result is the zero date.
    if (st.wYear < 1900) return CTime(0);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return CTime(st);
}

void answerDayState(NMHDR* hdr, MONTHDAYSTATE* states) {
    auto* ds = reinterpret_cast<NMDAYSTATE*>(hdr);
    // The count asked for is held to 0 to 12, the size of mdsMfc. Zero bits mean no day is shown
    // in bold.
    std::fill_n(states, std::clamp(ds->cDayState, 0, 12), 0);
    ds->prgDayState = states;
}

void tellOwner(HWND owner, HWND control) {
    // Posted rather than sent, so the owner acts only after the dialog's handler has returned to
    // the message loop.
    if (owner)
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(ID_MFCDATESEL_DONE, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void refuse(CWnd& dialog, int id, const char* caption, const CString& message) {
    dialog.MessageBox(message, caption, MB_OK | MB_ICONEXCLAMATION);
    auto* field = static_cast<CEdit*>(dialog.GetDlgItem(id));
    // A disabled field cannot take the focus, so only the message is shown for it.
    if (!field || !field->IsWindowEnabled()) return;
    field->SetFocus();
    field->SetSel(0, -1);
}
}  // namespace brastow::dialogs

namespace ds = brastow::dialogs;

BEGIN_MESSAGE_MAP(mfcDateSel, CDialog)
ON_NOTIFY(MCN_GETDAYSTATE, 1032, &mfcDateSel::OnGetdaystateMonthcalendar1)
ON_NOTIFY(MCN_SELCHANGE, 1032, &mfcDateSel::OnSelchangeMonthcalendar1)
ON_NOTIFY(MCN_SELECT, 1032, &mfcDateSel::OnSelectMonthcalendar1)
END_MESSAGE_MAP()

mfcDateSel::mfcDateSel(CWnd* parent) : CDialog(1004, parent) {
    if (ds::createModeless(*this, 1004, parent)) ShowWindow(SW_SHOWNORMAL);
}

mfcDateSel::mfcDateSel(CWnd* parent, HWND owner, CTime date) : CDialog(1004, parent), m_owner(owner) {
    // Set before the window is made, so the date holds even if that fails.
    ctMfcDate = date;
    if (!ds::createModeless(*this, 1004, parent)) return;
    ds::showDate(*this, date);
    ShowWindow(SW_SHOWNORMAL);
}

mfcDateSel::~mfcDateSel() = default;

void mfcDateSel::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void mfcDateSel::OnOK() {
    m_result = 1;
    ctMfcDate = ds::selectedDay(*this);
    CWnd* ok = GetDlgItem(IDOK);
    // The owner can tell the two endings apart by lParam: the OK button's handle here, null from
    // OnCancel.
    ds::tellOwner(m_owner, ok ? ok->m_hWnd : nullptr);
}

void mfcDateSel::OnCancel() {
    m_result = 0;
    ctMfcDate = CTime(0);
    ds::tellOwner(m_owner, nullptr);
    CDialog::OnCancel();
}

void mfcDateSel::OnGetdaystateMonthcalendar1(NMHDR* hdr, LRESULT* result) {
    ds::answerDayState(hdr, mdsMfc);
    *result = 0;
}

void mfcDateSel::OnSelchangeMonthcalendar1(NMHDR*, LRESULT* result) {
    ctMfcDate = ds::selectedDay(*this);
    *result = 0;
}

void mfcDateSel::OnSelectMonthcalendar1(NMHDR*, LRESULT* result) {
    ctMfcDate = ds::selectedDay(*this);
    *result = 0;
}
