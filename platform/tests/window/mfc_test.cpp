// The MFC-shaped classes: CDialog from templates, message maps, reflection,
// the control wrappers and object lifetime.
#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

#include "platform/exception.h"
#include "platform/mfc.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;

using testsupport::Dialog;
using testsupport::Items;
using testsupport::TestDesktop;

namespace {

// Exercises the MFC-style classes over real windows: dialogs made from templates, message maps,
// notifications reflected to a control, and the tie between an object and its window. Test classes
// record the handlers that ran or the values they saw. The tests act as the user through a Dialog
// driver and then compare the records. Modal dialogs need their responder set on the desktop
// before DoModal, which returns only when the dialog has ended.
HMODULE module() { return GetModuleHandle("windowtests"); }

// Finds, loads and locks the dialog resource. The resulting pointer is what CreateIndirect and
// InitModalIndirect take in place of an id.
LPCDLGTEMPLATE loadTemplate(int id) {
    HRSRC res = FindResource(module(), MAKEINTRESOURCE(id), RT_DIALOG);
    return static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module(), res)));
}

// The cities dialog written as an MFC dialog with a message map.
class CitiesDialog : public CDialog {
public:
    std::vector<std::string> calls;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The cast holds because GetDlgItem gives a combo box an object of its wrapper type, not a
        // bare CWnd.
        auto* states = static_cast<CComboBox*>(GetDlgItem(1010));
        // AddString returns the index the text was given, which is passed straight on to attach
        // the number 7 to that entry.
        for (const char* s : {"Utah", "Arizona"}) states->SetItemData(states->AddString(s), 7);
        calls.push_back("init");
        return FALSE;
    }
    void OnAdd() { calls.push_back("add"); }
    void OnNameChange() { calls.push_back("name"); }
    // Looks up the text by the index of the current selection, so it relies on something being
    // selected, as it is after the user's choice.
    void OnStateChange() {
        CString state;
        static_cast<CComboBox*>(GetDlgItem(1010))
            ->GetLBText(static_cast<CComboBox*>(GetDlgItem(1010))->GetCurSel(), state);
        calls.push_back("state " + state.str());
    }
    void OnCancel() override {
        calls.push_back("cancel");
        CDialog::OnCancel();
    }
    // Also runs while the window is being created, before OnInitDialog, so it must not count on
    // anything set up there.
    void OnSize(UINT, int cx, int) override { calls.push_back("size " + std::to_string(cx)); }
    void OnDelete() { throw CException("Cannot delete: the city is in use."); }
    DECLARE_MESSAGE_MAP()
};

// Ties a control id and notification to a member function; what is not listed falls through to
// CDialog. ON_WM_SIZE names no function because it is bound to OnSize, and the virtual
// OnInitDialog and OnCancel need no entry.
BEGIN_MESSAGE_MAP(CitiesDialog, CDialog)
ON_BN_CLICKED(1024, &CitiesDialog::OnAdd)
ON_BN_CLICKED(1028, &CitiesDialog::OnDelete)
ON_EN_CHANGE(1060, &CitiesDialog::OnNameChange)
ON_CBN_SELCHANGE(1010, &CitiesDialog::OnStateChange)
ON_WM_SIZE()
END_MESSAGE_MAP()

TEST(Mfc, ModelessDialogFromALoadedTemplateRoutesThroughItsMap) {
    TestDesktop desk;
    CitiesDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(loadTemplate(1007)));
    Dialog d(dlg.m_hWnd);
    EXPECT_EQ(dlg.calls.front(), "size 450");  // the creation's size message comes first
    EXPECT_EQ(dlg.calls.back(), "init");
    dlg.calls.clear();
    d.choose(1010, "Utah").type(1060, "Moab").click(1024);
    // Typing sends one change for each letter, so "Moab" gives four "name" entries.
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"state Utah", "name", "name", "name", "name", "add"}));
    // Escape reaches OnCancel; for a modeless dialog that hides it.
    dlg.calls.clear();
    d.escape();
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(d.shown());
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
}

TEST(Mfc, ExceptionInAHandlerIsShownAndTheDialogGoesOn) {
    TestDesktop desk;
    CitiesDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(loadTemplate(1007)));
    Dialog d(dlg.m_hWnd);
    d.click(1028);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, "Cannot delete: the city is in use.");
    // A second click shows that the dialog still handles commands after the exception was caught
    // and shown in a box.
    d.click(1024);
    EXPECT_EQ(dlg.calls.back(), "add");
}

TEST(Mfc, DoModalRunsTheResponderAndReturnsTheResult) {
    TestDesktop desk;
    struct Chooser : CDialog {
        CString chosen;
        Chooser() : CDialog(1002, nullptr, module()) {}
        BOOL OnInitDialog() override {
            auto* users = static_cast<CComboBox*>(GetDlgItem(1020));
            for (const char* n : {"Smith, Bob", "Jones, Al"}) users->AddString(n);
            return TRUE;
        }
        void OnOK() override {
            // The text is read before the base call, which ends the dialog, because the combo box
            // is gone once DoModal returns.
            GetDlgItem(1020)->GetWindowText(chosen);
            CDialog::OnOK();
        }
    } chooser;
    // Set before DoModal, which blocks. Enter presses the default button, which leads to OnOK and
    // so to IDOK.
    desk.onModal(1002, [](Dialog& d) { d.choose(1020, "Smith, Bob").enter(); });
    EXPECT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(chooser.chosen, "Smith, Bob");
    EXPECT_EQ(chooser.m_hWnd, nullptr);  // the window is gone, the object stays

    // Prepared from a loaded template, run as often as needed.
    CDialog plain;
    ASSERT_TRUE(plain.InitModalIndirect(loadTemplate(1002)));
    // Set once, yet it answers both of the runs that follow.
    desk.onModal(1002, [](Dialog& d) { d.click(IDCANCEL); });
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
}

TEST(Mfc, DialogFromTheResourceModuleInEffect) {
    TestDesktop desk;
    // Create is given only an id, so the template is looked up in the module set here. The setting
    // is global and is cleared at the end, or later tests would look in the wrong module.
    AfxSetResourceHandle(GetModuleHandle("beta"));
    CDialog beta;
    ASSERT_TRUE(beta.Create(1000));
    EXPECT_EQ(Dialog(beta.m_hWnd).caption(), "Beta");
    AfxSetResourceHandle(nullptr);
}

// A control that handles its own notifications, as the lists and the book do.
class NameEdit : public CEdit {
public:
    int changes = 0;
    bool passOn = false;
    // The result decides who else hears of the change: TRUE keeps it in the control, FALSE lets it
    // go on to the parent.
    BOOL OnChange() {
        ++changes;
        return passOn ? FALSE : TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NameEdit, CEdit)
ON_CONTROL_REFLECT_EX(EN_CHANGE, &NameEdit::OnChange)
END_MESSAGE_MAP()

TEST(Mfc, ReflectedNotificationsReachTheControlFirst) {
    TestDesktop desk;
    spy::reset();
    HWND h = CreateDialogParam(module(), MAKEINTRESOURCE(1007), nullptr, spy::proc, 0);
    NameEdit name;
    // Attaches the object to an edit control that the dialog has already made. The dialog itself
    // is run by the spy's procedure, so whatever the control passes on shows up in the log.
    ASSERT_TRUE(name.SubclassDlgItem(1060, CWnd::FromHandle(h)));
    Dialog d(h);
    d.type(1060, "ab");
    EXPECT_EQ(name.changes, 2);
    // 768 is the value of EN_CHANGE.
    EXPECT_TRUE(spy::only("command 1060/768").empty());  // EN_CHANGE stayed with the control
    name.passOn = true;
    d.type(1060, "c");
    EXPECT_EQ(spy::only("command 1060/768").size(), 1u);
    // Passed on to a window that is not its parent, a notification is not reflected again.
    HWND other = CreateDialogParam(module(), MAKEINTRESOURCE(1000), nullptr, spy::proc, 0);
    // Sent by hand to a dialog that does not own the control. The count stays at 3 because nothing
    // is reflected, while the spy logs a second command.
    SendMessage(other, WM_COMMAND, MAKEWPARAM(1060, EN_CHANGE), reinterpret_cast<LPARAM>(name.m_hWnd));
    EXPECT_EQ(name.changes, 3);
    EXPECT_EQ(spy::only("command 1060/768").size(), 2u);
}

TEST(Mfc, WrappersOverTheControls) {
    TestDesktop desk;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "#32770", "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, CRect(5, 5, 105, 105), &frame, 1061));
    list.AddString("Moab");
    // The list sorts, so "Bluff" goes in at index 0 ahead of "Moab", and the number 33 follows it
    // there through the returned index.
    list.SetItemData(list.AddString("Bluff"), 33);
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(text, "Moab");
    EXPECT_EQ(list.GetItemData(0), 33u);
    // The search starts at the top with -1 and ignores case.
    EXPECT_EQ(list.FindStringExact(-1, "MOAB"), 1);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(5, 110, 105, 200), &frame, 1020));
    // The limit holds for what the user types: of "Brownstone" only the first four letters get in.
    combo.LimitText(4);
    combo.SetWindowText("Jones");
    Dialog d(frame.m_hWnd);
    d.type(1020, "Brownstone");
    EXPECT_EQ(d.text(1020), "Brow");
    CEdit* edit = nullptr;
    CEdit realEdit;
    ASSERT_TRUE(realEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(110, 5, 200, 25), &frame, 1053));
    edit = static_cast<CEdit*>(frame.GetDlgItem(1053));
    // A control made through an object gives back that same object, not a temporary one.
    EXPECT_EQ(edit, &realEdit);
    edit->SetWindowText("Salt Lake");
    // From 0 to -1 selects the whole text, so the replacement leaves nothing of the old.
    edit->SetSel(0, -1);
    edit->ReplaceSel("Ogden");
    EXPECT_EQ(d.text(1053), "Ogden");
    CButton check;
    ASSERT_TRUE(
        check.Create("All Output", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(110, 30, 200, 45), &frame, 2030));
    d.click(2030);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
}

TEST(Mfc, ObjectsAndWindowsEndTogether) {
    TestDesktop desk;
    HWND window = nullptr;
    {
        CDialog dlg;
        ASSERT_TRUE(dlg.CreateIndirect(loadTemplate(1007)));
        // The handle is copied out because the object that holds it ends with the block.
        window = dlg.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(window));  // deleting the object destroyed the window

    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(loadTemplate(1007)));
    CWnd* temp = CWnd::FromHandle(GetDlgItem(dlg.m_hWnd, 1024));
    EXPECT_EQ(CWnd::FromHandle(GetDlgItem(dlg.m_hWnd, 1024)), temp);
    // The permanent lookup finds only objects attached to a window by the program, so a temporary
    // one does not count.
    EXPECT_EQ(CWnd::FromHandlePermanent(GetDlgItem(dlg.m_hWnd, 1024)), nullptr);
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window went: the object lets go of it
    // After letting go of its window the same object can make a new one.
    EXPECT_TRUE(dlg.CreateIndirect(loadTemplate(1007)));
}

// A control's temporary object is its wrapper, so casting GetDlgItem to the
// wrapper gives an object of that type; other windows get a plain CWnd.
TEST(Mfc, TemporaryObjectsAreTheControlsWrappers) {
    TestDesktop desk;
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(loadTemplate(1007)));
    struct Case {
        int id;
        // Each case brings its own check, since the type in a dynamic_cast has to be fixed at
        // compile time.
        bool (*is)(CWnd*);
    } cases[] = {
        {1010, [](CWnd* w) { return dynamic_cast<CComboBox*>(w) != nullptr; }},
        {1060, [](CWnd* w) { return dynamic_cast<CEdit*>(w) != nullptr; }},
        {1061, [](CWnd* w) { return dynamic_cast<CListBox*>(w) != nullptr; }},
        {1024, [](CWnd* w) { return dynamic_cast<CButton*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        CWnd* w = dlg.GetDlgItem(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_TRUE(c.is(w)) << c.id;
        EXPECT_EQ(w->m_hWnd, ::GetDlgItem(dlg.m_hWnd, c.id));
    }
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, "#32770", "Plain", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    // Detach leaves the window alive without an object, so FromHandle has to make a temporary one.
    // The window no longer ends with the object and is destroyed by hand.
    HWND h = plain.Detach();
    CWnd* temp = CWnd::FromHandle(h);
    // typeid compares the exact type, where a dynamic_cast to CWnd would accept the wrappers too.
    EXPECT_EQ(typeid(*temp), typeid(CWnd));
    ::DestroyWindow(h);
}

}  // namespace
