#include <cstdint>
#include <vector>

#include "bookprofile.h"
#include "brastow/book.h"
#include "brastow/brastowapp.h"
#include "platform/commondialogs.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {
constexpr int kText = 1029;
constexpr int kYes = 1023;
constexpr int kNo = 1024;

// The buttons a kind of box shows, by the message-box button set it names:
// OK; OK and Cancel; Yes, No and Cancel; Yes and No; the rest show Cancel
// (sets whose other buttons the box lacks) or OK.
std::vector<int> buttonsOf(int type) {
    switch (type & 0xF) {
        case 1:
            return {IDOK, IDCANCEL};
        case 3:
            return {kYes, kNo, IDCANCEL};
        case 4:
            return {kYes, kNo};
        case 5:
        case 6:
            return {IDCANCEL};
        default:
            return {IDOK};
    }
}

int answerOf(int control) {
    switch (control) {
        case IDOK:
            return IDOK;
        case IDCANCEL:
            return IDCANCEL;
        case kYes:
            return IDYES;
        case kNo:
            return IDNO;
        default:
            return 0;
    }
}
}  // namespace

INT_PTR book::messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // Each box reports to the book that opened it, with that book's record.
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            if (auto* owner = reinterpret_cast<book*>(lParam)) {
                for (int id : buttonsOf(owner->m_messageBox.type)) {
                    HWND button = ::GetDlgItem(dialog, id);
                    ::EnableWindow(button, TRUE);
                    ::ShowWindow(button, SW_SHOW);
                }
            }
            return FALSE;
        }
        case WM_COMMAND: {
            int answer = answerOf(LOWORD(wParam));
            if (!answer) return FALSE;
            if (auto* owner = reinterpret_cast<book*>(GetWindowLongPtr(dialog, DWLP_USER))) {
                owner->m_messageBox.type = answer;
                owner->bookMessageBoxCatch(&owner->m_messageBox);
            }
            return TRUE;  // the box stays; the page decides when it goes
        }
        default:
            return FALSE;
    }
}

HWND book::bookMessageBox(HWND, CString text, CString title, int type, LONG* result) {
    bookMessageBoxDestroy();
    m_messageBox.pBook = this;
    m_messageBox.text = text;
    m_messageBox.title = title;
    m_messageBox.type = type;
    m_hMessageBox = CreateDialogParam(brastow::moduleHandle(), MAKEINTRESOURCE(kMessageBoxTemplate), m_hWnd,
                                      messageBoxProc, reinterpret_cast<LPARAM>(this));
    if (!m_hMessageBox) {
        if (result) *result = E_FAIL;
        return nullptr;
    }
    bookMessageBoxSet(text, title);
    ::ShowWindow(m_hMessageBox, SW_SHOWNORMAL);
    if (result) *result = S_OK;
    return m_hMessageBox;
}

void book::bookMessageBoxSet(CString text, CString title) {
    if (!m_hMessageBox) return;
    ::SetWindowText(m_hMessageBox, title);
    ::SendDlgItemMessage(m_hMessageBox, kText, EM_SETSEL, 0, -1);
    ::SendDlgItemMessage(m_hMessageBox, kText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.GetString()));
}

void book::bookMessageBoxDestroy() {
    if (!m_hMessageBox) return;
    HWND box = m_hMessageBox;
    m_hMessageBox = nullptr;
    // Closing is not an answer: the box forgets its book first.
    SetWindowLongPtr(box, DWLP_USER, 0);
    ::SendMessage(box, WM_CLOSE, 0, 0);
    ::DestroyWindow(box);
}

// ---- The log's question, disk space and the printer ----

int book::bookLogAsk(const CString& text, const CString& caption) {
    return ::MessageBox(m_hWnd, text, caption, MB_YESNO);
}

ULONGLONG book::bookGetDiskSpaceFree() {
    CString drive = brastow::bookprofile::get("InstallDrive", "C:");
    if (!drive.IsEmpty() && drive[drive.GetLength() - 1] == '\\') drive = drive.Left(drive.GetLength() - 1);
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceEx(drive, &available, nullptr, nullptr)) return 0;
    return available.QuadPart;
}

HDC book::GetPrinterDC() {
    PRINTDLG pd{};
    pd.lStructSize = PRINTDLG_SIZE_WIN32;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    BOOL ok = PrintDlg(&pd);
    // Only the device context is wanted.
    CoTaskMemFree(pd.hDevMode);
    CoTaskMemFree(pd.hDevNames);
    return ok ? pd.hDC : nullptr;
}
