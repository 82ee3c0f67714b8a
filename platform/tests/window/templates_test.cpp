// Dialog templates: the text, the module registry and what a dialog made from
// a template looks like.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/mfc.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
#include "testsupport/desktop.h"

using testsupport::Dialog;
using testsupport::TestDesktop;

namespace {

// Follows dialog templates from text to finished windows. The first tests parse resource text
// directly and look at the resulting structures and error messages. The others create dialogs from
// registered modules with the spy as dialog procedure, then measure the windows and read back
// their styles, fonts and texts. Sizes in a template are dialog units, so the expected pixel
// values come from scaling them by the dialog's font.
HMODULE module() { return GetModuleHandle("windowtests"); }

HWND open(int id, HWND parent = nullptr) {
    return CreateDialogParam(module(), MAKEINTRESOURCE(id), parent, spy::proc, 0);
}

// The buffer starts zeroed, so a call that writes nothing yields an empty string.
std::string className(HWND h) {
    char buf[64] = {};
    GetClassName(h, buf, sizeof buf);
    return buf;
}

TEST(Templates, StylesNamesNumbersAndNot) {
    // The text is a raw string, so the doubled quotes and the \n in the caption reach the parser
    // as written, and it is the parser that turns them into a quote and a line break.
    auto parsed = plat::res::parse(R"(
#define IDC_NAME 1053
7 DIALOGEX 0, 0, 100, 40
STYLE WS_POPUP | 0x00400000
CAPTION "Say ""hi""\n"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "OK", 1, "Button", BS_DEFPUSHBUTTON | NOT WS_VISIBLE | WS_DISABLED, 1, 2, 30, 14
    CONTROL "", IDC_NAME, EDIT, ES_NUMBER, 1, 20, 30, 12, WS_EX_CLIENTEDGE
    CONTROL "label", -1, "Static", SS_LEFT, 40, 2, 50, 8
END
)");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    ASSERT_EQ(parsed.dialogs.size(), 1u);
    const DLGTEMPLATE& d = parsed.dialogs[0];
    EXPECT_EQ(d.id, 7);
    EXPECT_EQ(d.caption, "Say \"hi\"\n");
    // The number in the STYLE line is WS_DLGFRAME. CAPTION adds WS_CAPTION, and FONT adds
    // DS_SETFONT, although neither flag is written out.
    EXPECT_EQ(d.style, WS_POPUP | WS_DLGFRAME | WS_CAPTION | DS_SETFONT);
    ASSERT_EQ(d.items.size(), 3u);
    // Controls start out as visible children, so NOT WS_VISIBLE takes away a default flag. The
    // next control, without a NOT, keeps it.
    EXPECT_EQ(d.items[0].style, WS_CHILD | BS_DEFPUSHBUTTON | WS_DISABLED);
    EXPECT_EQ(d.items[1].id, 1053);
    EXPECT_EQ(d.items[1].className, "Edit");
    EXPECT_EQ(d.items[1].style, WS_CHILD | WS_VISIBLE | ES_NUMBER);
    EXPECT_EQ(d.items[1].exStyle, WS_EX_CLIENTEDGE);
    EXPECT_EQ(d.items[2].id, -1);
}

TEST(Templates, ErrorsNameTheLine) {
    auto parsed = plat::res::parse(
        "1 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP | WS_SPARKLY\nBEGIN\nEND\n"
        "2 DIALOGEX 0, 0, 10, 10\nBEGIN\n  CONTROL \"x\", 5, Buttonish, BS_PUSHBUTTON, 1, 2, 3, 4\nEND\n"
        "3 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n",
        "broken.rc");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0], "broken.rc:2: unknown name \"WS_SPARKLY\"");
    // rfind from position 0 tests for a prefix, so the wording after the line number is left open.
    // The unknown class stands on the seventh line of the joined text.
    EXPECT_EQ(parsed.errors[1].rfind("broken.rc:7:", 0), 0u) << parsed.errors[1];
    // What follows an error still loads.
    ASSERT_EQ(parsed.dialogs.size(), 1u);
    // The two dialogs with errors are left out, and the one after them is kept.
    EXPECT_EQ(parsed.dialogs[0].id, 3);
}

TEST(Templates, IdsArePerModule) {
    TestDesktop desk;
    HWND a = CreateDialogParam(GetModuleHandle("alpha.dll"), MAKEINTRESOURCE(1000), nullptr, spy::proc, 0);
    HWND b = CreateDialogParam(GetModuleHandle("Beta"), MAKEINTRESOURCE(1000), nullptr, spy::proc, 0);
    HWND settings = CreateDialogParam(module(), MAKEINTRESOURCE(1000), nullptr, spy::proc, 0);
    // The same id, 1000, gives three different dialogs, because each lookup stays within the
    // module it was given.
    EXPECT_EQ(Dialog(a).caption(), "Alpha");
    EXPECT_EQ(Dialog(b).caption(), "Beta");
    EXPECT_EQ(Dialog(settings).caption(), "Database Settings");
    // A missing template is reported differently by the two calls: a null handle from the modeless
    // one and -1 from the modal one.
    EXPECT_EQ(CreateDialogParam(module(), MAKEINTRESOURCE(4242), nullptr, spy::proc, 0), nullptr);
    EXPECT_EQ(DialogBoxParam(module(), MAKEINTRESOURCE(4242), nullptr, spy::proc, 0), -1);
}

TEST(Templates, DialogUnitsBecomePixels) {
    TestDesktop desk;
    HWND h = open(1005);
    ASSERT_NE(h, nullptr);
    // 209 x 111 units of "MS Sans Serif" 8 at 6 x 13 pixels per 4 x 8 units.
    RECT client{};
    GetClientRect(h, &client);
    // 209 * 6 / 4 is 313.5 and becomes 314; 111 * 13 / 8 is 180.375 and becomes 180. Sizes are
    // rounded to the nearest pixel, not cut off.
    EXPECT_EQ(client.right, 314);
    EXPECT_EQ(client.bottom, 180);
    RECT ok{};
    GetWindowRect(GetDlgItem(h, IDOK), &ok);
    POINT topLeft{ok.left, ok.top};
    // GetWindowRect answers in screen coordinates, so the corner is converted before it is
    // compared with the template's units.
    ScreenToClient(h, &topLeft);
    EXPECT_EQ(topLeft.x, 122);  // 81 units
    EXPECT_EQ(topLeft.y, 119);  // 73 units
    EXPECT_EQ(ok.right - ok.left, 75);
    EXPECT_EQ(ok.bottom - ok.top, 23);
    // Not a child, not a pop-up: an overlapped window, which Windows also gives WS_CLIPSIBLINGS.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)), 0x00C42644u | WS_CLIPSIBLINGS);
}

TEST(Templates, APageMadeToSitInsideAnotherHasNoCaptionNorFrame) {
    TestDesktop desk;
    HWND frame = open(1007);
    HWND page = open(1009, frame);
    ASSERT_NE(page, nullptr);
    auto style = static_cast<DWORD>(GetWindowLong(page, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), 0u);
    EXPECT_TRUE(GetWindowLong(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    RECT window{}, client{};
    GetWindowRect(page, &window);
    GetClientRect(page, &client);
    // Equal outer and client sizes show that no frame is left around the page.
    EXPECT_EQ(window.right - window.left, client.right);
    EXPECT_EQ(window.bottom - window.top, client.bottom);
    EXPECT_EQ(client.right, 300);  // 200 units
    // A child without DS_CONTROL keeps the caption its template gives it.
    HWND settings = open(1010, frame);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(settings, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
}

TEST(Templates, ControlsOfEveryKindAndUnknownClasses) {
    TestDesktop desk;
    HWND h = open(1005);
    HWND fancy = GetDlgItem(h, 1040);
    ASSERT_NE(fancy, nullptr);  // a class nobody registered still makes a window
    EXPECT_EQ(className(fancy), "FancyControl99");
    EXPECT_EQ(className(h), "#32770");
    Dialog d(h);
    EXPECT_EQ(d.text(IDOK), "OK");
    EXPECT_EQ(d.text(IDCANCEL), "Done");
    // The id -1 comes back as 0xFFFF because only its low 16 bits are kept.
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(open(1007), -1)), 0xFFFF);  // static labels without an id
}

TEST(Templates, ControlsGetTheDialogFontOfTheDrawingLayer) {
    TestDesktop desk;
    HWND h = open(1007);
    auto font = reinterpret_cast<HFONT>(SendDlgItemMessage(h, 1060, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    // GetObject returns the number of bytes it filled in, so the full size means that the whole
    // structure is valid.
    ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign marks a character height, not a cell
    // height.
    EXPECT_EQ(lf.lfHeight, -11);                                                             // 8 points at 96 dpi
    EXPECT_EQ(static_cast<HFONT>(*CWnd::FromHandle(GetDlgItem(h, 1024))->GetFont()), font);  // one font for all
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0)), font);
}

TEST(Templates, ModelessDialogInitialisesInsideCreate) {
    TestDesktop desk;
    spy::reset();
    struct Page {
        HWND window = nullptr;
        // Starts as a value that is neither null nor a window, so finding null later proves that
        // the handler ran and read the field.
        HWND seenAtInit = reinterpret_cast<HWND>(1);
        LPARAM param = 0;
    } page;
    // Opened before the handler is set. The parent's own WM_INITDIALOG carries 0 as its parameter,
    // which the handler would follow as a Page pointer.
    HWND parent = open(1007);
    spy::handler() = [&](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            auto* p = reinterpret_cast<Page*>(lp);
            p->seenAtInit = p->window;  // not stored yet: creation has not returned
            p->param = lp;
            // Hiding the page during initialisation has to last: creation must not show it again
            // afterwards.
            ShowWindow(h, SW_HIDE);
        }
        return FALSE;
    };
    // The handle is stored only when the call returns, while WM_INITDIALOG runs inside it. Code
    // run from there must use the handle passed to it, not this field.
    page.window =
        CreateDialogParam(module(), MAKEINTRESOURCE(1006), parent, spy::proc, reinterpret_cast<LPARAM>(&page));
    ASSERT_NE(page.window, nullptr);
    EXPECT_EQ(page.seenAtInit, nullptr);
    EXPECT_EQ(page.param, reinterpret_cast<LPARAM>(&page));
    EXPECT_FALSE(IsWindowVisible(page.window));
    EXPECT_EQ(GetParent(page.window), parent);
    // The book moves the page to (2, 27) of its client area and shows it.
    SetWindowPos(page.window, HWND_TOP, 2, 27, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    RECT r{};
    GetWindowRect(page.window, &r);
    POINT p{r.left, r.top};
    ScreenToClient(parent, &p);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 27);
    EXPECT_EQ(r.right - r.left, 300);  // 200 units, no frame
    EXPECT_TRUE(IsWindowVisible(page.window));
}

}  // namespace
