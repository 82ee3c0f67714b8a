// Menus and the frame window: building a menu bar, enable and check states,
// choosing commands as a person would, popups tracked at a point, and the
// lifetime of menus and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/diaglog.h"
#include "platform/mfcframe.h"
#include "testsupport/desktop.h"

using testsupport::TestDesktop;

namespace {

// Each number is used once across the popups, so a search by command from the bar can only hit one
// item.
constexpr UINT kOpen = 100, kSave = 101, kExit = 102, kCopy = 200, kFont = 201, kBook = 300;

// A frame that records its commands and grays Save whenever File opens.
class RecordingFrame : public CFrameWnd {
public:
    // Both pointers are borrowed from the fixture and must outlive the frame. The count lives
    // outside the object so that a test can still read it after the frame has deleted itself.
    std::vector<std::string>* log;
    int* deleted;
    RecordingFrame(std::vector<std::string>* l, int* d) : log(l), deleted(d) {}
    ~RecordingFrame() override { ++*deleted; }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        log->push_back("command " + std::to_string(LOWORD(wParam)));
        return TRUE;
    }
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL) override {
        log->push_back("popup " + std::to_string(index));
        // Runs for whichever popup is opening. In one without a Save item, such as the tracked
        // popup below, the call finds nothing and changes nothing.
        popup->EnableMenuItem(kSave, MF_GRAYED);
    }
};

// Builds File (Open, Save, separator, Exit at positions 0 to 3) and Edit (Copy, then Font, which
// starts grayed). Tests rely on these positions. Once appended, the popups belong to the bar and
// go when it is destroyed; the handles passed out are only for looking at them.
HMENU buildBar(HMENU* fileOut = nullptr, HMENU* editOut = nullptr) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    AppendMenu(file, MF_STRING, kSave, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, kCopy, "&Copy");
    AppendMenu(edit, MF_STRING | MF_GRAYED, kFont, "&Font...");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    if (fileOut) *fileOut = file;
    if (editOut) *editOut = edit;
    return bar;
}

// Gives each test an active main frame with the standard bar. The desktop is the first member, so
// it is destroyed last, after the log and the counter the frame writes to.
struct FrameTest : ::testing::Test {
    TestDesktop desk;
    std::vector<std::string> log;
    int deleted = 0;
    RecordingFrame* frame = nullptr;
    HMENU file = nullptr, edit = nullptr;

    void SetUp() override {
        // Never deleted by hand: the frame deletes itself when its window is destroyed.
        frame = new RecordingFrame(&log, &deleted);
        ASSERT_TRUE(frame->Create(nullptr, "Vantorel", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}, nullptr,
                                  buildBar(&file, &edit)));
        frame->ActivateFrame();
    }
    void TearDown() override {
        // If a test has already closed the frame, the pointer is dangling, and the counter is the
        // only way to know. Pumping afterwards clears what is still queued while the log exists.
        if (deleted == 0) frame->DestroyWindow();
        desk.pump();
    }
};

// The flags decide whether item is a position or a command number.
std::string menuText(HMENU menu, UINT item, UINT flags) {
    char buf[64];
    GetMenuString(menu, item, buf, sizeof buf, flags);
    return buf;
}

}  // namespace

TEST(Menus, ItemsByPositionAndByCommandThroughPopups) {
    TestDesktop desk;
    HMENU file = nullptr, edit = nullptr;
    HMENU bar = buildBar(&file, &edit);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a popup has no command
    EXPECT_EQ(GetMenuItemID(file, 1), kSave);
    // A position past the end gives the same answer as a popup, so the value alone does not tell
    // the two apart.
    EXPECT_EQ(GetMenuItemID(file, 9), static_cast<UINT>(-1));
    EXPECT_EQ(menuText(bar, 1, MF_BYPOSITION), "&Edit");
    EXPECT_EQ(menuText(bar, kExit, MF_BYCOMMAND), "E&xit");  // found inside the File popup
    // For a popup the high byte holds its number of items and the low byte its flags: File has
    // four, so 4 << 8 joined with MF_POPUP.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (4u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

    // Enable and check answer the previous state, or -1 for no such item.
    EXPECT_EQ(EnableMenuItem(bar, kFont, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, kFont, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(CheckMenuItem(bar, kCopy, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(edit, kCopy, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), static_cast<UINT>(-1));
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), static_cast<DWORD>(-1));

    InsertMenu(file, kSave, MF_STRING, 103, "Save &As...");  // before Save, by command
    EXPECT_EQ(GetMenuItemID(file, 1), 103u);
    // A popup belongs to one menu only.
    EXPECT_FALSE(AppendMenu(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "again"));
    DestroyMenu(bar);
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_EQ(GetMenuItemCount(file), -1);  // a stale handle finds nothing
}

TEST(Menus, RemoveKeepsThePopupDeleteAndModifyDestroyIt) {
    TestDesktop desk;
    HMENU file = nullptr, edit = nullptr;
    HMENU bar = buildBar(&file, &edit);
    // Removing only detaches: Edit stays alive without an owner until it is appended again, and
    // would otherwise have to be destroyed by the caller.
    EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(edit));
    EXPECT_TRUE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit"));  // free again
    EXPECT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(edit));
    // Turning the item into a plain string replaces its popup, which is destroyed because nothing
    // else holds it.
    EXPECT_TRUE(ModifyMenu(bar, 0, MF_BYPOSITION | MF_STRING, kBook, "&Books"));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemID(bar, 0), kBook);
    DestroyMenu(bar);
}

TEST_F(FrameTest, ChoosingAnEnabledItemPostsItsCommand) {
    EXPECT_TRUE(plat::menus::choose(*frame, kOpen));
    EXPECT_TRUE(log.empty());  // posted, not sent
    desk.pump();
    EXPECT_EQ(log, std::vector<std::string>{"command 100"});
}

TEST_F(FrameTest, GrayedItemsAndItemsUnderAGrayedPopupCannotBeChosen) {
    // Three different refusals: Font is grayed itself, Copy is enabled but sits under a grayed
    // popup, and 999 is in no menu.
    EXPECT_FALSE(plat::menus::choose(*frame, kFont));
    EnableMenuItem(GetMenu(*frame), 1, MF_BYPOSITION | MF_GRAYED);  // the whole Edit popup
    EXPECT_FALSE(plat::menus::choose(*frame, kCopy));
    EXPECT_FALSE(plat::menus::choose(*frame, 999));
    // Choices are posted, so the log would be empty here anyway without a pump; only after it does
    // an empty log prove that nothing was queued.
    desk.pump();
    EXPECT_TRUE(log.empty());
}

TEST_F(FrameTest, ADisabledFrameTakesNoMenuChoice) {
    // Under a modal dialog or while a long run holds it.
    EnableWindow(*frame, FALSE);
    EXPECT_FALSE(plat::menus::choose(*frame, kOpen));
    desk.pump();
    EXPECT_TRUE(log.empty());
    EnableWindow(*frame, TRUE);
    // The same choice works once the frame is enabled, so the refusal above came from the disabled
    // state alone.
    EXPECT_TRUE(plat::menus::choose(*frame, kOpen));
}

TEST_F(FrameTest, OpeningAPopupLetsTheFrameSetItsItemsFirst) {
    plat::menus::openPopup(*frame, file);
    // The handler has run by the time openPopup returns, with no pump needed. The index is File's
    // position in the bar.
    EXPECT_EQ(log, std::vector<std::string>{"popup 0"});
    EXPECT_EQ(GetMenuState(file, kSave, MF_BYCOMMAND), MF_GRAYED);
    // Save was enabled when the bar was built; the gray set by the frame while opening is what
    // blocks it.
    EXPECT_FALSE(plat::menus::choose(*frame, kSave));
}

TEST_F(FrameTest, MenuChangesReachObserversAsAChangeOfTheFrame) {
    struct Watch : plat::ui::Observer {
        std::vector<std::pair<HWND, unsigned>> seen;
        void windowChanged(HWND h, unsigned what) override { seen.emplace_back(h, what); }
    } watch;
    // The observer is a local object, so it must be taken off again before the test returns.
    plat::ui::addObserver(&watch);
    CheckMenuItem(file, kOpen, MF_CHECKED);
    CheckMenuItem(file, kOpen, MF_CHECKED);  // no change, no notice
    AppendMenu(edit, MF_STRING, 202, "Select &All");
    plat::ui::removeObserver(&watch);
    // Three calls, two notices: the repeated check mark is silent. Both name the frame that holds
    // the bar, not the popup that changed.
    std::vector<std::pair<HWND, unsigned>> expected{{*frame, plat::ui::State}, {*frame, plat::ui::State}};
    EXPECT_EQ(watch.seen, expected);
}

TEST_F(FrameTest, TrackedPopupPostsTheChosenCommandOrReturnsIt) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 3060, "&Add");
    AppendMenu(popup, MF_STRING | MF_GRAYED, 3061, "&Delete");
    UINT answer = 3060;
    POINT at{};
    // Plays the person at the popup. It captures answer by reference, so changing the variable
    // later changes the next reply, and the cast throws if the request is of another kind.
    desk.onCommonDialog("menu", [&](plat::ui::CommonDialogRequest& r) {
        auto& req = dynamic_cast<plat::menus::PopupRequest&>(r);
        at = req.screen;
        req.chosen = answer;
        return true;
    });
    // Without TPM_RETURNCMD the result only says that it worked; the command itself arrives
    // through the queue, after the notice that the popup opened.
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 40, 50, 0, *frame, nullptr));
    EXPECT_EQ(at.x, 40);
    EXPECT_EQ(at.y, 50);
    desk.pump();
    EXPECT_EQ(log, (std::vector<std::string>{"popup 0", "command 3060"}));

    log.clear();
    // Here the command is the return value and nothing is posted. TPM_NONOTIFY also keeps the
    // frame from hearing that the popup opened, so the log stays empty.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, *frame, nullptr), 3060);
    desk.pump();
    EXPECT_TRUE(log.empty());

    answer = 3061;  // a grayed item cannot be the answer
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, *frame, nullptr), 0);
    // This popup was never attached to a bar, so no other menu destroys it.
    DestroyMenu(popup);
}

TEST_F(FrameTest, ClosingTheMainFrameDestroysItsMenusEndsTheLoopAndDeletesTheObject) {
    EXPECT_EQ(AfxGetMainWnd(), frame);
    // Fetched before closing, because afterwards there is no frame left to ask.
    HMENU bar = GetMenu(*frame);
    // Sent, not posted, so the window and the object are gone when the call returns. The frame
    // pointer must not be used after this line.
    SendMessage(*frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    MSG m{};
    // GetMessage answers zero only for WM_QUIT, which closing the main frame has put in the queue.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(FrameTest, SetMenuHandsTheOldBarBackAndRefusesChildren) {
    HMENU old = GetMenu(*frame);
    HMENU other = CreateMenu();
    EXPECT_TRUE(::SetMenu(*frame, other));
    EXPECT_EQ(GetMenu(*frame), other);
    EXPECT_TRUE(IsMenu(old));  // the caller owns it now
    // A popup belongs to a window only through its bar, so File lost its window when the old bar
    // was taken off.
    EXPECT_EQ(plat::menus::windowOf(file), nullptr);
    EXPECT_EQ(plat::menus::windowOf(other), static_cast<HWND>(*frame));
    HWND child = CreateWindow("Static", "x", WS_CHILD, 0, 0, 10, 10, *frame, nullptr, nullptr, nullptr);
    EXPECT_FALSE(::SetMenu(child, old));
    // The refused call did not take the old bar, so it still has to be destroyed here. The new bar
    // stays with the frame.
    DestroyMenu(old);
}
