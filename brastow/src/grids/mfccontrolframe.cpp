/*
 * Hosts one SQL control, chosen by m_lKind, in a modeless dialog with OK and Done. cfCreate makes
 * the window, then the control, and lays them out; statements and runs are passed on to the
 * control, which the frame owns. For a list the frame also keeps m_lPendingRow, the row last
 * clicked or accepted, which goes back to -1 when the rows are replaced or the coordination
 * changes. OK and Done first settle an open cell edit, and hide the window only when there was
 * none.
 */
#include "brastow/mfccontrolframe.h"

#include <algorithm>
#include <new>

#include "brastow/mfcdatesel.h"
#include "brastow/sqledit.h"
#include "brastow/sqleditcell.h"
#include "brastow/sqllist.h"
#include "brastow/sqlrichedit.h"

BEGIN_MESSAGE_MAP(MfcControlSQL, CDialog)
ON_WM_SIZE()
ON_WM_MOVE()
END_MESSAGE_MAP()

MfcControlSQL::MfcControlSQL(CWnd* parent, LONG kind, CString caption, RECT* position, BOOL reset,
                             kestraneCDatabase* database)
    : CDialog(kTemplate, parent),
      m_pParent(parent),
      m_bReset(reset),
      m_lKind(kind),
      m_strCaption(caption),
      m_pDatabase(database) {
    // Stored before cfCreate, since OnInitDialog reads it while the window is being made.
    if (position) m_rectPosition = *position;
    cfCreate();
}

MfcControlSQL::MfcControlSQL(CWnd* parent) : CDialog(kTemplate, parent), m_pParent(parent) {}

MfcControlSQL::~MfcControlSQL() {
    // The frame owns the control, which goes before the CDialog destructor takes the dialog's
    // window down.
    delete m_pControl;
    m_pControl = nullptr;
}

// Null for the other kinds, so callers use the result as their test for a list.
SQLList* MfcControlSQL::GetList() const { return m_lKind == kList ? dynamic_cast<SQLList*>(m_pControl) : nullptr; }

cfSQLExecSQL* MfcControlSQL::GetSQLExec() const { return m_pControl ? m_pControl->GetSQLExec() : nullptr; }

// ---- The window -----------------------------------------------------------------------------

LONG MfcControlSQL::cfCreate() {
    // Made once: a second call makes no second window over the first.
    if (m_hWnd) return m_pControl ? S_OK : E_FAIL;
    if (!brastow::dialogs::createModeless(*this, kTemplate, m_pParent)) return E_FAIL;
    CRect client, ok;
    GetClientRect(&client);
    if (CWnd* button = GetDlgItem(IDOK)) button->GetWindowRect(&ok);
    const CRect rect(client.left + 5, client.top + 10, client.right - 5, client.bottom - (2 * ok.Height() + 5));
    LONG hr = S_OK;
    switch (m_lKind) {
        case kEdit:
            m_pControl = new (std::nothrow) SQLEdit(this, m_nControlID, rect, &hr);
            break;
        case kRichEdit:
            m_pControl = new (std::nothrow) SQLRichEdit(this, m_nControlID, rect, &hr);
            break;
        case kList:
            m_pControl = new (std::nothrow) SQLList(this, m_nControlID, rect, &hr);
            break;
        default:
            break;
    }
    // An unknown kind or a failed allocation ends here with the dialog already made; a later call
    // then gives E_FAIL again from the check at the top.
    if (!m_pControl) return E_FAIL;
    // The control is made hidden: the layout places and shows it.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    ShowWindow(SW_SHOWNORMAL);
    return hr;
}

BOOL MfcControlSQL::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    const CRect& at = m_rectPosition;
    if (at.Width() > 0 && at.Height() > 0)
        SetWindowPos(nullptr, at.left, at.top, at.Width(), at.Height(), SWP_SHOWWINDOW);
    else  // no position given: where and as large as the template says
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return TRUE;
}

void MfcControlSQL::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* done = GetDlgItem(IDCANCEL);
    if (!ok || !done) return;  // still being made
    CRect button, client;
    ok->GetWindowRect(&button);
    GetClientRect(&client);
    // With a client area of 400 by 300 and buttons of 75 by 23, the control gets 390 by 244 at (5,
    // 10), OK goes to (240, 267) and Done to (320, 267).
    const int bw = button.Width(), bh = button.Height();
    // Null for the sizes that arrive before the control exists, which is why cfCreate calls OnSize
    // once itself.
    if (CWnd* control = m_pControl ? m_pControl->GetControlWnd() : nullptr; control && control->GetSafeHwnd()) {
        const int x = client.left + 5, y = client.top + 10;
        const int width = std::max(0, static_cast<int>(client.right) - 10);
        const int height = std::max(0, static_cast<int>(client.bottom) - (2 * bh + 10));
        control->SetWindowPos(nullptr, x, y, width, height, SWP_SHOWWINDOW);
        m_pControl->SetControlRect(CRect(x, y, x + width, y + height));
    }
    ok->SetWindowPos(nullptr, cx - (2 * bw + 10), cy - (bh + 10), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    done->SetWindowPos(nullptr, cx - (bw + 5), cy - (bh + 10), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Hidden, not destroyed: the control, its rows and m_lPendingRow outlast the window's closing.
void MfcControlSQL::putAway() {
    ShowWindow(SW_HIDE);
    if (m_pParent && m_pParent->GetSafeHwnd()) m_pParent->SetFocus();
}

// ---- OK and Done ----------------------------------------------------------------------------

void MfcControlSQL::OnOK() {
    m_lButtonState = kOK;
    if (SQLList* list = GetList()) {
        m_lPendingRow = list->GetCurRow();
        if (SQLEditCell* editor = list->GetEditor()) {
            // An open edit uses up this OK: its text is taken and the window stays, because only
            // kOK leads to putAway. The next OK finds no editor and hides the window.
            m_lButtonState = kEditAccepted;
            if (list->SelCellEditAccept(editor) == S_OK) list->SelCellEditAcceptUpdate(editor);
        }
        // Needed after the accept, which hides the editor but does not delete it.
        list->SubItemEdit(FALSE);
    } else {
        m_lPendingRow = -1;
    }
    if (m_lButtonState == kOK) putAway();
}

void MfcControlSQL::OnCancel() {
    m_lButtonState = kDone;
    if (SQLList* list = GetList()) {
        if (list->GetEditor()) {
            // Done with an open edit drops it without taking its text; any state but kDone keeps
            // the window from being put away below.
            m_lButtonState = kOK;
            list->SubItemEdit(FALSE);
        }
        if (m_lPendingRow >= 0) list->SetItemState(static_cast<int>(m_lPendingRow), 0, LVIS_SELECTED);
    }
    m_lPendingRow = -1;
    if (m_lButtonState == kDone) putAway();
}

// ---- The hosted control -----------------------------------------------------------------------

void MfcControlSQL::SetSQL(CString sql) {
    if (m_pControl) m_pControl->SetSQL(sql);
}

// The control takes ownership of the runner and deletes the one it had.
void MfcControlSQL::SetSQLExec(cfSQLExecSQL* runner) {
    if (m_pControl)
        m_pControl->SetSQLExec(runner);
    else
        delete runner;  // nothing can own it
}

// Runs the statement already set, clearing the earlier output first when m_bReset asks for it. A
// frame without a control answers S_OK.
LONG MfcControlSQL::SQLExecute() {
    if (!m_pControl) return S_OK;
    m_lPendingRow = -1;
    if (m_bReset) m_pControl->SQLClear();
    return m_pControl->SQLExecute();
}

LONG MfcControlSQL::SQLExecute(CString sql) {
    if (!m_pControl || sql.IsEmpty()) return S_OK;
    m_lPendingRow = -1;  // the rows are replaced
    m_pControl->SetSQL(sql);
    return m_pControl->SQLExecute();
}

// The pending row was chosen under the earlier partner, so its selection is taken off and it is
// forgotten. Kinds other than a list only forget it.
void MfcControlSQL::SetCoordinateWindow(HWND window, LONG kind) {
    if (SQLList* list = GetList()) {
        list->SetCoordinateWindow(window, kind);
        if (m_lPendingRow >= 0) list->SetItemState(static_cast<int>(m_lPendingRow), 0, LVIS_SELECTED);
    }
    m_lPendingRow = -1;
}

void MfcControlSQL::SetCoordOnExecute(BOOL on) {
    if (!m_pControl) return;
    m_lPendingRow = -1;
    if (SQLList* list = GetList()) list->SetCoordOnExecute(on);
}

void MfcControlSQL::SetCoordEdit(BOOL on) {
    if (!m_pControl) return;
    m_lPendingRow = -1;
    if (SQLList* list = GetList()) list->SetCoordEdit(on);
}
