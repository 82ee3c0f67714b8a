// The fill walk's steps that do not depend on the rows: emptying the control,
// adding an entry with its item data, the closing "<<None>>".
#include "fillwalk.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cstring.h"

namespace quillard::detail {

namespace {
// Filled by position in the order of Messages: reset, add, setData, count, getData. All five are
// UINT, so a swapped pair would still compile and send the wrong message.
constexpr Messages kListMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETCOUNT, LB_GETITEMDATA};
constexpr Messages kComboMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETCOUNT, CB_GETITEMDATA};

// Answers for start, once the select has run. BeforeRunWithFlag is false here because beforeRun
// has already emptied the control for that rule.
bool clears(Clear clear, bool rows, int clearFlag) {
    switch (clear) {
        case Clear::AfterOpen:
            return true;
        case Clear::AfterOpenWithFlag:
            return clearFlag != 0;
        case Clear::WhenRows:
            return rows;
        case Clear::WhenRowsWithFlag:
            return rows && clearFlag != 0;
        case Clear::BeforeRunWithFlag:
        case Clear::Never:
            return false;
    }
    return false;
}
}  // namespace

const Messages& messages(Control control) { return control == Control::ListBox ? kListMessages : kComboMessages; }

LRESULT send(HWND dialog, UINT id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessage(dialog, static_cast<int>(id), message, wParam, lParam);
}

// Only for controls whose item data are task allocator blocks: a plain id would be freed as if it
// were a pointer. Entries with 0 or -1, such as "<<None>>", are passed over.
LONG releaseBlocks(HWND dialog, LONG id, Control control) {
    const UINT setData = messages(control).setData;
    const bool counted = eachEntry(GetDlgItem(dialog, static_cast<int>(id)), control, true, [&](LONG i, LPARAM data) {
        CoTaskMemFree(reinterpret_cast<void*>(data));
        // The 0 makes a second call pass over this entry instead of freeing its block twice.
        send(dialog, static_cast<UINT>(id), setData, static_cast<WPARAM>(i), 0);
        return false;
    });
    return counted ? 0 : E_UNEXPECTED;
}

// The blocks go first: after the reset the control no longer holds the pointers to them.
void Filler::empty() {
    if (rule_.data == ItemData::Blocks) releaseBlocks(dialog_, static_cast<LONG>(id_), rule_.control);
    send(dialog_, id_, messages(rule_.control).reset);
}

void Filler::beforeRun(int clearFlag) {
    if (rule_.clear == Clear::BeforeRunWithFlag && clearFlag != 0) empty();
}

void Filler::start(bool rows, int clearFlag) {
    if (clears(rule_.clear, rows, clearFlag)) empty();
}

// Neither counts nor selects, so finish can append "<<None>>" through it: three rows added give 3,
// though the control then holds four entries.
LRESULT Filler::put(const CString& text, const Item& data) {
    const Messages& m = messages(rule_.control);
    const LRESULT index = send(dialog_, id_, m.add, 0, reinterpret_cast<LPARAM>(text.GetString()));
    // A list or combo box reports an error as -1 and lack of space as -2; both become -1.
    if (index < 0) return -1;
    std::visit(
        [&](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, LPARAM>)
                send(dialog_, id_, m.setData, static_cast<WPARAM>(index), value);
            else
                attachCopy(dialog_, static_cast<LONG>(id_), rule_.control, static_cast<LONG>(index), &value);
        },
        data);
    return index;
}

LRESULT Filler::add(const CString& text, const Item& data) {
    const LRESULT index = put(text, data);
    if (index < 0) return -1;
    // Still 0 until the control accepts an entry, so a refused one does not use up the selection.
    if (rule_.first == FirstEntry::Selected && added_ == 0)
        send(dialog_, id_, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    ++added_;
    return index;
}

LONG Filler::finish(bool rows) {
    if (rule_.none == NoneEntry::Appended && rows) put("<<None>>", LPARAM{-1});
    return added_;
}

// A selected first entry rules gathering out, since sorting could change which comes first: rows
// Mesa, Alta select Mesa, but sorted they would select Alta. Without the control the style reads
// 0, so the answer is false.
bool Filler::gathers() const {
    const auto style = static_cast<DWORD>(GetWindowLong(GetDlgItem(dialog_, static_cast<int>(id_)), GWL_STYLE));
    const DWORD sorted = rule_.control == Control::ComboBox ? CBS_SORT : LBS_SORT;
    return rule_.first != FirstEntry::Selected && (style & sorted) != 0;
}

void Filler::addInOrder(std::vector<std::pair<CString, Item>> entries) {
    // The control puts an entry after those of an equal text: a stable sort
    // by the same comparison gives the places it would have given.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Case is ignored and ties keep row order: b, a, B become a, b, B.
        return plat::compareNoCase(a.first.GetString(), b.first.GetString()) < 0;
    });
    for (const auto& [text, data] : entries) add(text, data);
}

LONG idOf(const Cells& row, size_t column) { return cellId(row, column).value_or(-1); }

}  // namespace quillard::detail
