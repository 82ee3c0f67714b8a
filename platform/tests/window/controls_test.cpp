// The standard controls as the pages use them: combo boxes and list boxes
// with item data, edits with limits, buttons.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/spy.h"

namespace spy = testsupport::spy;

using testsupport::Dialog;
using testsupport::Items;
using testsupport::TestDesktop;
using Log = std::vector<std::string>;

namespace {

// Checks the standard controls through two ways in: messages sent straight to a control, as a
// program does, and the Dialog helpers, which act as the user. Each test opens a dialog template
// by number, works on its controls by id, then compares their state and the log of notices that
// reached the dialog procedure. A test that needs the dialog to react installs its own
// spy::handler(). The log gathers over a whole test, so it is cleared before a step whose notices
// are looked at alone.
class Controls : public spy::Fixture {
protected:
    // Adds a string and ties data to it, returning the place it got. The data must go to the index
    // the box answers, since a sorted box may put the string anywhere. That index holds only until
    // the next string is added. Any message but CB_ADDSTRING is taken to be for a list box.
    static LRESULT add(HWND box, UINT msg, const char* text, LPARAM data) {
        LRESULT i = SendMessage(box, msg, 0, reinterpret_cast<LPARAM>(text));
        SendMessage(box, msg == CB_ADDSTRING ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(i), data);
        return i;
    }
};

TEST_F(Controls, SortedComboBoxFillsSelectsAndNotifies) {
    Dialog d(spy::open("windowtests", 1007));
    HWND states = d.control(1010);
    for (auto [name, id] : {std::pair{"utah", 4}, {"Arizona", 7}, {"<<None>>", -1}, {"nevada", 2}, {"Colorado", 9}})
        add(states, CB_ADDSTRING, name, id);
    // Sorted without case, as Windows sorts.
    EXPECT_EQ(d.items(1010), (Items{"<<None>>", "Arizona", "Colorado", "nevada", "utah"}));
    // The data stored here is -1, the same value as CB_ERR, so the reply alone cannot tell this
    // entry from a bad index.
    EXPECT_EQ(SendMessage(states, CB_GETITEMDATA, 0, 0), -1);
    // "nevada" was added fourth with 2 and sorts to index 3: the data stays with its string.
    EXPECT_EQ(SendMessage(states, CB_GETITEMDATA, 3, 0), 2);

    // Setting the selection by message tells nobody.
    EXPECT_EQ(SendMessage(states, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(d.text(1010), "Arizona");
    EXPECT_TRUE(spy::log().empty());

    // The user's choice does, in this order.
    d.choose(1010, "Colorado");
    // The whole log is compared, so a missing, extra or reordered notice fails. Here CBN_SELENDOK
    // comes last, after the list has closed.
    EXPECT_EQ(spy::log(), (Log{spy::command(1010, CBN_SETFOCUS), spy::command(1010, CBN_DROPDOWN),
                               spy::command(1010, CBN_SELCHANGE), spy::command(1010, CBN_CLOSEUP),
                               spy::command(1010, CBN_SELENDOK)}));
    // How a page gets from the choice to its record: the selected index, 2 for "Colorado", leads
    // to the item data 9.
    EXPECT_EQ(SendMessage(states, CB_GETITEMDATA, SendMessage(states, CB_GETCURSEL, 0, 0), 0), 9);
    EXPECT_EQ(d.text(1010), "Colorado");

    // Searches ignore case; a failed one changes nothing.
    EXPECT_EQ(SendMessage(states, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("UT")), 4);
    // Start index -1 searches from the top. The exact search wants the whole string, while the
    // other two take the beginning of one.
    EXPECT_EQ(SendMessage(states, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("NEVADA")), 3);
    // The search starts after index 2, tries 3 and 4, and then comes round to 0.
    EXPECT_EQ(SendMessage(states, CB_FINDSTRING, 2, reinterpret_cast<LPARAM>("<<")), 0);  // wraps around
    EXPECT_EQ(SendMessage(states, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Texas")), CB_ERR);
    // "utah", chosen by the search for "UT", is still selected after the search for "Texas"
    // failed.
    EXPECT_EQ(SendMessage(states, CB_GETCURSEL, 0, 0), 4);
    // Still the five notices of the user's choice: selecting through CB_SELECTSTRING sent none.
    EXPECT_EQ(spy::only("command 1010").size(), 5u);
}

TEST_F(Controls, ComboBoxErrorsAndDeletion) {
    Dialog d(spy::open("windowtests", 1007));
    HWND states = d.control(1010);
    // On an empty box each of these calls answers CB_ERR, even setting the selection to index 0.
    EXPECT_EQ(SendMessage(states, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(states, CB_GETITEMDATA, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(states, CB_SETITEMDATA, 0, 5), CB_ERR);
    EXPECT_EQ(SendMessage(states, CB_SETCURSEL, 0, 0), CB_ERR);
    // Index 3 lies past the end of an empty box. The call fails instead of adding the string at
    // the end.
    EXPECT_EQ(SendMessage(states, CB_INSERTSTRING, 3, reinterpret_cast<LPARAM>("x")), CB_ERR);
    for (const char* s : {"a", "b", "c", "d"}) add(states, CB_ADDSTRING, s, 0);
    SendMessage(states, CB_SETCURSEL, 2, 0);
    // Deleting before the selection moves it; deleting it leaves none.
    EXPECT_EQ(SendMessage(states, CB_DELETESTRING, 0, 0), 3);
    // The reply above is the number of strings left. The selection was index 2 and is now index 1,
    // still on "c".
    EXPECT_EQ(d.selected(1010), "c");
    // Index 1 is the selected "c" by now. Its removal clears the selection and the shown text as
    // well.
    EXPECT_EQ(SendMessage(states, CB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessage(states, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(d.text(1010), "");
    EXPECT_EQ(SendMessage(states, CB_DELETESTRING, 7, 0), CB_ERR);
    // -1 clears the selection and answers CB_ERR.
    SendMessage(states, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessage(states, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    // The reply to a cleared selection equals that of a failure, so the selection has to be asked
    // for separately.
    EXPECT_EQ(d.selectedIndex(1010), -1);
    SendMessage(states, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(states, CB_GETCOUNT, 0, 0), 0);
    // None of the changes made by message above sent the dialog a notice.
    EXPECT_TRUE(spy::log().empty());
}

TEST_F(Controls, DropDownComboRefillsWhenOpenedAndTypingDropsTheChoice) {
    Dialog d(spy::open("windowtests", 1007));
    HWND users = d.control(1020);
    // The user search of the order page: opening the list fills it from the typed text.
    spy::handler() = [&](HWND, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        // WM_COMMAND carries the control id in the low word of wp and the notice code in the high
        // word.
        if (msg == WM_COMMAND && LOWORD(wp) == 1020 && HIWORD(wp) == CBN_DROPDOWN) {
            char text[256];
            // The text is read before the reset, because CB_RESETCONTENT empties the edit part of
            // a combo box along with its list.
            GetWindowText(users, text, sizeof text);
            // Without the reset each opening would add the same names again.
            SendMessage(users, CB_RESETCONTENT, 0, 0);
            // rfind with position 0 can match only at the start, so it is a test for the prefix.
            if (std::string(text).rfind("Smi", 0) == 0)
                for (const char* n : {"Smith, Bob", "Smith, Ann"}) add(users, CB_ADDSTRING, n, 0);
        }
        return TRUE;
    };
    d.type(1020, "Smi");
    EXPECT_EQ(spy::only("command 1020/5").size(), 3u);  // CBN_EDITCHANGE for each letter
    EXPECT_EQ(d.text(1020), "Smi");
    // Choosing opens the list first, and that notice fills it. Until then there is no "Smith, Bob"
    // to choose, for typing alone does not fill the list.
    d.choose(1020, "Smith, Bob");
    // Added as Bob, Ann, and put in order by the box.
    EXPECT_EQ(d.items(1020), (Items{"Smith, Ann", "Smith, Bob"}));
    EXPECT_EQ(d.selected(1020), "Smith, Bob");
    EXPECT_EQ(d.text(1020), "Smith, Bob");
    // Typed text replaces the chosen entry's text, and the selection goes with it.
    d.type(1020, "Jones");
    EXPECT_EQ(SendMessage(users, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessage(users, CB_LIMITTEXT, 3, 0);
    // type() starts the field afresh, so the limit of 3 lets "abc" in and refuses the rest.
    d.type(1020, "abcdef");
    EXPECT_EQ(d.text(1020), "abc");
}

TEST_F(Controls, ListBoxSortedWithItemDataAndErrors) {
    Dialog d(spy::open("windowtests", 1007));
    HWND cities = d.control(1061);
    // Each string sorts before those already there, so all three replies are 0: the place at the
    // time of adding, not the final one.
    EXPECT_EQ(add(cities, LB_ADDSTRING, "Moab", 11), 0);
    EXPECT_EQ(add(cities, LB_ADDSTRING, "cedar city", 12), 0);
    EXPECT_EQ(add(cities, LB_ADDSTRING, "Bluff", 13), 0);
    EXPECT_EQ(d.items(1061), (Items{"Bluff", "cedar city", "Moab"}));
    // "Moab" has been pushed from index 0 to 2 and has kept its data.
    EXPECT_EQ(SendMessage(cities, LB_GETITEMDATA, 2, 0), 11);
    EXPECT_EQ(SendMessage(cities, LB_GETCURSEL, 0, 0), LB_ERR);
    // With three strings the last index is 2, so 3 is the first one refused.
    EXPECT_EQ(SendMessage(cities, LB_GETITEMDATA, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessage(cities, LB_GETTEXT, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(cities, LB_SETCURSEL, 5, 0), LB_ERR);
    // Inserting is possible up to the end of the list, here index 3. 9 is beyond it.
    EXPECT_EQ(SendMessage(cities, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(SendMessage(cities, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(cities, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // also when it worked
    // Tells a cleared selection from a refused call, as both answer LB_ERR.
    EXPECT_EQ(SendMessage(cities, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessage(cities, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(SendMessage(cities, LB_GETHORIZONTALEXTENT, 0, 0), 500);
    // Inserting keeps the given place, unsorted.
    EXPECT_EQ(SendMessage(cities, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Zion")), 0);
    EXPECT_EQ(d.items(1061).front(), "Zion");
    // The reply is the count left: four strings with "Zion", three without.
    EXPECT_EQ(SendMessage(cities, LB_DELETESTRING, 0, 0), 3);
    EXPECT_TRUE(spy::log().empty());
}

TEST_F(Controls, ListBoxNotifiesOnlyTheUsersSelection) {
    Dialog d(spy::open("windowtests", 1007));
    HWND cities = d.control(1061);
    for (const char* s : {"Bluff", "Moab"}) add(cities, LB_ADDSTRING, s, 0);
    // Selecting by message is silent, which the empty log shows before the user's selection below.
    SendMessage(cities, LB_SETCURSEL, 0, 0);
    EXPECT_TRUE(spy::log().empty());
    d.select(1061, "Moab");
    EXPECT_EQ(spy::only("command 1061/1"), (Log{spy::command(1061, LBN_SELCHANGE)}));
    EXPECT_EQ(d.selected(1061), "Moab");
    // Drops the notices of the first selection, so that the exact comparison below sees the double
    // click alone.
    spy::log().clear();
    d.doubleClick(1061, "Bluff");
    // The first click of the pair selects, so the selection has already changed when LBN_DBLCLK
    // arrives and a handler can read it.
    EXPECT_EQ(spy::only("command 1061"), (Log{spy::command(1061, LBN_SELCHANGE), spy::command(1061, LBN_DBLCLK)}));

    // A list box without LBS_NOTIFY tells its parent nothing.
    HWND quiet = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 250, 100, 60, d.hwnd(),
                                reinterpret_cast<HMENU>(1099), nullptr, nullptr);
    add(quiet, LB_ADDSTRING, "one", 0);
    spy::log().clear();
    d.select(1099, "one");
    EXPECT_EQ(d.selected(1099), "one");
    // The filter is control id and notice code: 1 is LBN_SELCHANGE. The selection itself did
    // change, as the line above shows.
    EXPECT_TRUE(spy::only("command 1099/1").empty());
}

TEST_F(Controls, ExtendedSelectionListBox) {
    Dialog d(spy::open("windowtests", 1007));
    HWND orders = d.control(1081);
    for (const char* s : {"one", "two", "three"}) add(orders, LB_ADDSTRING, s, 0);
    // LB_SETCURSEL is for single selection lists. With extended selection it fails, and LB_SETSEL
    // is used instead.
    EXPECT_EQ(SendMessage(orders, LB_SETCURSEL, 0, 0), LB_ERR);
    d.select(1081, "one");
    RECT r{};
    // The item's rectangle gives the height to click at: halfway between its top and bottom,
    // inside the third row whatever the font.
    SendMessage(orders, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // With Ctrl held the click adds the item to the selection. A plain click would drop "one".
    plat::ui::input::click(orders, POINT{5, (r.top + r.bottom) / 2}, plat::ui::input::Button::Left, MK_CONTROL);
    desk.pump();
    int selected[3] = {};
    // The reply is the number of indexes written, at most the 3 there is room for. It is asserted
    // because the array starts as zeros, and selected[0] would equal 0 even if nothing had been
    // written.
    ASSERT_EQ(SendMessage(orders, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[0], 0);
    EXPECT_EQ(selected[1], 2);
    // Index -1 stands for all the items, so the count becomes 3.
    SendMessage(orders, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessage(orders, LB_GETSELCOUNT, 0, 0), 3);
}

TEST_F(Controls, EditLimitBoundsTypingButNotSetText) {
    Dialog d(spy::open("windowtests", 1007));
    HWND name = d.control(1060);
    SendMessage(name, EM_LIMITTEXT, 20, 0);
    d.type(1060, "Saint George of the Desert");
    // Exactly 20 characters, the last one a blank.
    EXPECT_EQ(d.text(1060), "Saint George of the ");
    SetWindowText(name, "A name longer than twenty letters");
    EXPECT_EQ(d.text(1060), "A name longer than twenty letters");
    // Replacing the selection is bounded like typing: nothing more fits here.
    SendMessage(name, EM_SETSEL, 33, 33);
    SendMessage(name, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(d.text(1060), "A name longer than twenty letters");
    // A limit of 0 does not forbid text: it sets the largest limit, 0x7FFFFFFE.
    SendMessage(name, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessage(name, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(Controls, NumberEditTakesTypedDigitsOnly) {
    Dialog d(spy::open("windowtests", 1000));
    // Characters are refused one by one and the rest go in. The point and the minus are refused
    // too, so neither fractions nor negative numbers can be typed.
    d.type(1030, "1a2.5-");
    EXPECT_EQ(d.text(1030), "125");
    SetDlgItemText(d.hwnd(), 1030, "x7");  // not typed: taken as it is
    EXPECT_EQ(d.text(1030), "x7");
}

TEST_F(Controls, EditChangeComesForTypingAndForSetText) {
    // The log-size field corrects itself inside its own change notice and
    // keeps a guard against the notice that its correction sends.
    Dialog d(spy::open("windowtests", 1000));
    bool busy = false;
    int notices = 0;
    spy::handler() = [&](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg != WM_COMMAND || LOWORD(wp) != 1030 || HIWORD(wp) != EN_CHANGE) return FALSE;
        // Counted before the guard, so the notice caused by the correction is in the total.
        ++notices;
        // Setting the text below sends EN_CHANGE again while this call is still running. Without
        // the guard the handler would enter itself for each correction.
        if (busy) return TRUE;
        busy = true;
        char text[24] = {};
        GetDlgItemText(h, 1030, text, sizeof text);
        // atoi gives 0 for text that does not begin with a number, so such text is corrected to 1
        // like zero and negative numbers.
        int mb = std::atoi(text);
        if (!*text || mb <= 0)
            SetDlgItemText(h, 1030, "1");
        else if (mb > 5)
            SetDlgItemText(h, 1030, "5");
        // Read from the field again because mb is the value before correction. For a typed 9 the
        // field now holds 5, and 5 * 1048576 = 5242880.
        SetDlgItemInt(h, 1031, static_cast<UINT>(GetDlgItemInt(h, 1030, nullptr, FALSE) * 1048576), FALSE);
        // Released only after the last write, or the next change by the user would be ignored.
        busy = false;
        return TRUE;
    };
    d.type(1030, "9");
    EXPECT_EQ(d.text(1030), "5");
    EXPECT_EQ(d.text(1031), "5242880");
    EXPECT_EQ(notices, 2);  // the typed 9 and the correction
    // Emptying the field is a change too, and the handler puts 1 in it.
    d.type(1030, "");
    EXPECT_EQ(d.text(1030), "1");
    EXPECT_EQ(d.text(1031), "1048576");
}

TEST_F(Controls, EditFocusNoticesAndTheAppendIdiom) {
    Dialog d(spy::open("windowtests", 1000));
    d.type(1016, "x");
    EXPECT_EQ(spy::only("command 1016").front(), spy::command(1016, EN_SETFOCUS));
    d.type(1030, "2");
    // Typing in 1030 takes the focus from 1016, whose last notice is therefore the loss of it.
    EXPECT_EQ(spy::only("command 1016").back(), spy::command(1016, EN_KILLFOCUS));

    // Append at the end and give the user back the selection.
    HWND out = d.control(1003);
    SetWindowText(out, "first line");
    SendMessage(out, EM_SETSEL, 0, 5);
    DWORD start = 0, end = 0;
    // The user's selection must be read before the next EM_SETSEL overwrites it.
    SendMessage(out, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    int length = GetWindowTextLength(out);
    // Start and end are both the text length, so nothing is selected and EM_REPLACESEL inserts.
    // With the selection still at 0 to 5 it would overwrite "first".
    SendMessage(out, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessage(out, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\nsecond"));
    // The old positions are still right because the new text lies behind them.
    SendMessage(out, EM_SETSEL, start, static_cast<LPARAM>(end));
    EXPECT_EQ(d.text(1003), "first line\r\nsecond");
    // The reply packs the start in the low word and the end in the high word.
    EXPECT_EQ(SendMessage(out, EM_GETSEL, 0, 0), MAKELONG(0, 5));
    EXPECT_EQ(SendMessage(out, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(Controls, ReadOnlyEditRefusesTypingNotMessages) {
    Dialog d(spy::open("windowtests", 1000));
    d.type(1003, "typed");
    EXPECT_EQ(d.text(1003), "");
    SendMessage(d.control(1003), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Driver=SQLite3;"));
    EXPECT_EQ(d.text(1003), "Driver=SQLite3;");
    // Read-only is a state that can be lifted by message. After that typing works and replaces
    // what the program had put there.
    SendMessage(d.control(1003), EM_SETREADONLY, FALSE, 0);
    d.type(1003, "typed");
    EXPECT_EQ(d.text(1003), "typed");
}

TEST_F(Controls, MultiLineEditLinesEndInCrLf) {
    Dialog d(spy::open("windowtests", 1000));
    d.type(1004, "LetterHead\nMain Street\n");
    // Each typed "\n" is stored as the two characters "\r\n", and positions count both.
    EXPECT_EQ(d.text(1004), "LetterHead\r\nMain Street\r\n");
    HWND e = d.control(1004);
    // The empty line after the last line end counts as the third.
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 12);
    // EM_LINELENGTH takes a character position, not a line number: 12 lies in "Main Street", whose
    // 11 characters are counted without the line end.
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 12, 0), 11);
    char line[32] = {};
    // EM_GETLINE reads the room in the buffer from its first 16-bit word. The size 32 fits in the
    // low byte, and the high byte is already zero.
    line[0] = sizeof line;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 11);
    // Built from the length in the reply, since EM_GETLINE does not promise a terminating zero.
    EXPECT_EQ(std::string(line, 11), "Main Street");
    // Enter stayed in the field (ES_WANTRETURN): Save Settings was not pressed.
    EXPECT_TRUE(spy::only("command 1/").empty());
    // Backspace takes the line end as one.
    d.key(1004, VK_BACK);
    EXPECT_EQ(d.text(1004), "LetterHead\r\nMain Street");
    // One undo brings back both characters of the line end.
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(d.text(1004), "LetterHead\r\nMain Street\r\n");
}

TEST_F(Controls, ButtonClickReachesTheDialogProcedure) {
    Dialog d(spy::open("windowtests", 1007));
    d.click(1024);
    EXPECT_EQ(spy::log(), (Log{spy::command(1024, BN_CLICKED)}));
    // A hidden button cannot be clicked, but still takes commands sent by code.
    EXPECT_NONFATAL_FAILURE(d.click(1050), "hidden");
    // The notice code 0 is BN_CLICKED, so the procedure sees the same id and code as for a click.
    SendMessage(d.hwnd(), WM_COMMAND, MAKEWPARAM(1050, 0), 0);
    EXPECT_EQ(spy::log().back(), spy::command(1050, 0));
    SendMessage(d.control(2), BM_CLICK, 0, 0);
    EXPECT_EQ(spy::log().back(), spy::command(2, BN_CLICKED));
}

TEST_F(Controls, CheckStatesChangeBeforeTheClickArrives) {
    Dialog d(spy::open("windowtests", 1000));
    std::vector<UINT> seen;
    spy::handler() = [&](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        // The state is read inside the notice, so what is stored shows whether it had changed by
        // then.
        if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) seen.push_back(IsDlgButtonChecked(h, LOWORD(wp)));
        return TRUE;
    };
    d.click(1010).click(1010);
    EXPECT_EQ(seen, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}));
    // Auto radio buttons clear the others of their group only.
    d.setChecked(1022, true);
    d.click(1008);
    // 1008 and 1009 share a group, so checking one clears the other. 1022 is in another group and
    // stays checked.
    d.click(1009);
    EXPECT_FALSE(d.checked(1008));
    EXPECT_TRUE(d.checked(1009));
    EXPECT_TRUE(d.checked(1022));
    // Clicking the checked one again still reports the click.
    seen.clear();
    d.click(1009);
    EXPECT_EQ(seen, (std::vector<UINT>{BST_CHECKED}));
    // A plain check box leaves its state to the program.
    d.click(1023);
    // The click is reported, but the box does not check itself.
    EXPECT_FALSE(d.checked(1023));
    // Messages set states silently.
    spy::log().clear();
    CheckDlgButton(d.hwnd(), 1023, BST_CHECKED);
    // Checks 1007 and clears the others from 1007 to 1009, so 1009 loses its mark without a click.
    CheckRadioButton(d.hwnd(), 1007, 1009, 1007);
    EXPECT_TRUE(d.checked(1023));
    EXPECT_TRUE(d.checked(1007));
    EXPECT_FALSE(d.checked(1009));
    EXPECT_TRUE(spy::log().empty());
}

}  // namespace
