// The headless desktop for tests, and driving windows by control id as a
// person would: type into a field, click a button, choose from a combo box,
// select a list entry, press Enter. Every gesture goes through the window
// layer's input (hooks, the message filter, the controls' own handling) and
// the queue is run dry afterwards, as the program would before the next
// gesture. A gesture on a control that a person could not reach (missing,
// hidden or disabled) fails the test.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/ui.h"

namespace testsupport {

using Items = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;
using Sleeps = std::vector<DWORD>;

// A message box as it was shown.
struct Box {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0;
    std::vector<int> buttons;  // IDOK, IDYES, IDNO...
    int answer = 0;
};

class Dialog {
public:
    explicit Dialog(HWND hwnd = nullptr) : hwnd_(hwnd) {}
    HWND hwnd() const { return hwnd_; }
    explicit operator bool() const;
    // The control with this id: a child, else any descendant. Fails the test when missing.
    HWND control(int id) const;
    bool exists(int id) const;

    // What a person does
    Dialog& type(int id, std::string_view text);  // click into the field, select all, type
    Dialog& click(int id);
    Dialog& setChecked(int id, bool on);            // clicks only when the state differs
    Dialog& choose(int id, std::string_view item);  // combo box: open, pick, close
    Dialog& select(int id, std::string_view item);  // list box, combo box, list view, tree view, tab
    Dialog& selectAt(int id, int index);
    Dialog& doubleClick(int id, std::string_view item);
    Dialog& rightClick(int id, std::string_view item = {});
    Dialog& key(int id, UINT vk);  // focus the control, press the key
    Dialog& enter();               // Enter to the control with the focus
    Dialog& escape();
    Dialog& tab();
    Dialog& pickDate(int id, int year, int month, int day);                  // month calendar or date-time picker
    Dialog& pickTime(int id, int hour, int minute, int second);              // date-time picker
    Dialog& clickColumn(int id, int column);                                 // a list view's column title
    Dialog& expand(int id, std::string_view item);                           // a tree item's button: open or close it
    Dialog& editLabel(int id, std::string_view row, std::string_view text);  // list view label edit, Enter

    // What a person sees
    std::string caption() const;
    std::string text(int id) const;
    Items items(int id) const;           // list box, combo box, list view first column, tab texts, tree in order
    Rows rows(int id) const;             // list view: every row with its sub-items
    Items columns(int id) const;         // list view column titles
    std::string selected(int id) const;  // the selected entry's text ("" for none)
    int selectedIndex(int id) const;     // -1 for none
    bool checked(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;  // the control's own visibility
    bool shown() const;          // the window and all its parents are visible
    int focus() const;           // id of the control with the focus, 0 when none here
    int defaultButton() const;   // id of the default push button, 0 for none
    SYSTEMTIME date(int id) const;

private:
    HWND reachable(int id, const char* gesture) const;
    int indexOf(HWND control, std::string_view item, const char* gesture) const;
    POINT itemPoint(HWND control, int index) const;
    bool gesturePoint(HWND control, std::string_view item, const char* gesture, POINT* pt) const;
    HWND hwnd_ = nullptr;
};

class TestDesktop {
public:
    TestDesktop();
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    Dialog dialog(HWND hwnd) const { return Dialog(hwnd); }
    // A window with this caption (the most recent, visible ones first); fails when none.
    Dialog find(std::string_view caption) const;

    // Message boxes: answers are taken in order; a box with one button needs
    // none. A question without a scripted answer fails the test and gets its
    // default button.
    void answer(int answer) { answers_.push_back(answer); }
    void answers(std::initializer_list<int> list) { answers_.insert(answers_.end(), list); }
    const std::vector<Box>& boxes() const { return boxes_; }
    void clearBoxes() { boxes_.clear(); }
    // Runs while each box is up, before it is answered: what another desk
    // could do while the user reads it.
    void whileShown(std::function<void(const Box&)> probe) { whileShown_ = std::move(probe); }

    // Modal dialogs by template id: the responder acts inside the dialog and
    // ends it (a click on OK, Cancel...). A dialog without one fails the
    // test; so does a responder no dialog used by the end of the desktop.
    void onModal(int templateId, std::function<void(Dialog&)> responder) {
        modal_[templateId] = std::move(responder);
        modalUsed_.erase(templateId);
    }
    // Common dialogs by kind (the printing layer's requests).
    void onCommonDialog(const std::string& kind, std::function<bool(plat::ui::CommonDialogRequest&)> responder);

    // The queue and the clock
    int pump() { return plat::ui::runQueueDry(); }
    void advance(int64_t millis);  // move the clock on, then pump

    Sleeps sleeps() const;
    void clearSleeps();
    int cursor() const { return plat::ui::currentCursor(); }
    std::vector<int> cursors() const { return plat::ui::cursorHistory(); }

private:
    std::deque<int> answers_;
    std::vector<Box> boxes_;
    std::function<void(const Box&)> whileShown_;
    std::map<int, std::function<void(Dialog&)>> modal_;
    std::set<int> modalUsed_;
};

// Where an item of a control is, for clicks (client coordinates of its middle).
POINT itemCenter(HWND control, int index);

}  // namespace testsupport
