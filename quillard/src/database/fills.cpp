// List and combo fills of the database object: the reference lists that pages
// offer (states, cities, users, water types, sources, share categories,
// gates) and the find lists beside each record page.
//
// Every fill is the one walk of fillwalk.h over a list record set held in the
// database object's list slot for the call; the rule of each operation gives
// what differs: the control, when it is emptied, the entry text and the extras.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
#include "quillard/kestranestate.h"
#include "quillard/kestranewatergate.h"
#include "quillard/kestranewatersharecategory.h"
#include "quillard/kestranewatersource.h"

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

CString stateWithAbbreviation(const kestraneListState& s) { return s.abbrv + "  " + s.name; }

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

namespace {
// Where an entry's telling-apart begins (holderEntries).
constexpr const char* kApart = "  (";

// The name of a holder text: what an entry adds to tell it apart left out.
std::string nameOnly(std::string text) {
    if (const size_t apart = text.find(kApart); apart != std::string::npos) text.resize(apart);
    return text;
}
}  // namespace

NameParts splitHolderName(std::string text) {
    text = nameOnly(std::move(text));
    NameParts parts;
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        parts.last = text;
        return parts;
    }
    parts.last = text.substr(0, comma);
    std::string rest = text.substr(comma + 1);
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
    const size_t blank = rest.size() > 1 ? rest.find(' ', 1) : std::string::npos;
    if (blank != std::string::npos) {
        parts.middle = rest.substr(blank + 1);
        rest.resize(blank);
    }
    parts.first = rest;
    return parts;
}

std::string shownNameStarts(std::string text, const std::string& alias) {
    // displayName in SQL: each part without its trailing blanks; no last
    // name, no ", "; no middle name, no blank before it.
    const std::string last = "rtrim(coalesce(" + alias + "nameL, ''))",
                      first = "rtrim(coalesce(" + alias + "nameF, ''))",
                      middle = "rtrim(coalesce(" + alias + "nameM, ''))";
    return "case when " + last + " = '' then '' else " + last + " || ', ' end || " + first + " || case when " + middle +
           " = '' then '' else ' ' || " + middle + " end like " + plat::db::quoteLikePrefix(nameOnly(text));
}

std::vector<CString> holderEntries(const std::vector<HolderRow>& rows) {
    std::unordered_map<std::string, int> names, addresses;
    names.reserve(rows.size());
    addresses.reserve(rows.size());
    for (const HolderRow& row : rows) {
        ++names[row.name.str()];
        ++addresses[row.name.str() + '\n' + row.address.str()];
    }
    std::vector<CString> entries;
    entries.reserve(rows.size());
    for (const HolderRow& row : rows) {
        CString entry = row.name;
        if (names[row.name.str()] > 1) {
            const bool addressTells =
                !row.address.IsEmpty() && addresses[row.name.str() + '\n' + row.address.str()] == 1;
            entry += kApart + row.address;
            if (!addressTells) entry += CString(row.address.IsEmpty() ? "#" : ", #") + CString(std::to_string(row.id));
            entry += ")";
        }
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace quillard::detail

// ---- reference fills

void kestraneCDatabase::bookpageShowCity(HWND dialog, UINT id, const char* sql) {
    fill(m_pListCity, m_pDatabase, dialog, id, sql, kComboFirst, nameOf<kestraneListCity>);
}

void kestraneCDatabase::bookpageShowState(HWND dialog, UINT id, const char* sql) {
    fill(m_pListState, m_pDatabase, dialog, id, sql, kComboFirst, nameOf<kestraneListState>);
}

// The rows are read whole before any entry is added: whether a name repeats
// is known only then. Only the columns an entry needs are read, in the list
// set's order, from the caller's select of users (every user without one).
LONG kestraneCDatabase::bookpageShowUsers(HWND dialog, UINT id, const char* sql) {
    CString from = sql ? CString(sql) : CString();
    from.TrimRight();
    from.TrimRight(';');
    from = from.IsEmpty() ? CString("users") : "(" + from + ") u";
    std::vector<HolderRow> rows;
    const auto read = [&rows](const Cells& row) {
        rows.push_back({displayName(cellText(row, 1).value_or(CString()), cellText(row, 2).value_or(CString()),
                                    cellText(row, 3).value_or(CString())),
                        trimmed(cellText(row, 4).value_or(CString())), longOf(row, 0)});
    };
    if (!eachCells(
            *this,
            "select userID, nameL, nameF, nameM, addr_ln_1 from " + from + " order by " + kestraneListUsers::kNameOrder,
            read))
        return 0;
    Filler filler(dialog, id, kCombo);
    filler.start(!rows.empty(), 1);
    const std::vector<CString> texts = holderEntries(rows);
    std::vector<std::pair<CString, Item>> entries;
    entries.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) entries.emplace_back(texts[i], LPARAM{rows[i].id});
    if (filler.gathers())
        filler.addInOrder(std::move(entries));  // a sorted box: each at the end of what it holds
    else
        for (const auto& [text, data] : entries) filler.add(text, data);
    return filler.finish(!rows.empty());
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
            if (const std::string* line = quillard::rows::cellAt(row, 0))
                SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line->c_str()));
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
    constexpr FillSpec rule{.control = Control::ComboBox,
                            .clear = Clear::WhenRows,
                            .defaultSql = "select * from WaterGate order by watergateID"};
    fill(m_pListWaterGate, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterGate>);
}

void kestraneCDatabase::bookpageShowWaterGateFind(HWND dialog, UINT id, const char* sql) {
    // The list is emptied before the select runs, whatever it gives.
    send(dialog, id, LB_RESETCONTENT);
    constexpr FillSpec rule{.control = Control::ListBox,
                            .clear = Clear::WhenRows,
                            .defaultSql = "select * from WaterGate order by watergateID"};
    fill(m_pListWaterGate, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterGate>);
}

// The typed text is a last name, optionally followed by a comma, a first name
// and, after a blank, a middle name; or the start of a name as a holder box
// shows it. Each part goes into its LIKE pattern as typed, so a name such as
// O'Neill, 50% Farms or one with a backslash finds itself on every database.
CString kestraneCDatabase::bookpageUsersQueryFormat(const char* typed) {
    if (!typed || !*typed) return CString();
    const quillard::detail::NameParts parts = quillard::detail::splitHolderName(typed);
    const auto starting = [](const std::string& part) { return CString(plat::db::quoteLikePrefix(part)); };
    const auto holding = [](const std::string& part) { return CString(plat::db::quoteLikeContaining(part)); };
    CString sql = "select * from users where ( nameL like " + starting(trimmed(parts.last.c_str()).str());
    if (!parts.last.empty()) {
        if (!parts.first.empty()) sql += " and nameF like " + starting(parts.first);
        if (!parts.middle.empty()) sql += " and nameM like " + holding(parts.middle);
    }
    // Or the name as an entry shows it, for a part that holds a comma.
    return sql + " ) or " + CString(shownNameStarts(typed)) + " ";
}

// ---- find lists

void kestraneCDatabase::bookpageShowWaterTypeFind(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterType, m_pDatabase, dialog, id, sql, kFind, nameOf<kestraneListWaterType>);
}

void kestraneCDatabase::bookpageShowStateFind(HWND dialog, UINT id, const char* sql, int abbreviations) {
    fill(m_pListState, m_pDatabase, dialog, id, sql, kFind,
         [abbreviations](const kestraneListState& s) { return abbreviations ? stateWithAbbreviation(s) : s.name; });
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

LONG kestraneCDatabase::bookpageFindEntry(FindList list, LONG id, CString* text) {
    switch (list) {
        case FindList::WaterGate:
            return entryOf(m_pListWaterGate, m_pDatabase, id, nameOf<kestraneListWaterGate>, text);
        case FindList::State:
            return entryOf(m_pListState, m_pDatabase, id, stateWithAbbreviation, text);
        case FindList::WaterSource:
            return entryOf(m_pListWaterSource, m_pDatabase, id, nameOf<kestraneListWaterSource>, text);
        case FindList::WaterShareCategory:
            return entryOf(m_pListWaterShareCategory, m_pDatabase, id, nameOf<kestraneListWaterShareCategory>, text);
    }
    return E_FAIL;
}

LONG kestraneCDatabase::bookpageFindMemberKey(FindList list) const {
    const auto key = [](const auto* set) { return set && set->IsOpen() ? keyOf(*set) : -1; };
    switch (list) {
        case FindList::WaterGate:
            return key(m_pWaterGate);
        case FindList::State:
            return key(m_pState);
        case FindList::WaterSource:
            return key(m_pWaterSource);
        case FindList::WaterShareCategory:
            return key(m_pWaterShareCategory);
    }
    return -1;
}
