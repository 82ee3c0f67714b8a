// What the standard controls share: the text-editing model of edits and the
// edit part of combo boxes, the item list of list boxes and combo boxes, and
// the notifications to the parent.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "window/model.h"
#include "window/private.h"

namespace plat::win {

void registerStandardControls();
void registerCommonControls();

LRESULT buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT tabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT headerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT treeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT monthCalendarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT dateTimePickerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT progressProc(HWND, UINT, WPARAM, LPARAM);
// What copy and cut in edit controls put aside: emptied with the desktop.
void clearEditClipboard();
LRESULT upDownProc(HWND, UINT, WPARAM, LPARAM);

// WM_COMMAND to the parent with the control's id and a notification code.
inline LRESULT notifyCommand(Window& w, WORD code) { return plat::ui::commandParent(w.handle, code); }

template <class T>
T* stateOf(Window& w) {
    return static_cast<T*>(w.state.get());
}

// A control's state: made when its window is created (WM_NCCREATE).
template <class T>
T* controlStateFor(Window* w, UINT msg) {
    if (!w) return nullptr;
    if (msg == WM_NCCREATE) w->state = std::make_unique<T>();
    return static_cast<T*>(w->state.get());
}

// The text of an edit control or of a combo box's edit part, with its
// selection, limit and one step of undo. The text itself is the window text.
struct EditBuffer {
    int anchor = 0;  // selection is [min(anchor, caret), max(anchor, caret))
    int caret = 0;
    size_t limit = 32767;
    bool modified = false;
    bool canUndo = false;
    std::string undoText;
    int undoAnchor = 0, undoCaret = 0;

    int selStart() const { return anchor < caret ? anchor : caret; }
    int selEnd() const { return anchor < caret ? caret : anchor; }
    // EM_SETSEL: -1 as start removes the selection, -1 as end means the end of the text.
    void setSel(const std::string& text, long start, long end);
    void clamp(const std::string& text);
    // Replace the selection with s. Limited: only what fits the limit goes in.
    // Returns false when nothing changed; *truncated tells that s was cut.
    bool replace(std::string& text, std::string_view s, bool limited, bool undoable, bool* truncated = nullptr);
    bool backspace(std::string& text);
    bool deleteForward(std::string& text);
    bool undo(std::string& text);
};

// Item lists of list boxes and combo boxes. Sorted lists compare without case,
// as Windows sorts them.
struct ListItem {
    std::string text;
    LPARAM data = 0;
    bool selected = false;  // multiple-selection list boxes
};

struct ItemList {
    std::vector<ListItem> items;
    int count() const { return static_cast<int>(items.size()); }
    bool valid(long index) const { return index >= 0 && index < count(); }
    // Returns the index, or -1 for an index past the end.
    int insert(long index, std::string_view text);
    int insertSorted(std::string_view text);
    // From after `start` (-1: from the top), wrapping; -1 when none.
    int find(long start, std::string_view text, bool exact) const;
};

// Copies an item's text into a caller's buffer; returns its length.
LRESULT copyText(const std::string& text, LPARAM buffer);

}  // namespace plat::win
