// The page windows' fields by control id, as the libraries' pages read and
// set them.
#pragma once
#include <initializer_list>
#include <vector>

#include "platform/cstring.h"
#include "platform/winapi.h"

namespace brastow::controls {

// The field's text, at most `limit` characters of it.
inline CString fieldText(HWND dialog, int id, int limit) {
    std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
    GetDlgItemText(dialog, id, buffer.data(), limit + 1);
    return CString(buffer.data());
}

// The field's whole text.
inline CString fieldText(HWND dialog, int id) {
    return fieldText(dialog, id, GetWindowTextLength(GetDlgItem(dialog, id)));
}

// Whether the dialog's check box is checked; false without a dialog.
inline bool checked(HWND dialog, int id) { return dialog && IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The item data of a combo box's chosen item; CB_ERR (-1) when none is
// chosen or there is no dialog. chosenId: the same as an id.
inline LRESULT chosenData(HWND dialog, int id) {
    const LRESULT index = dialog ? SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (index < 0) return CB_ERR;
    return SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
inline LONG chosenId(HWND dialog, int id) { return static_cast<LONG>(chosenData(dialog, id)); }

// The entry of a combo box whose item data is `value`, selected; false when
// the box holds none.
inline bool selectByData(HWND dialog, int combo, LONG value) {
    const LRESULT count = SendDlgItemMessage(dialog, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (static_cast<LONG>(SendDlgItemMessage(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == value) {
            SendDlgItemMessage(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return true;
        }
    return false;
}

// The same of a list box's chosen item; LB_ERR (-1) when none is chosen or
// there is no dialog.
inline LRESULT chosenListData(HWND dialog, int id) {
    const LRESULT index = dialog ? SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (index < 0) return LB_ERR;
    return SendDlgItemMessage(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
inline LONG chosenListId(HWND dialog, int id) { return static_cast<LONG>(chosenListData(dialog, id)); }

// The item data of the item at `index` of a combo box (itemData) or a list
// box (listData); CB_ERR / LB_ERR (-1) for an index the box does not hold.
inline LRESULT itemData(HWND dialog, int id, LRESULT index) {
    return SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
inline LRESULT listData(HWND dialog, int id, LRESULT index) {
    return SendDlgItemMessage(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
// The same of a box by its own window.
inline LRESULT itemDataAt(HWND combo, LRESULT index) {
    return SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
inline LRESULT listDataAt(HWND list, LRESULT index) {
    return SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
// The text of the item at `index` of a list box, whole; empty for an index
// the box does not hold.
inline CString listTextAt(HWND list, LRESULT index) {
    CString text;
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return text;
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.GetBufferSetLength(static_cast<int>(length))));
    text.ReleaseBuffer();
    return text;
}

// A record an item carries as its item data: the item at `index` of a combo
// box (itemRecord) or list box (listRecord), or the chosen one
// (chosenRecord, chosenListRecord); null for an item that carries none (0
// or -1), for no item and for no choice.
template <class Record>
Record* recordOf(LRESULT data) {
    if (data == 0 || data == -1) return nullptr;
    return reinterpret_cast<Record*>(data);
}
template <class Record>
Record* itemRecord(HWND dialog, int id, LRESULT index) {
    return recordOf<Record>(itemData(dialog, id, index));
}
template <class Record>
Record* listRecord(HWND dialog, int id, LRESULT index) {
    return recordOf<Record>(listData(dialog, id, index));
}
template <class Record>
Record* chosenRecord(HWND dialog, int id) {
    return recordOf<Record>(chosenData(dialog, id));
}
template <class Record>
Record* chosenListRecord(HWND dialog, int id) {
    return recordOf<Record>(chosenListData(dialog, id));
}

inline void setText(HWND dialog, int id, const CString& text) { SetDlgItemText(dialog, id, text); }

inline void enable(HWND dialog, int id, bool on) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

// The focus to the control as Tab gives it (WM_NEXTDLGCTL): an edit's text
// selected, so that what is typed next replaces it.
inline void gotoControl(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id))
        SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// A choice made in `combo` (CBN_SELCHANGE): the focus goes on to `next`,
// unless the clerk is choosing in the box itself, by keys in the closed box
// (the next key may choose again, Tab goes on) or in its open list; a pick
// from the open list (CBN_SELENDOK) goes on to `next` by the caller.
inline void focusAfterChoice(HWND dialog, int combo, int next) {
    if (GetFocus() == GetDlgItem(dialog, combo)) return;
    if (HWND control = GetDlgItem(dialog, next)) SetFocus(control);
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
