// The one walk every list and combo fill of the database object runs, and the
// item data its entries carry. A fill is a rule (a FillSpec written with
// designated initializers) and a function that gives a row's entries: either
// the entry's text (the row's key becomes its item data) or, called with the
// row and the Filler, whatever entries the row makes (an entries object with
// flush(filler) may keep rows and add them once the walk is over).
//
// The rows come from a list record set held in the database object's list
// slot for the call (fill), or from a select run on a query connection of its
// own (fillRows).
#pragma once
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "detail.h"
#include "platform/memory.h"
#include "platform/winapi.h"
#include "quillard/billinglistitems.h"
#include "quillard/inventorylistitem.h"
#include "quillard/watersourcetypelistitem.h"

namespace quillard::detail {

enum class Control {
    ListBox,   // LB_ messages
    ComboBox,  // CB_ messages
};

enum class Clear {
    AfterOpen,          // once the select has run
    AfterOpenWithFlag,  // the same, only with the caller's clear flag
    WhenRows,           // only when the select gave rows
    WhenRowsWithFlag,   // the same, only with the caller's clear flag
    BeforeRunWithFlag,  // with the caller's clear flag, before the select runs (also when it fails)
    Never,
};

// The first entry added.
enum class FirstEntry {
    AsAdded,
    Selected,  // becomes the combo box's selection
};

// "<<None>>" (item data -1) after the rows.
enum class NoneEntry {
    Omitted,
    Appended,  // when the select gave rows
};

// A dialog without the control.
enum class MissingControl {
    Filled,   // the select runs all the same
    Skipped,  // nothing happens
};

// What the entries' item data are.
enum class ItemData {
    Ids,
    Blocks,  // copies from the task allocator, released before the control is emptied
};

struct FillSpec {
    Control control;
    Clear clear = Clear::AfterOpen;
    FirstEntry first = FirstEntry::AsAdded;
    NoneEntry none = NoneEntry::Omitted;
    MissingControl missing = MissingControl::Filled;
    const char* defaultSql = nullptr;  // the select when the caller gives none (null: the set's own)
    ItemData data = ItemData::Ids;
};

struct Messages {
    UINT reset, add, setData, count, getData;
};
const Messages& messages(Control control);

LRESULT send(HWND dialog, UINT id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Without its trailing blanks, for the names that are joined with others.
inline CString trimmed(CString text) { return text.TrimRight(' '); }

// An entry's item data: an id, or a record the entry gets a copy of.
using Item = std::variant<LPARAM, _WaterSourceTypeListItem, _InventoryListItemCb, _WaterTaxEntityListItem>;

// Sets an entry's item data to a copy of the record in a block of the task
// allocator: 0; E_FAIL for no record, an id not above 0 or no memory;
// E_UNEXPECTED when the control refuses it (the block is freed again).
template <class Record>
LONG attachCopy(HWND dialog, LONG id, Control control, LONG index, const Record* record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (!record || id <= 0) return E_FAIL;
    void* block = CoTaskMemAlloc(sizeof(Record));
    if (!block) return E_FAIL;
    auto* copy = new (block) Record(*record);
    if (send(dialog, static_cast<UINT>(id), messages(control).setData, static_cast<WPARAM>(index),
             reinterpret_cast<LPARAM>(copy)) == -1) {
        CoTaskMemFree(block);
        return E_UNEXPECTED;
    }
    return 0;
}

// Each entry's item data with its index, in order, until `visit` answers
// true; with `recordsOnly` the entries that carry no record (0 or -1) are
// passed over. False when the control cannot count its entries.
template <class Visit>
bool eachEntry(HWND control, Control kind, bool recordsOnly, Visit visit) {
    const Messages& m = messages(kind);
    const LRESULT count = SendMessage(control, m.count, 0, 0);
    if (count < 0) return false;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(control, m.getData, static_cast<WPARAM>(i), 0);
        if (recordsOnly && (data == 0 || data == -1)) continue;
        if (visit(static_cast<LONG>(i), data)) break;
    }
    return true;
}

// The index of the first entry whose item data `matches`, or -1 (also when
// the control cannot count its entries).
template <class Match>
LONG firstEntry(HWND control, Control kind, bool recordsOnly, Match matches) {
    LONG found = -1;
    eachEntry(control, kind, recordsOnly, [&](LONG i, LPARAM data) {
        if (!matches(data)) return false;
        found = i;
        return true;
    });
    return found;
}

// The record an entry's item data points to.
template <class Record>
const Record& record(LPARAM data) {
    return *reinterpret_cast<const Record*>(data);
}

// Frees every entry's block and sets its item data to 0 (the entries stay):
// 0, or E_UNEXPECTED when the control cannot count its entries.
LONG releaseBlocks(HWND dialog, LONG id, Control control);

// Adds one fill's entries to its control as the rule says.
class Filler {
public:
    Filler(HWND dialog, UINT id, const FillSpec& rule) : dialog_(dialog), id_(id), rule_(rule) {}
    // Empties the control when the rule says so: before the select runs, or
    // once it ran and gave `rows` or none.
    void beforeRun(int clearFlag);
    void start(bool rows, int clearFlag);
    // The entry's index, or -1 when the control refused it (then it has no
    // item data).
    LRESULT add(const CString& text, const Item& data);
    // Ends the fill (the "<<None>>" entry); the number of entries added.
    LONG finish(bool rows);
    // Whether the entries may be gathered and added by addInOrder: the
    // control keeps them sorted by their text and the first is not selected.
    bool gathers() const;
    // Adds the gathered entries in the order the control places them, each
    // at the end of what it holds rather than in the middle of a run of
    // equal names; the control ends as if they were added one by one.
    void addInOrder(std::vector<std::pair<CString, Item>> entries);

private:
    void empty();
    LRESULT put(const CString& text, const Item& data);
    HWND dialog_;
    UINT id_;
    const FillSpec& rule_;
    LONG added_ = 0;
};

// One walk over a list record set on `sql`: `entries(row)` gives a row's
// text, or `entries(row, filler)` adds the row's entries itself. The number
// of entries added.
template <class Set, class Entries>
LONG fill(Set*& slot, CDatabase* db, HWND dialog, UINT id, const char* sql, const FillSpec& rule, Entries entries,
          int clearFlag = 1) {
    if (rule.missing == MissingControl::Skipped && !GetDlgItem(dialog, static_cast<int>(id))) return 0;
    ListSlot<Set> set(slot, db);
    // The set's own table without a sort of its own comes in key order: the
    // engine's order is its whim (PostgreSQL keeps a row written again after
    // the others), and a sorted box keeps equal names in the order they come.
    using Table = typename Set::Table;
    const bool ownOrder = sql || rule.defaultSql || !set->m_strSort.IsEmpty();
    const std::string keyed =
        ownOrder ? std::string()
                 : std::string("select * from ") + Table::kTable + " order by " + Table::kFields[0].name;
    if (!openSnapshot(*set, sql ? sql : rule.defaultSql ? rule.defaultSql : ownOrder ? nullptr : keyed.c_str()))
        return 0;
    const bool rows = set->GetRecordCount() > 0;
    Filler filler(dialog, id, rule);
    filler.start(rows, clearFlag);
    std::vector<std::pair<CString, Item>> gathered;
    const bool gathers = filler.gathers();
    for (; rows && !set->IsEOF(); set->MoveNext()) {
        if (set->IsDeleted()) continue;
        if constexpr (std::is_invocable_v<Entries&, const Set&, Filler&>)
            entries(std::as_const(*set), filler);
        else if (gathers)
            gathered.emplace_back(entries(std::as_const(*set)), keyOf(*set));
        else
            filler.add(entries(std::as_const(*set)), keyOf(*set));
    }
    // Entries that held rows back (to see them all first) add them now.
    if constexpr (requires { entries.flush(filler); }) entries.flush(filler);
    set->Close();
    filler.addInOrder(std::move(gathered));
    return filler.finish(rows);
}

// The text `entries(row)` gives the row of this key of the set's table, read
// alone: S_OK, S_FALSE when the row is not there, E_FAIL when the select did
// not run.
template <class Set, class Entries>
LONG entryOf(Set*& slot, CDatabase* db, LONG key, Entries entries, CString* text) {
    ListSlot<Set> set(slot, db);
    using Table = typename Set::Table;
    const std::string sql = std::string("select * from ") + Table::kTable + " where " + Table::kFields[0].name + " = " +
                            std::to_string(key);
    if (!openSnapshot(*set, sql.c_str())) return E_FAIL;
    for (; set->GetRecordCount() > 0 && !set->IsEOF(); set->MoveNext()) {
        if (set->IsDeleted()) continue;
        *text = entries(std::as_const(*set));
        return S_OK;
    }
    return S_FALSE;
}

// The same walk over the rows of a select run on a query connection of its
// own (the connect string in use): `entries(cells, filler)` per row. Nothing
// happens without a connect string or when the select fails.
template <class Entries>
LONG fillRows(const CString& connect, const CString& sql, HWND dialog, UINT id, const FillSpec& rule, Entries entries,
              int clearFlag = 1) {
    if (connect.IsEmpty()) return 0;
    Filler filler(dialog, id, rule);
    filler.beforeRun(clearFlag);
    std::vector<Cells> rows;
    if (queryRows(connect, sql, &rows) != S_OK) return 0;
    filler.start(!rows.empty(), clearFlag);
    for (const Cells& row : rows) entries(row, filler);
    return filler.finish(!rows.empty());
}

// A cell as an id: -1 for NULL (or a missing cell).
LONG idOf(const Cells& row, size_t column);

}  // namespace quillard::detail
