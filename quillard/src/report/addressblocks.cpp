// quillardbookReport: a user's name, address and care-of user as the labels
// and address blocks read them, and the address blocks themselves: the
// user's block and the care-of block at the end of the report view, above a
// statement or a bill. The blocks write the state's full name.
#include <string>

#include "brastow/bookrichedit.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"

namespace {

CString trimmedRight(const char* text) {
    CString s(text);
    s.TrimRight();
    return s;
}

// Appends the text at the end of the view and puts the user's selection
// back; in the regular face (bold and underline off) when asked.
void append(bookRichEdit* view, const CString& text, bool regular) {
    CRichEditCtrl& edit = view->GetRichEditCtrl();
    long from = 0, to = 0;
    edit.GetSel(from, to);
    const long end = edit.GetTextLength();
    edit.SetSel(end, end);
    if (regular) {
        CHARFORMAT2 format{};
        format.cbSize = sizeof format;
        edit.GetSelectionCharFormat(format);
        format.dwMask |= CFM_BOLD | CFM_UNDERLINE;
        format.dwEffects &= ~static_cast<DWORD>(CFE_BOLD | CFE_UNDERLINE);
        edit.SetSelectionCharFormat(format);
    }
    edit.ReplaceSel(text, FALSE);
    edit.SetSel(from, to);
}

enum class Face { AsItIs, AddressRegular };

// The address and city lines of a block: nothing without an address, a
// city or a state; the city line only when the city and the state are named.
void addressLines(quillardbookReport& w, bookRichEdit* view, const CString& address, LONG cityId, LONG stateId,
                  const CString& zip, Face face) {
    if (address.IsEmpty() || cityId <= 0 || stateId <= 0) return;
    const bool regular = face == Face::AddressRegular;
    append(view, address + "\r\n", regular);
    const CString city = w.reportGetCity(cityId), state = w.reportGetState(stateId, 0);
    if (city.IsEmpty() || state.IsEmpty()) return;
    CString line = city + ", " + state;
    if (!zip.IsEmpty()) line += " " + zip;
    append(view, line + "\r\n\r\n", regular);
}

LONG userBlock(quillardbookReport& w, LONG userId, Face face) {
    bookRichEdit* view = w.reportView();
    if (userId <= 0 || !w.reportAllOutput()) return E_UNEXPECTED;
    if (!view || !view->GetSafeHwnd()) return 0;
    CString address, zip;
    LONG cityId = -1, stateId = -1;
    const CString name = w.reportGetName(userId, &address, &cityId, &stateId, &zip);
    if (!name.IsEmpty()) append(view, "\r\n" + name + "\r\n", false);
    addressLines(w, view, address, cityId, stateId, zip, face);
    return 0;
}

LONG careOfBlock(quillardbookReport& w, LONG userId, int withName, Face face) {
    if (userId <= 0 || !w.reportAllOutput()) return E_UNEXPECTED;
    const LONG careOf = w.reportGetNameCOID(userId);
    if (careOf <= 0) return E_UNEXPECTED;
    bookRichEdit* view = w.reportView();
    if (!view || !view->GetSafeHwnd()) return 0;
    CString text;
    if (withName) text = w.reportGetName(userId, nullptr, nullptr, nullptr, nullptr) + "\r\n";
    text += "C/O : ";
    CString address, zip;
    LONG cityId = -1, stateId = -1;
    const CString name = w.reportGetName(careOf, &address, &cityId, &stateId, &zip);
    if (!name.IsEmpty()) append(view, text + name + "\r\n", false);
    addressLines(w, view, address, cityId, stateId, zip, face);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- lookups

LONG quillardbookReport::reportGetNameCOID(LONG userId) {
    if (userId <= 0 || !pDatabase) return -1;
    // The user's first link, the one the "In Care Of" page shows (a single
    // value comes from the first row).
    const LONG careOf = pDatabase->GetTableID(CString("select userIDCO from usersCO where userID = ") +
                                              std::to_string(userId).c_str() + " order by userCOID");
    return careOf > 0 ? careOf : -1;
}

CString quillardbookReport::reportGetName(LONG userId, CString* address, LONG* cityId, LONG* stateId, CString* zip) {
    if (userId <= 0 || !pDatabase) return CString();
    char last[256] = {}, first[256] = {}, middle[256] = {};
    if (pDatabase->GetUserNames(userId, last, first, middle) != S_OK) return CString();
    CString a, z;
    LONG city = -1, state = -1;
    pDatabase->GetName(userId, &a, &city, &state, &z);
    if (address) *address = a;
    if (cityId) *cityId = city;
    if (stateId) *stateId = state;
    if (zip) *zip = z;
    // "Last, First Middle"; a last name alone keeps its separator.
    CString name;
    const CString l = trimmedRight(last), f = trimmedRight(first), m = trimmedRight(middle);
    if (!l.IsEmpty()) name = l + ", ";
    if (!f.IsEmpty()) name += f;
    if (!m.IsEmpty()) name += " " + m;
    return name;
}

CString quillardbookReport::reportGetState(LONG stateId, int abbreviation) {
    if (stateId <= 0 || !pDatabase) return CString();
    return pDatabase->GetState(stateId, abbreviation);
}

// ---------------------------------------------------------------- blocks

LONG quillardbookReport::reportGetLabelReport(LONG userId) { return userBlock(*this, userId, Face::AsItIs); }
LONG quillardbookReport::reportUserGetLabel(LONG userId) { return userBlock(*this, userId, Face::AsItIs); }
LONG quillardbookReport::reportGetLabelAssess(LONG userId) { return userBlock(*this, userId, Face::AddressRegular); }

LONG quillardbookReport::reportUserGetLabelCO(LONG userId, int withName) {
    return careOfBlock(*this, userId, withName, Face::AsItIs);
}

LONG quillardbookReport::reportGetLabelCOAssess(LONG userId, int withName) {
    return careOfBlock(*this, userId, withName, Face::AddressRegular);
}
