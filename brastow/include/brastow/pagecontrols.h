// The page windows' fields by control id, as the libraries' pages read and
// set them.
#pragma once
#include <initializer_list>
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

// Read-only mode (-RO1): a page has it from its book (bookpageGetReadOnly),
// and hands it to each dialog it opens (a book's own dialog asks the book).
// The dialog hides its editing buttons with this, so no click reaches them
// and Enter presses none of them.
inline void hideWhenReadOnly(HWND dialog, bool readOnly, std::initializer_list<int> ids) {
    if (!readOnly || !dialog) return;
    for (int id : ids)
        if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, SW_HIDE);
}

}  // namespace brastow::controls
