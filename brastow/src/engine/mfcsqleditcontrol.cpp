/*
 * Appends text to a Windows edit control through window messages, keeping the user's selection
 * unless the caller wants the caret after the new text. Without a window, appending and clearing
 * do nothing.
 */
#include "brastow/mfcsqleditcontrol.h"

#include "platform/winapi.h"

MfcSQLEditControl::MfcSQLEditControl(HWND edit) { editControlAttach(edit); }

void MfcSQLEditControl::editControlAttach(HWND edit) {
    m_hWnd = edit;
    // Zero lifts the edit control's default limit on its text length.
    if (m_hWnd) SendMessage(m_hWnd, EM_LIMITTEXT, 0, 0);
}

void MfcSQLEditControl::outputAppend(const CString& text, BOOL caretAfter) {
    if (!m_hWnd) return;
    DWORD start = 0, end = 0;
    SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLength(m_hWnd);
    // EM_REPLACESEL writes over the selection, so an empty one is set at the end first.
    SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessage(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.GetString()));
    if (!caretAfter) SendMessage(m_hWnd, EM_SETSEL, start, static_cast<LPARAM>(end));
}

void MfcSQLEditControl::outputClear() {
    if (m_hWnd) SetWindowText(m_hWnd, "");
}
