// The dialog manager (default button, Enter, Escape, Tab), modal dialogs and
// their responders, message boxes, the exception guard and cursors.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/commondialogs.h"
#include "platform/exception.h"
#include "platform/mfc.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;

using testsupport::Box;
using testsupport::Dialog;
using testsupport::TestDesktop;
using Log = std::vector<std::string>;

namespace {

// Checks how keys, modal dialogs, message boxes, common dialogs and cursors behave when nobody
// sits at the screen. Modeless dialogs are opened through spy::open and driven by the Dialog
// helpers, with the notices read from the spy log. Modal dialogs, message boxes and common dialogs
// hold up the caller until they are answered, so responders and answers are given to desk before
// the call that opens them. The desk also keeps the boxes and cursors for checking afterwards.
class Dialogs : public spy::Fixture {
protected:
    // The module whose templates DialogBoxParam looks up, under the same name that spy::open is
    // given.
    HMODULE module = GetModuleHandle("windowtests");
};

TEST_F(Dialogs, EnterPressesTheDefaultButton) {
    Dialog d(spy::open("windowtests", 1007));
    EXPECT_EQ(d.defaultButton(), 1024);
    d.type(1060, "Moab").enter();
    EXPECT_EQ(spy::only("command 1024"), (Log{spy::command(1024, BN_CLICKED)}));

    // The page makes Save the default: Enter follows, and so does the look of the buttons.
    SendMessage(d.hwnd(), DM_SETDEFID, 1029, 0);
    EXPECT_EQ(d.defaultButton(), 1029);
    // The kind of a button is held in the low style bits, so the mask leaves out visibility, tab
    // stop and the rest.
    EXPECT_EQ(GetWindowLong(d.control(1029), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLong(d.control(1024), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
    spy::log().clear();
    d.key(1060, VK_RETURN);
    // The filter takes commands from any control, so this also shows that the old default 1024 was
    // not pressed.
    EXPECT_EQ(spy::only("command"), (Log{spy::command(1029, BN_CLICKED)}));

    // A disabled default button takes no Enter.
    EnableWindow(d.control(1029), FALSE);
    spy::log().clear();
    d.key(1060, VK_RETURN);
    // Nothing is sent at all: Enter does not fall back to IDOK or to another button.
    EXPECT_TRUE(spy::only("command").empty());

    // With the focus on a push button, Enter presses that one.
    SetFocus(d.control(1028));
    // Moving the focus can send notices of its own, so the log is cleared after it.
    spy::log().clear();
    d.enter();
    EXPECT_EQ(spy::only("command"), (Log{spy::command(1028, BN_CLICKED)}));
}

// A button that a read-only page hides, or that the page disables, is not
// pressed by a key either.
TEST_F(Dialogs, EnterAndEscapeNeverPressAHiddenOrDisabledButton) {
    Dialog d(spy::open("windowtests", 1007));
    // Each button is tried hidden, then disabled, then usable. The last case shows that the key
    // does reach the button, so the empty logs before it mean something.
    struct Case {
        const char* what;
        int button;
        bool shown, enabled;
        UINT key;
        bool pressed;
    } cases[] = {
        {"the default button hidden", 1024, false, true, VK_RETURN, false},
        {"the default button disabled", 1024, true, false, VK_RETURN, false},
        {"the default button shown and enabled", 1024, true, true, VK_RETURN, true},
        {"the cancel button hidden", IDCANCEL, false, true, VK_ESCAPE, false},
        {"the cancel button disabled", IDCANCEL, true, false, VK_ESCAPE, false},
        {"the cancel button shown and enabled", IDCANCEL, true, true, VK_ESCAPE, true},
    };
    for (const Case& c : cases) {
        // Both states are set in every round, which undoes what the case before left behind.
        ShowWindow(d.control(c.button), c.shown ? SW_SHOW : SW_HIDE);
        EnableWindow(d.control(c.button), c.enabled);
        spy::log().clear();
        d.key(1060, c.key);
        Log expected;
        if (c.pressed) expected.push_back(spy::command(c.button, BN_CLICKED));
        // The slash closes the id. Without it the filter "command 2" for IDCANCEL would also take
        // in ids that merely begin with 2.
        EXPECT_EQ(spy::only("command " + std::to_string(c.button) + "/"), expected) << c.what;
    }
    // Without a default button Enter means OK, unless the OK button is there and hidden.
    SendMessage(d.control(1024), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // The OK button is enabled but still hidden, which is enough to keep Enter from sending IDOK.
    // Showing it below is the one change that lets the command through.
    EnableWindow(d.control(IDOK), TRUE);
    spy::log().clear();
    d.key(1060, VK_RETURN);
    EXPECT_TRUE(spy::only("command 1/").empty());
    ShowWindow(d.control(IDOK), SW_SHOW);
    d.key(1060, VK_RETURN);
    EXPECT_EQ(spy::only("command 1/"), (Log{spy::command(IDOK, BN_CLICKED)}));
}

TEST_F(Dialogs, EscapeSendsCancelWhetherOrNotThereIsACancelButton) {
    Dialog settings(spy::open("windowtests", 1000));
    settings.key(1016, VK_ESCAPE);
    // The code is BN_CLICKED, as if a button had been pressed, so a procedure need not tell Escape
    // from a click.
    EXPECT_EQ(spy::only("command 2"), (Log{spy::command(IDCANCEL, BN_CLICKED)}));
    EXPECT_TRUE(settings.shown());  // a modeless dialog ends only when its procedure says so
}

TEST_F(Dialogs, EnterInMultiLineFields) {
    Dialog d(spy::open("windowtests", 1000));
    // The letterhead takes Enter as a new line; the read-only field does not.
    d.key(1004, VK_RETURN);
    EXPECT_EQ(d.text(1004), "\r\n");
    EXPECT_TRUE(spy::only("command 1/").empty());
    d.key(1003, VK_RETURN);
    // A read-only multi-line field leaves Enter to the dialog, which presses OK, and its text
    // stays as it was.
    EXPECT_EQ(spy::only("command 1/"), (Log{spy::command(IDOK, BN_CLICKED)}));
    EXPECT_EQ(d.text(1003), "");
}

TEST_F(Dialogs, EnterWithoutDefaultButtonSendsIdOk) {
    Dialog frame(spy::open("windowtests", 1007));
    // The page is a child of the frame. Enter in one of its fields sends IDOK once, although the
    // frame has a default button, 1024.
    Dialog page(spy::open("windowtests", 1006, frame.hwnd()));
    ShowWindow(page.hwnd(), SW_SHOW);
    page.key(1053, VK_RETURN);
    EXPECT_EQ(spy::only("command 1/"), (Log{spy::command(IDOK, BN_CLICKED)}));
}

TEST_F(Dialogs, TabMovesToTheNextStopAndSelectsItsTextShiftTabBack) {
    Dialog d(spy::open("windowtests", 1007));
    SetDlgItemText(d.hwnd(), 1060, "Moab");
    SetFocus(d.control(1010));
    d.tab();
    EXPECT_EQ(d.focus(), 1060);
    // Positions 0 to 4 are the whole of "Moab", so typing after a Tab replaces it.
    EXPECT_EQ(SendMessage(d.control(1060), EM_GETSEL, 0, 0), MAKELONG(0, 4));
    d.tab();
    EXPECT_EQ(d.focus(), 1061);
    plat::ui::input::key(d.control(1061), VK_TAB, MK_SHIFT);  // Shift+Tab goes back
    desk.pump();
    EXPECT_EQ(d.focus(), 1060);
}

// An edit or a combo box's edit that the program moves the focus to (after a
// pick, as a page does) has its text selected, so typing replaces it; a click
// into the field puts the caret where it falls; outside a dialog nothing is
// selected.
TEST_F(Dialogs, AFieldEnteredOtherThanByAClickHasItsTextSelected) {
    Dialog d(spy::open("windowtests", 1007));
    SetDlgItemText(d.hwnd(), 1060, "0.0");
    SetDlgItemText(d.hwnd(), 1020, "Smith, John");
    // Puts the focus elsewhere first, so that the next call really enters the field.
    SetFocus(d.control(1010));
    SetFocus(d.control(1060));
    EXPECT_EQ(SendMessage(d.control(1060), EM_GETSEL, 0, 0), MAKELONG(0, 3));
    plat::ui::input::type(d.control(1060), "100");
    desk.pump();
    // The keys went in at the selection and replaced it. Had there been only a caret, some of
    // "0.0" would be left.
    EXPECT_EQ(d.text(1060), "100");
    SetFocus(d.control(1020));
    EXPECT_EQ(SendMessage(d.control(1020), CB_GETEDITSEL, 0, 0), MAKELONG(0, 11));

    plat::ui::input::click(d.control(1060), POINT{2, 2});
    desk.pump();
    EXPECT_EQ(d.focus(), 1060);
    // Equal start and end mean a caret without a selection. Selecting the whole of "100" would
    // give 0 and 3.
    EXPECT_EQ(SendMessage(d.control(1060), EM_GETSEL, 0, 0), MAKELONG(3, 3));

    HWND top =
        CreateWindowEx(0, "Edit", "free", WS_POPUP | WS_VISIBLE, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
    SetFocus(top);
    EXPECT_EQ(SendMessage(top, EM_GETSEL, 0, 0), MAKELONG(0, 0));
    // No Dialog object owns this window, so the test destroys it itself.
    DestroyWindow(top);
}

TEST_F(Dialogs, ModalDialogIsDrivenByItsResponderAndReturnsItsCode) {
    Dialog owner(spy::open("windowtests", 1007));
    spy::handler() = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            for (const char* n : {"Smith, Bob", "Jones, Al", "Brown, Cy"})
                SendDlgItemMessage(h, 1020, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
            // TRUE from WM_INITDIALOG lets the dialog manager set the first focus, which the
            // responder then finds on 1020.
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
            // The 100 keeps an index apart from IDOK and IDCANCEL, which are 1 and 2. The index is
            // read while the dialog and its list still exist.
            EndDialog(h, 100 + SendDlgItemMessage(h, 1020, CB_GETCURSEL, 0, 0));
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(h, IDCANCEL);
        return FALSE;
    };
    bool ownerDisabled = false;
    // Registered first, because DialogBoxParam returns only when the dialog has ended and the
    // responder runs meanwhile. Capturing locals by reference works for the same reason.
    desk.onModal(1002, [&](Dialog& chooser) {
        // The owner is disabled only while the dialog is open, so its state is kept for the check
        // after the call.
        ownerDisabled = !IsWindowEnabled(owner.hwnd());
        EXPECT_EQ(chooser.caption(), "Select User");
        EXPECT_EQ(chooser.focus(), 1020);
        chooser.choose(1020, "Jones, Al").click(IDOK);
    });
    INT_PTR r = DialogBoxParam(module, MAKEINTRESOURCE(1002), owner.hwnd(), spy::proc, 0);
    EXPECT_EQ(r, 101);  // "Jones, Al" sorts second
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));

    // Escape inside the modal dialog cancels it.
    desk.onModal(1002, [](Dialog& chooser) { chooser.escape(); });
    // The code comes from the handler's IDCANCEL branch, which Escape reaches like a press of
    // Cancel.
    EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(1002), owner.hwnd(), spy::proc, 0), IDCANCEL);
}

TEST_F(Dialogs, UnansweredModalDialogFailsTheTestAndIsCancelled) {
    // Starts as a value other than IDCANCEL, so the checks below prove that the call returned and
    // set it.
    INT_PTR r = 0;
    // The macro passes only if the call inside reports one failure containing this text. Its
    // nonfatal form can use locals such as r, which the fatal one cannot.
    EXPECT_NONFATAL_FAILURE(r = DialogBoxParam(module, MAKEINTRESOURCE(1002), nullptr, spy::proc, 0),
                            "opened without a responder");
    EXPECT_EQ(r, IDCANCEL);
    // A responder that returns without ending the dialog: the failure is reported and the dialog
    // cancelled, so the test does not hang.
    desk.onModal(1002, [](Dialog&) {});
    EXPECT_NONFATAL_FAILURE(r = DialogBoxParam(module, MAKEINTRESOURCE(1002), nullptr, spy::proc, 0),
                            "left open by its responder");
    EXPECT_EQ(r, IDCANCEL);
}

TEST_F(Dialogs, EndDialogHidesAModelessDialog) {
    Dialog d(spy::open("windowtests", 1007));
    spy::handler() = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(h, IDCANCEL);
        return TRUE;
    };
    d.click(IDCANCEL);
    // EndDialog on a modeless dialog leaves the window and its controls in place, so it can be
    // shown and used again.
    EXPECT_TRUE(IsWindow(d.hwnd()));
    EXPECT_FALSE(d.shown());
    ShowWindow(d.hwnd(), SW_SHOW);  // the page shows it again later
    d.click(1024);
    EXPECT_EQ(spy::log().back(), spy::command(1024, BN_CLICKED));
}

TEST_F(Dialogs, MessageBoxIsRecordedAndAnsweredAsScripted) {
    Dialog d(spy::open("windowtests", 1000));
    // Scripted for the question that follows. The two boxes with only an OK button need no answer
    // prepared.
    desk.answer(IDNO);
    EXPECT_EQ(MessageBox(d.hwnd(), "You are Requesting to Change the current Database.\n\n",
                         "WARNING : Changing Database.", MB_YESNO),
              IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Change Database failed.", "Change Database failed", MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "No caption", nullptr, MB_OK | MB_ICONSTOP), IDOK);
    // Asserted because the boxes are indexed below, in the order they were opened.
    ASSERT_EQ(desk.boxes().size(), 3u);
    const Box& first = desk.boxes()[0];
    EXPECT_EQ(first.owner, d.hwnd());
    EXPECT_EQ(first.caption, "WARNING : Changing Database.");
    EXPECT_EQ(first.text, "You are Requesting to Change the current Database.\n\n");
    EXPECT_EQ(first.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(first.answer, IDNO);
    EXPECT_EQ(desk.boxes()[1].owner, nullptr);
    // A null caption is shown as "Error", the title Windows gives such a box.
    EXPECT_EQ(desk.boxes()[2].caption, "Error");
}

TEST_F(Dialogs, UnscriptedQuestionFailsTheTest) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = MessageBox(nullptr, "Are you sure ?", "Are you sure ?", MB_YESNO | MB_DEFBUTTON2),
                            "without a scripted answer");
    // After the failure the box still returns its default button, here the second one, No.
    EXPECT_EQ(answer, IDNO);
    // IDOK is not on a Yes/No box, so the scripted answer itself is reported as a failure.
    desk.answer(IDOK);
    EXPECT_NONFATAL_FAILURE(MessageBox(nullptr, "Delete?", "Delete", MB_YESNO), "is no button");
}

TEST_F(Dialogs, ExceptionInADialogProcedureShowsOneBoxAndTheDialogGoesOn) {
    Dialog d(spy::open("windowtests", 1007));
    spy::handler() = [](HWND, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg != WM_COMMAND) return FALSE;
        if (LOWORD(wp) == 1024) throw CFileException(CFileException::sharingViolation, "Log.log is in use.");
        if (LOWORD(wp) == 1029) throw std::runtime_error("disk full");
        return TRUE;
    };
    d.click(1024);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, "Log.log is in use.");
    EXPECT_EQ(desk.boxes()[0].caption, "Error");
    EXPECT_EQ(desk.boxes()[0].owner, d.hwnd());
    // Sent directly to see the reply: a command whose handler threw answers 0. The bare id works
    // as wParam because the high word, the notice code, is then 0, which is BN_CLICKED.
    EXPECT_EQ(SendMessage(d.hwnd(), WM_COMMAND, 1029, 0), 0);
    EXPECT_EQ(desk.boxes().back().text, "disk full");
    d.click(1028);
    EXPECT_EQ(spy::log().back(), spy::command(1028, BN_CLICKED));
    // One box for each exception and none for the click after them.
    EXPECT_EQ(desk.boxes().size(), 2u);
}

TEST_F(Dialogs, CommonDialogsGoThroughTheBackend) {
    std::string title;
    // The responder stands in for the user: it sees the request, fills in the path, and returns
    // true for OK.
    desk.onCommonDialog("file", [&](plat::ui::CommonDialogRequest& r) {
        // The cast fits because the responder is registered for requests of the kind "file".
        auto& file = static_cast<plat::dialogs::FileRequest&>(r);
        title = file.title;
        file.path = "C:\\kestrane40\\Corlith40.db";
        return true;
    });
    char path[MAX_PATH] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = "Select Database Location and Name";
    ofn.Flags = OFN_NOCHANGEDIR;
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(title, "Select Database Location and Name");
    EXPECT_STREQ(path, "C:\\kestrane40\\Corlith40.db");
    // Without a responder the headless backend cancels.
    plat::ui::headless().clearResponders();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // A return of FALSE may mean cancelled or failed. Zero here says it was cancelled.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Dialogs, CursorsAreRecorded) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    {
        // The object shows the wait cursor when made and puts the former one back when the block
        // ends.
        CWaitCursor wait;
        EXPECT_EQ(desk.cursor(), 32514);
    }
    // Two calls to SetCursor, then the wait object coming and going: wait 32514, arrow 32512, and
    // the same pair again.
    EXPECT_EQ(desk.cursors(), (std::vector<int>{32514, 32512, 32514, 32512}));
    // A system cursor is shared, so loading it twice gives the same handle and handles can be
    // compared.
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), LoadCursor(nullptr, IDC_WAIT));
}

}  // namespace
