// The edit model and item list shared by edits, list boxes and combo boxes.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "platform/cstring.h"

namespace plat::win {

void registerStandardControls() {
    registerBuiltinClass("Button", buttonProc);
    registerBuiltinClass("Static", staticProc);
    registerBuiltinClass("Edit", editProc);
    registerBuiltinClass("ListBox", listBoxProc);
    registerBuiltinClass("ComboBox", comboBoxProc);
    registerBuiltinClass("ScrollBar", scrollBarProc);
    registerCommonControls();
}

// The text lives with the caller and may have shrunk since the last edit, so both ends are pulled
// back into it. The text's length itself is allowed: the caret may stand after the last character.
void EditBuffer::clamp(const std::string& text) {
    int n = static_cast<int>(text.size());
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
}

// A start of -1 drops the selection at the caret. Any other value out of range means the end of
// the text, so 0 and -1 select everything. The ends are not sorted: a start beyond the end leaves
// the caret at the lower one.
void EditBuffer::setSel(const std::string& text, long start, long end) {
    long n = static_cast<long>(text.size());
    if (start == -1) {
        anchor = caret;
        return;
    }
    if (start < 0 || start > n) start = n;
    if (end < 0 || end > n) end = n;
    anchor = static_cast<int>(start);
    caret = static_cast<int>(end);
}

bool EditBuffer::replace(std::string& text, std::string_view s, bool limited, bool undoable, bool* truncated) {
    clamp(text);
    size_t a = static_cast<size_t>(selStart()), b = static_cast<size_t>(selEnd());
    // The limit counts what stays outside the selection. With a limit of 10, 8 characters and 3 of
    // them selected, 5 stay and 5 may be inserted.
    size_t keep = text.size() - (b - a);
    std::string_view insert = s;
    if (truncated) *truncated = false;
    if (limited) {
        // The sizes are unsigned, so text already over the limit must give 0 here, not wrap to a
        // huge room.
        size_t room = keep >= limit ? 0 : limit - keep;
        if (insert.size() > room) {
            insert = insert.substr(0, room);
            if (truncated) *truncated = true;
        }
    }
    if (a == b && insert.empty()) return false;
    if (undoable) {
        // Taken before the text changes; one level is kept, and each undoable edit overwrites it.
        undoText = text;
        undoAnchor = anchor;
        undoCaret = caret;
        canUndo = true;
    }
    text.replace(a, b - a, insert);
    anchor = caret = static_cast<int>(a + insert.size());
    modified = true;
    return true;
}

bool EditBuffer::backspace(std::string& text) {
    clamp(text);
    if (selStart() == selEnd()) {
        if (caret == 0) return false;
        // A line break goes as a pair: in "a\r\n" with the caret at 3, the anchor moves to 1 and
        // replace() removes both characters.
        int back = (caret >= 2 && text.compare(static_cast<size_t>(caret) - 2, 2, "\r\n") == 0) ? 2 : 1;
        anchor = caret - back;
    }
    return replace(text, "", false, true);
}

bool EditBuffer::deleteForward(std::string& text) {
    clamp(text);
    if (selStart() == selEnd()) {
        if (caret >= static_cast<int>(text.size())) return false;
        int forward = text.compare(static_cast<size_t>(caret), 2, "\r\n") == 0 ? 2 : 1;
        anchor = caret + forward;
    }
    return replace(text, "", false, true);
}

// Swaps the text and selection with the saved ones, leaving canUndo set.
bool EditBuffer::undo(std::string& text) {
    if (!canUndo) return false;
    std::string redo = text;
    int ra = anchor, rc = caret;
    text = undoText;
    anchor = undoAnchor;
    caret = undoCaret;
    undoText = redo;  // undoing again redoes, as the edit control does
    undoAnchor = ra;
    undoCaret = rc;
    modified = true;
    return true;
}

int ItemList::insert(long index, std::string_view text) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    items.insert(items.begin() + index, ListItem{std::string(text), 0, false});
    return static_cast<int>(index);
}

int ItemList::insertSorted(std::string_view text) {
    // Needs a list already in this order. Equal texts go after those present: "b" into "a", "B",
    // "c" lands at 2.
    auto pos = std::upper_bound(items.begin(), items.end(), text, [](std::string_view t, const ListItem& item) {
        return plat::compareNoCase(t, item.text) < 0;
    });
    int index = static_cast<int>(pos - items.begin());
    items.insert(pos, ListItem{std::string(text), 0, false});
    return index;
}

int ItemList::find(long start, std::string_view text, bool exact) const {
    int n = count();
    if (n == 0) return -1;
    // The search begins after `start` and wraps, trying `start` itself last: with 3 items and
    // start 1, the order is 2, 0, 1.
    int first = (start < 0 || start >= n) ? 0 : static_cast<int>(start) + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[static_cast<size_t>(i)].text;
        if (exact ? plat::equalsNoCase(t, text)
                  : (t.size() >= text.size() && plat::equalsNoCase(std::string_view(t).substr(0, text.size()), text)))
            return i;
    }
    return -1;
}

// A null buffer only asks for the length. Otherwise the buffer must hold one byte more than the
// length returned, for the terminator.
LRESULT copyText(const std::string& text, LPARAM buffer) {
    if (buffer) {
        auto* out = reinterpret_cast<char*>(buffer);
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

}  // namespace plat::win
