// The page windows' fields by control id, as the libraries' pages read and
// set them.
#pragma once
#include <vector>

#include "platform/cstring.h"
#include "platform/winapi.h"

namespace brastow::controls {

// The field's text, at most `limit` characters.
inline CString fieldText(HWND dialog, int id, int limit) {
    std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
    GetDlgItemText(dialog, id, buffer.data(), limit + 1);
    return CString(buffer.data());
}

inline void setText(HWND dialog, int id, const CString& text) { SetDlgItemText(dialog, id, text); }

inline void enable(HWND dialog, int id, bool on) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

inline LRESULT send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

}  // namespace brastow::controls
