// List and combo fills of the database object: the reference lists that pages
// offer (states, cities, users, water types, sources, share categories,
// gates) and the find lists beside each record page.
//
// Every fill is the one walk of fillwalk.h over a list record set held in the
// database object's list slot for the call; the rule of each operation gives
// what differs: the control, when it is emptied, the entry text and the extras.
#include "detail.h"
#include "fillwalk.h"
#include "platform/sqlrewrite.h"
#include "quillard/kestranelistcity.h"
#include "quillard/kestraneliststate.h"
#include "quillard/kestranelistusers.h"
#include "quillard/kestranelistwatergate.h"
#include "quillard/kestranelistwatersharecategory.h"
#include "quillard/kestranelistwatersource.h"
#include "quillard/kestranelistwatertype.h"

using namespace quillard::detail;

namespace {

constexpr FillSpec kCombo{.control = Control::ComboBox};
constexpr FillSpec kComboFirst{.control = Control::ComboBox, .first = FirstEntry::Selected};
constexpr FillSpec kComboNone{.control = Control::ComboBox, .none = NoneEntry::Appended};
constexpr FillSpec kFind{.control = Control::ListBox, .missing = MissingControl::Skipped};

template <class Set>
CString nameOf(const Set& row) {
    return row.name;
}

}  // namespace

namespace quillard::detail {

CString displayName(const CString& nameL, const CString& nameF, const CString& nameM) {
    const CString last = trimmed(nameL), first = trimmed(nameF), middle = trimmed(nameM);
    CString name;
    if (!last.IsEmpty()) name += last + ", ";
    name += first;
    if (!middle.IsEmpty()) name += " " + middle;
    return name;
}

}  // namespace quillard::detail

// ---- reference fills

void kestraneCDatabase::bookpageShowCity(HWND dialog, UINT id, const char* sql) {
    fill(m_pListCity, m_pDatabase, dialog, id, sql, kComboFirst, nameOf<kestraneListCity>);
}

void kestraneCDatabase::bookpageShowState(HWND dialog, UINT id, const char* sql) {
    fill(m_pListState, m_pDatabase, dialog, id, sql, kComboFirst, nameOf<kestraneListState>);
}

LONG kestraneCDatabase::bookpageShowUsers(HWND dialog, UINT id, const char* sql) {
    return fill(m_pListUsers, m_pDatabase, dialog, id, sql, kCombo,
                [](const kestraneListUsers& u) { return quillard::detail::displayName(u.nameL, u.nameF, u.nameM); });
}

// The companies already stored, on a query connection of its own: each
// distinct second address line once, in order, without item data.
LONG kestraneCDatabase::bookpageShowCompany(HWND dialog, UINT id, const char*, int clear) {
    if (m_strConnect.IsEmpty()) return S_OK;
    const bool control = dialog && static_cast<int>(id) > 0;
    if (clear && control) send(dialog, id, CB_RESETCONTENT);
    std::vector<Cells> rows;
    const LONG hr = queryRows(m_strConnect, "select distinct a.addr_ln_2 from users a order by a.addr_ln_2", &rows);
    if (control)
        for (const Cells& row : rows)
            if (!row.empty() && row.front())
                SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.front()->c_str()));
    return hr;
}

void kestraneCDatabase::bookpageShowWaterType(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterType, m_pDatabase, dialog, id, sql, kComboNone, nameOf<kestraneListWaterType>);
}

void kestraneCDatabase::bookpageShowWaterSource(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterSource, m_pDatabase, dialog, id, sql, kComboNone, nameOf<kestraneListWaterSource>);
}

void kestraneCDatabase::bookpageShowWaterShareCategory(HWND dialog, UINT id, const char* sql, int clear) {
    constexpr FillSpec rule{
        .control = Control::ComboBox, .clear = Clear::AfterOpenWithFlag, .none = NoneEntry::Appended};
    fill(m_pListWaterShareCategory, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterShareCategory>, clear);
}

void kestraneCDatabase::bookpageShowWaterGate(HWND dialog, UINT id, const char* sql) {
    constexpr FillSpec rule{
        .control = Control::ComboBox, .clear = Clear::WhenRows, .defaultSql = "select * from WaterGate"};
    fill(m_pListWaterGate, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterGate>);
}

void kestraneCDatabase::bookpageShowWaterGateFind(HWND dialog, UINT id, const char* sql) {
    // The list is emptied before the select runs, whatever it gives.
    send(dialog, id, LB_RESETCONTENT);
    constexpr FillSpec rule{
        .control = Control::ListBox, .clear = Clear::WhenRows, .defaultSql = "select * from WaterGate"};
    fill(m_pListWaterGate, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterGate>);
}

// The typed text is a last name, optionally followed by a comma, a first name
// and, after a blank, a middle name. Each part goes into its LIKE pattern as
// typed, so a name such as O'Neill, 50% Farms or one with a backslash finds
// itself on every database.
CString kestraneCDatabase::bookpageUsersQueryFormat(const char* typed) {
    if (!typed || !*typed) return CString();
    const CString text(typed);
    CString last = text, first, middle;
    const int comma = text.Find(',');
    if (comma >= 0) {
        last = text.Left(comma);
        first = text.Mid(comma + 1);
        first.TrimLeft();
        const int blank = first.Find(' ');
        if (blank > 0) {
            middle = first.Mid(blank + 1);
            first = first.Left(blank);
        }
    }
    const auto starting = [](const CString& part) { return CString(plat::db::quoteLikePrefix(part.str())); };
    const auto holding = [](const CString& part) { return CString(plat::db::quoteLikeContaining(part.str())); };
    CString sql = "select * from users where nameL like " + starting(trimmed(last));
    if (!last.IsEmpty()) {
        if (!first.IsEmpty()) sql += " and nameF like " + starting(first) + " ";
        if (!middle.IsEmpty()) sql += "and nameM like " + holding(middle) + " ";
    }
    return sql;
}

// ---- find lists

void kestraneCDatabase::bookpageShowWaterTypeFind(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterType, m_pDatabase, dialog, id, sql, kFind, nameOf<kestraneListWaterType>);
}

void kestraneCDatabase::bookpageShowStateFind(HWND dialog, UINT id, const char* sql, int abbreviations) {
    fill(m_pListState, m_pDatabase, dialog, id, sql, kFind,
         [abbreviations](const kestraneListState& s) { return abbreviations ? s.abbrv + "  " + s.name : s.name; });
}

void kestraneCDatabase::bookpageShowCityFind(HWND dialog, UINT id, const char* sql) {
    fill(m_pListCity, m_pDatabase, dialog, id, sql, kFind, nameOf<kestraneListCity>);
}

void kestraneCDatabase::bookpageShowWaterSourceFind(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterSource, m_pDatabase, dialog, id, sql, kFind, nameOf<kestraneListWaterSource>);
}

void kestraneCDatabase::bookpageShowWaterShareCategoryFind(HWND dialog, UINT id, const char* sql, int clear) {
    constexpr FillSpec rule{.control = Control::ListBox, .clear = Clear::AfterOpenWithFlag};
    fill(m_pListWaterShareCategory, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterShareCategory>, clear);
}
