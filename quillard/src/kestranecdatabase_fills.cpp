// List and combo fills of the database object: the reference lists that pages
// offer (states, cities, users, water types, sources, share categories,
// gates), the find lists beside each record page, and the source-type item
// data that source-type entries carry.
//
// Every plain fill is one walk over a list record set held in the database
// object's list slot for the call; the table below each operation gives what
// differs: the control, when it is emptied, the entry text and the extras.
#include <cstring>

#include "kestranecdatabase_detail.h"
#include "platform/memory.h"
#include "platform/sqlrewrite.h"
#include "platform/winapi.h"
#include "quillard/watersourcetypelistitem.h"

using quillard::detail::keyOf;
using quillard::detail::ListSlot;
using quillard::detail::openSnapshot;
using quillard::detail::withNumber;

namespace {

enum class Clear {
    AfterOpen,          // once the set has opened
    AfterOpenWithFlag,  // the same, only with the caller's clear flag
    WhenRows,           // only when the select gave rows
};

struct FillSpec {
    bool list;  // a list box (LB_ messages), else a combo box (CB_)
    Clear clear;
    bool selectFirst;        // the first entry becomes the combo box's selection
    bool none;               // "<<None>>" (item data -1) after the rows, when there were rows
    bool needsControl;       // nothing happens when the dialog has no such control
    const char* defaultSql;  // the select when the caller gives none (null: the set's own)
};

constexpr FillSpec kCombo{false, Clear::AfterOpen, false, false, false, nullptr};
constexpr FillSpec kComboFirst{false, Clear::AfterOpen, true, false, false, nullptr};
constexpr FillSpec kComboNone{false, Clear::AfterOpen, false, true, false, nullptr};
constexpr FillSpec kFind{true, Clear::AfterOpen, false, false, true, nullptr};

struct Messages {
    UINT reset, add, setData, count, getData;
};
constexpr Messages kListMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETCOUNT, LB_GETITEMDATA};
constexpr Messages kComboMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETCOUNT, CB_GETITEMDATA};
const Messages& messages(bool list) { return list ? kListMessages : kComboMessages; }

LRESULT send(HWND dialog, UINT id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dialog, static_cast<int>(id), message, wParam, lParam);
}

// Adds an entry with its item data; the entry's index, or -1.
LRESULT addEntry(HWND dialog, UINT id, const Messages& m, const CString& text, LPARAM data) {
    const LRESULT index = send(dialog, id, m.add, 0, reinterpret_cast<LPARAM>(text.GetString()));
    if (index < 0) return -1;
    send(dialog, id, m.setData, static_cast<WPARAM>(index), data);
    return index;
}

// One entry per row that is not deleted, the row's key as item data; the
// number of entries added.
template <class Set, class Text>
LONG fill(Set*& slot, CDatabase* db, HWND dialog, UINT id, const char* sql, const FillSpec& rule, Text text,
          int clearFlag = 1) {
    if (rule.needsControl && !GetDlgItem(dialog, static_cast<int>(id))) return 0;
    const Messages& m = messages(rule.list);
    ListSlot<Set> set(slot, db);
    if (!openSnapshot(*set, sql ? sql : rule.defaultSql)) return 0;
    const bool rows = set->GetRecordCount() > 0;
    if ((rule.clear == Clear::AfterOpen) || (rule.clear == Clear::AfterOpenWithFlag && clearFlag) ||
        (rule.clear == Clear::WhenRows && rows))
        send(dialog, id, m.reset);
    LONG added = 0;
    for (; rows && !set->IsEOF(); set->MoveNext()) {
        if (set->IsDeleted()) continue;
        const CString entry = text(*set);
        if (addEntry(dialog, id, m, entry, keyOf(*set)) < 0) continue;
        if (rule.selectFirst && added == 0)
            send(dialog, id, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(entry.GetString()));
        ++added;
    }
    set->Close();
    if (rule.none && rows) addEntry(dialog, id, m, "<<None>>", -1);
    return added;
}

template <class Set>
CString nameOf(const Set& row) {
    return row.name;
}

// Right-trimmed, for the names that are joined with others.
CString trimmed(CString text) { return text.TrimRight(' '); }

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

void kestraneCDatabase::bookpageShowWaterType(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterType, m_pDatabase, dialog, id, sql, kComboNone, nameOf<kestraneListWaterType>);
}

void kestraneCDatabase::bookpageShowWaterSource(HWND dialog, UINT id, const char* sql) {
    fill(m_pListWaterSource, m_pDatabase, dialog, id, sql, kComboNone, nameOf<kestraneListWaterSource>);
}

void kestraneCDatabase::bookpageShowWaterShareCategory(HWND dialog, UINT id, const char* sql, int clear) {
    constexpr FillSpec rule{false, Clear::AfterOpenWithFlag, false, true, false, nullptr};
    fill(m_pListWaterShareCategory, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterShareCategory>, clear);
}

void kestraneCDatabase::bookpageShowWaterGate(HWND dialog, UINT id, const char* sql) {
    constexpr FillSpec rule{false, Clear::WhenRows, false, false, false, "select * from WaterGate"};
    fill(m_pListWaterGate, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterGate>);
}

void kestraneCDatabase::bookpageShowWaterGateFind(HWND dialog, UINT id, const char* sql) {
    // The list is emptied before the select runs, whatever it gives.
    send(dialog, id, LB_RESETCONTENT);
    constexpr FillSpec rule{true, Clear::WhenRows, false, false, false, "select * from WaterGate"};
    fill(m_pListWaterGate, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterGate>);
}

// The typed text is a last name, optionally followed by a comma, a first name
// and, after a blank, a middle name. Each part goes into its LIKE pattern as
// typed (wildcards act as such) through quoteLike, so a name such as O'Neill
// or one with a backslash finds itself on every database.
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
    CString sql = "select * from users where nameL like " + CString(plat::db::quoteLike((trimmed(last) + "%").str()));
    if (!last.IsEmpty()) {
        if (!first.IsEmpty()) sql += " and nameF like " + CString(plat::db::quoteLike((first + "%").str())) + " ";
        if (!middle.IsEmpty()) sql += "and nameM like " + CString(plat::db::quoteLike(("%" + middle + "%").str())) + " ";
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
    constexpr FillSpec rule{true, Clear::AfterOpenWithFlag, false, false, false, nullptr};
    fill(m_pListWaterShareCategory, m_pDatabase, dialog, id, sql, rule, nameOf<kestraneListWaterShareCategory>, clear);
}

void kestraneCDatabase::bookpageShowWaterSourceTypeFind(HWND dialog, UINT id, const char* sql, int clear,
                                                        CString* suffix, LONG watersharecategoryID) {
    kestraneWaterSource source(m_pDatabase);
    kestraneWaterType type(m_pDatabase);
    ListSlot<kestraneListWaterSourceType> set(m_pListWaterSourceType, m_pDatabase);
    if (!openSnapshot(*set, sql)) return;
    if (clear) {
        bookpageShowWaterSourceTypeFindItemDataFree(dialog, static_cast<LONG>(id));
        send(dialog, id, LB_RESETCONTENT);
    }
    for (; set->GetRecordCount() > 0 && !set->IsEOF(); set->MoveNext()) {
        if (set->IsDeleted()) continue;
        CString text;
        if (openSnapshot(source, withNumber("select * from WaterSource where watersourceID = ", set->watersourceID)) &&
            quillard::detail::onLiveRow(source) &&
            openSnapshot(type, withNumber("select * from WaterType where waterTypeID = ", set->watertypeID)) &&
            quillard::detail::onLiveRow(type)) {
            text = trimmed(source.name) + "  " + trimmed(type.name);
            if (suffix) text += " " + *suffix;
            const LRESULT index = send(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
            if (index >= 0) {
                _WaterSourceTypeListItem item{-1, set->watersourcetypeID, watersharecategoryID};
                bookpageShowWaterSourceTypeFindItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(index),
                                                             &item);
            }
        }
        if (type.IsOpen()) type.Close();
        if (source.IsOpen()) source.Close();
    }
}

// ---- source-type item data

namespace {

LONG attach(HWND dialog, LONG id, LONG index, const _WaterSourceTypeListItem* item, bool list) {
    if (!item || id <= 0) return E_FAIL;
    auto* copy = static_cast<_WaterSourceTypeListItem*>(CoTaskMemAlloc(sizeof *item));
    if (!copy) return E_FAIL;
    *copy = *item;
    if (send(dialog, static_cast<UINT>(id), messages(list).setData, static_cast<WPARAM>(index),
             reinterpret_cast<LPARAM>(copy)) == -1) {
        CoTaskMemFree(copy);
        return E_UNEXPECTED;
    }
    return 0;
}

// The item of each entry that carries one, with its index; stops when
// `visit` answers true. False when the control cannot count its entries.
template <class Visit>
bool eachItem(HWND dialog, LONG id, bool list, Visit visit) {
    const Messages& m = messages(list);
    const LRESULT count = send(dialog, static_cast<UINT>(id), m.count);
    if (count < 0) return false;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = send(dialog, static_cast<UINT>(id), m.getData, static_cast<WPARAM>(i));
        if (data == 0 || data == -1) continue;
        if (visit(static_cast<LONG>(i), reinterpret_cast<_WaterSourceTypeListItem*>(data))) break;
    }
    return true;
}

LONG release(HWND dialog, LONG id, bool list) {
    const bool counted = eachItem(dialog, id, list, [&](LONG i, _WaterSourceTypeListItem* item) {
        CoTaskMemFree(item);
        send(dialog, static_cast<UINT>(id), messages(list).setData, static_cast<WPARAM>(i), 0);
        return false;
    });
    return counted ? 0 : E_UNEXPECTED;
}

}  // namespace

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                                     _WaterSourceTypeListItem* item) {
    return attach(dialog, id, index, item, true);
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataAllocCB(HWND dialog, LONG id, LONG index,
                                                                       _WaterSourceTypeListItem* item) {
    return attach(dialog, id, index, item, false);
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFree(HWND dialog, LONG id) {
    return release(dialog, id, true);
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFreeCB(HWND dialog, LONG id) {
    return release(dialog, id, false);
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFind(HWND dialog, LONG id, LONG watertypeuserID) {
    LONG found = -1;
    eachItem(dialog, id, true, [&](LONG i, const _WaterSourceTypeListItem* item) {
        if (item->watertypeuserID != watertypeuserID) return false;
        found = i;
        return true;
    });
    return found;
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFindDeliver(HWND dialog, LONG id, LONG watersourcetypeID,
                                                                           LONG watersharecategoryID) {
    if (watersharecategoryID == 0) return -1;
    LONG found = -1;
    eachItem(dialog, id, false, [&](LONG i, const _WaterSourceTypeListItem* item) {
        if (item->watersourcetypeID != watersourcetypeID) return false;
        if (watersharecategoryID > 0 && item->watersharecategoryID != watersharecategoryID) return false;
        found = i;
        return true;
    });
    return found;
}
