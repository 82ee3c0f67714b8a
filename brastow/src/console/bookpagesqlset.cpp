/*
 * Shows and saves the console's settings through a dialog that lives inside a page of the book.
 * Values travel from the profile into the controls when the dialog is created, and back when IDOK
 * arrives, either from the dialog itself or sent by the page as it is left. Some clicks act
 * sooner: they switch the result page at once or write their setting directly. The dialog
 * procedure finds its page through a state object hung on the window, and the page reaches the
 * database engine and the result page through the book that owns it, either of which may be
 * absent. The page also owns the letterhead entry's font and the date dialog, and releases both
 * when it is destroyed.
 */
#include "brastow/bookpagesqlset.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "brastow/book.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "brastow/busymark.h"
#include "brastow/mfcdatesel.h"
#include "platform/commondialogs.h"
#include "platform/dbconnection.h"
#include "platform/gdi.h"
#include "platform/number.h"

namespace {
constexpr LONG kMegabyte = 1048576;
constexpr int kLetterHeadBuffer = 16384;
constexpr int kLetterHeadStored = 4094;  // the longest value the profile reads back

// The controls of template 1000.
enum : int {
    kSetDatabase = 1001,
    kConnectStr = 1003,
    kLetterHead = 1004,
    kChangeFont = 1006,
    // The three alignment buttons must stay consecutive and in this order: they are reached as
    // kLeft + i, and id - kLeft is the alignment itself, so kCenter gives 1.
    kLeft = 1007,
    kCenter = 1008,
    kRight = 1009,
    kUseLetterHead = 1010,
    kUseHeaders = 1011,
    kUseFooters = 1012,
    kPageNumbers = 1013,
    kFontLabel = 1014,
    kDecimalPlaces = 1015,
    kTitleTotalChar = 1016,
    kUseTitles = 1018,
    kUseTotals = 1019,
    kUseDate = 1020,
    kFieldWrapping = 1022,
    kScaleOrders = 1023,
    kLogMegabytes = 1030,
    kLogBytes = 1031,
    kSnapWeek = 1034,
    kFontRequest = 1035,
    kSnapMonth = 1036,
    kSnapYear = 1037,
    kUseFontRequest = 1038,
    // Arrives as a command whose lParam is non-zero when a date was confirmed and zero when it was
    // not.
    kDateChosen = 1083,
};

// A check box and its setting: read when the dialog opens (and written back
// when `kept`), written by Save Settings when `saved`, and what a click does
// at once: a "Result" page switch, or the setting written.
struct CheckBox {
    int id;
    const char* key;
    // Used when the profile has no value for the key.
    const char* fallback;
    bool saved;
    bool kept;
    // Null for a box with no switch on the "Result" page; command() tests it before calling.
    void (BookPageSQLRslt::*toResult)(BOOL);
    bool writtenOnClick;
};
// One row drives a box through opening, clicking and saving. ScaleOrders, for example, is not
// `saved` because its click already writes it, while UseTitles changes the result page on a click
// but reaches the profile when the settings are saved.
constexpr CheckBox kCheckBoxes[] = {
    {kUseLetterHead, "UseLetterHead", "0", true, false, &BookPageSQLRslt::bookpageSetLetterHead, false},
    {kUseHeaders, "UseHeaders", "0", true, false, &BookPageSQLRslt::bookpageSetHeaders, false},
    {kUseFooters, "UseFooters", "0", true, false, &BookPageSQLRslt::bookpageSetFooters, false},
    {kPageNumbers, "UsePageNumbers", "0", true, false, &BookPageSQLRslt::bookpageSetPageNumbering, false},
    {kFieldWrapping, "UseFieldWrapping", "1", true, false, nullptr, false},
    {kScaleOrders, "ScaleOrders", "0", false, true, nullptr, true},
    {kUseTitles, "UseTitles", "1", true, false, &BookPageSQLRslt::bookpageSetTitles, false},
    {kUseTotals, "UseTotals", "1", true, false, &BookPageSQLRslt::bookpageSetTotals, false},
    {kUseDate, "UseDate", "1", true, false, &BookPageSQLRslt::bookpageSetDate, false},
    {kUseFontRequest, "FontRequestUse", "0", true, true, nullptr, true},
    {kFontRequest, "FontRequest", "0", true, true, nullptr, true},
};

// The Snap-To boxes show and set the switches that the water calendars read;
// a date chosen for a calendar sets the weekday its periods begin on.
struct Snap {
    LONG calendar;
    int id;
    const char* key;
    // Takes the chosen date's weekday number; unticking the box leaves it as it was.
    const char* dayKey;
};
constexpr Snap kSnaps[] = {
    {BookPageSQLSet::kWeek, kSnapWeek, "CalUsingWeek", "WaterWeekDay"},
    {BookPageSQLSet::kMonth, kSnapMonth, "CalUsingMonth", "WaterMonthDay"},
    {BookPageSQLSet::kYear, kSnapYear, "CalUsingYear", "WaterYearDay"},
};

// Indexed by a button's distance from kLeft, so these texts are also what openDialog() compares
// with when it reads "AlignHeader" back.
constexpr const char* kAlignments[] = {"0", "1", "2"};

// What each open dialog keeps: its page, and whether the log-size field is
// being corrected (its own text changes come back as notifications).
struct DialogState {
    // May be null, so the handlers test it before use.
    BookPageSQLSet* page = nullptr;
    bool busy = false;
};

// Null until WM_INITDIALOG has stored the state and again once WM_NCDESTROY has cleared it.
// Windows sends a dialog some messages before WM_INITDIALOG, so callers must test the result.
DialogState* stateOf(HWND dialog) { return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, DWLP_USER)); }

CString setting(const char* key, const char* fallback) { return BrastowApp.getProfileString(key, fallback); }
void store(const char* key, const char* value) { BrastowApp.writeProfileString(key, value); }
CString numberText(LONG n) {
    CString text;
    text.Format("%ld", static_cast<long>(n));
    return text;
}
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The profile holds one line per setting: the letterhead's CR and LF are
// stored as the bytes 0xFF and 0xFE.
CString encodeLetterHead(const char* text) {
    // Each replacement is one byte for one byte, so the length does not change: "A", CR, LF, "B"
    // is stored as the four bytes A, FF, FE, B. That lets one limit, kLetterHeadStored, hold for
    // the entry and for the profile value.
    CString stored(text);
    stored.Replace('\r', '\xFF');
    stored.Replace('\n', '\xFE');
    return stored;
}

CString decodeLetterHead(const CString& stored) {
    CString text(stored);
    text.Replace('\xFF', '\r');
    text.Replace('\xFE', '\n');
    return text;
}

// The log size in whole megabytes, kept within 1 to 5.
LONG clampLogMegabytes(LONG megabytes) { return megabytes < 1 ? 1 : megabytes > 5 ? 5 : megabytes; }

void showConnectStr(HWND dialog, const bookMfcSQLBookSQL* engine) {
    // Never a password on screen: the stored form has none.
    SetDlgItemText(dialog, kConnectStr, engine ? plat::db::storedForm(engine->szConnectStr.str()).c_str() : "");
}

// ---- Opening ------------------------------------------------------------------------------------

void openDialog(HWND dialog, DialogState& state) {
    BookPageSQLSet* page = state.page;
    SetWindowText(dialog, "Database Settings");
    // The page learns the handle here because CreateDialogParam has not yet returned it to the
    // constructor.
    if (page) page->hDialog = dialog;
    showConnectStr(dialog, page ? page->engine() : nullptr);

    for (const CheckBox& box : kCheckBoxes) {
        const CString text = setting(box.key, box.fallback);
        // Any text that reads as a non-zero number ticks the box; text without a leading number
        // reads as 0 and clears it.
        check(dialog, box.id, std::atol(text) != 0);
        // Writes the fallback back too, so the key exists in the profile after the first opening.
        if (box.kept) store(box.key, text);
    }
    SetDlgItemText(dialog, kLetterHead, decodeLetterHead(setting("LetterHead", "LetterHead")));
    // No more than a profile value gives back, so a saved letterhead is never cut.
    SendDlgItemMessage(dialog, kLetterHead, EM_LIMITTEXT, kLetterHeadStored, 0);
    SetDlgItemText(dialog, kFontLabel, setting("LetterHeadFont", "Font"));

    LONG places = plat::decimalPlaces(setting("DecimalPlaces", "2").str());
    // A count of zero or less is replaced by 2 in the profile as well as in the field, so later
    // readers of the setting get the same number.
    if (places <= 0) {
        places = 2;
        store("DecimalPlaces", "2");
    }
    SetDlgItemInt(dialog, kDecimalPlaces, static_cast<UINT>(places), FALSE);
    SendDlgItemMessage(dialog, kTitleTotalChar, EM_LIMITTEXT, 1, 0);
    SetDlgItemText(dialog, kTitleTotalChar, setting("TitleTotalChar", "-"));

    // A stored "2" ticks kLeft + 2, which is kRight. A number outside 0 to 2 ticks none of the
    // three, and saving then leaves the stored value alone.
    const LONG align = std::atol(setting("AlignHeader", "1"));
    for (int i = 0; i < 3; ++i) check(dialog, kLeft + i, align == i);

    // The entry keeps the dialog's font until a letterhead font is stored.
    LOGFONT font{};
    // The page owns the font handle made from this structure, so without a page the entry is given
    // none.
    if (page && BrastowApp.getPrivateProfileStruct("LetterHeadFontLog", &font, sizeof font))
        page->bookpageSetFont(GetDlgItem(dialog, kLetterHead), &font);

    // "logfilesizeMB" holds bytes; the field shows whole megabytes.
    const LONG megabytes = clampLogMegabytes(std::atol(setting("logfilesizeMB", numberText(kMegabyte))) / kMegabyte);
    // A stored 3500000 divides down to 3, so the field shows 3 and the byte count 3145728. A
    // stored 0 is raised to 1, and 9999999, which divides to 9, is lowered to 5.
    SetDlgItemText(dialog, kLogMegabytes, numberText(megabytes));
    // The log takes the rounded limit as soon as the dialog opens, without waiting for a save.
    bookLogFile::bookSetLogSize(megabytes * kMegabyte);
    SetDlgItemText(dialog, kLogBytes, numberText(megabytes * kMegabyte));
    SendDlgItemMessage(dialog, kLogMegabytes, EM_LIMITTEXT, 5, 0);

    // The font request box can be used while "FontRequestUse" is on; command() keeps the two in
    // step after this.
    if (std::atol(setting("FontRequestUse", "0")) == 0) EnableWindow(GetDlgItem(dialog, kFontRequest), FALSE);
    // SWP_NOSIZE makes the two zeros count for nothing: the dialog keeps its template size.
    SetWindowPos(dialog, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Save Settings --------------------------------------------------------------------------------

void saveSettings(HWND dialog) {
    // "ConnectStr" is not written here: nothing in the dialog changes it
    // (Set Database stores a new one at once), and the connection in use
    // may be the installed fallback, which must not replace the setting.
    for (const CheckBox& box : kCheckBoxes)
        if (box.saved) store(box.key, checked(dialog, box.id) ? "1" : "0");

    // The buffer is well above the entry's typing limit of 4094, and c_str() below ends the text
    // at its terminator, so the unused zeros are not stored.
    std::string letterHead(kLetterHeadBuffer, '\0');
    GetDlgItemText(dialog, kLetterHead, letterHead.data(), kLetterHeadBuffer);
    store("LetterHead", encodeLetterHead(letterHead.c_str()));

    BOOL isNumber = FALSE;
    UINT places = GetDlgItemInt(dialog, kDecimalPlaces, &isNumber, FALSE);
    // An empty field, text that is no number, and 0 all become 2, while a number above the maximum
    // becomes the maximum. The field is rewritten too, so it shows what is stored.
    if (!isNumber || places == 0 || places > plat::kMaxDecimalPlaces) {
        places = isNumber && places > plat::kMaxDecimalPlaces ? plat::kMaxDecimalPlaces : 2;
        SetDlgItemInt(dialog, kDecimalPlaces, places, FALSE);
    }
    store("DecimalPlaces", numberText(static_cast<LONG>(places)));

    // Room for four bytes and the terminator, though the entry lets the user type one character.
    char rule[5] = {};
    GetDlgItemText(dialog, kTitleTotalChar, rule, sizeof rule);
    store("TitleTotalChar", rule);

    // With no alignment chosen the stored one stays.
    for (int i = 0; i < 3; ++i)
        if (checked(dialog, kLeft + i)) {
            store("AlignHeader", kAlignments[i]);
            break;
        }

    char megabytes[9] = {};
    GetDlgItemText(dialog, kLogMegabytes, megabytes, sizeof megabytes);
    // Clamped here as well, so the stored value does not depend on correctLogSize() having run:
    // empty text reads as 0 and gives 1 MB, and 7 gives 5 MB, stored as 5242880.
    const LONG limit = clampLogMegabytes(std::atol(megabytes)) * kMegabyte;
    bookLogFile::bookSetLogSize(limit);
    store("logfilesizeMB", numberText(limit));
}

// ---- The log-size field -----------------------------------------------------------------------------

void correctLogSize(HWND dialog, DialogState& state) {
    // Rewriting the field below sends EN_CHANGE straight back into this function. The nested call
    // must stop here, or the correction would start again inside itself.
    if (state.busy) return;
    brastow::BusyMark busy(state.busy);
    char text[24] = {};
    GetDlgItemText(dialog, kLogMegabytes, text, sizeof text);
    const LONG typed = std::atol(text);
    // An empty field turns into 1 at once, 0 also gives 1, and 12 gives 5.
    const LONG megabytes = text[0] ? clampLogMegabytes(typed) : 1;
    // The text is replaced when it is empty or its number was out of range; otherwise it is left
    // alone, so typing a valid size does not reset the caret.
    if (!text[0] || megabytes != typed) SetDlgItemText(dialog, kLogMegabytes, numberText(megabytes));
    SetDlgItemText(dialog, kLogBytes, numberText(megabytes * kMegabyte));
}

// ---- Set Database -------------------------------------------------------------------------------

void setDatabase(HWND dialog, BookPageSQLSet* page) {
    bookMfcSQLBookSQL* engine = page ? page->engine() : nullptr;
    if (!engine) return;
    static const char kWarning[] =
        "You are Requesting to Change the current Database.\n\n"
        "THIS IS NOT A SAFE METHOD TO CHANGE DATABASES !\n"
        "If there is an existing menu item : 'Change Database',\n"
        "it is recommended to Press 'No' here, then proceed\n"
        "to the men item : 'Change Database'\n\n"
        "If you Press 'Yes', to proceed, other components\n"
        "may become out-of-synch, hence you must\n"
        "shutdown and restart the application.\n\n"
        "Proceed ? ( Recommend 'No' )\n";
    if (MessageBox(dialog, kWarning, "WARNING : Changing Database.", MB_YESNO) != IDYES) return;
    // Copied before the engine is shut down, because the same member is read for the new
    // connection once MfcSQLInit() has succeeded.
    const CString kept = engine->szConnectStr;
    // The views are attached to the connection that goes; the next run
    // makes new ones on the new connection.
    if (BookPageSQLRslt* result = page->resultPage()) result->bookpageDestroy();
    engine->MfcSQLDeInit();
    if (engine->MfcSQLInit() == S_OK) {
        // Stored after the new connection has opened, so a failed change leaves the profile's
        // "ConnectStr" as it was.
        store("ConnectStr", plat::db::storedForm(engine->szConnectStr.str()).c_str());
    } else {
        MessageBox(dialog,
                   "Change Database failed.\n\nReCheck ODBC Settings.\n\nResetting Back to Original Database.\n",
                   "Change Database failed", MB_OK);
        // Goes back to the string copied above. If this fails too, the engine is left without an
        // open connection and the user is told so.
        if (engine->MfcSQLInit(kept) != S_OK)
            MessageBox(dialog, "ReInitializing Original Database failed.\n\nReCheck ODBC Settings.\n\n",
                       "Change Database failed", MB_OK);
    }
    // Read from the engine again, so the field follows it whichever way the change ended.
    showConnectStr(dialog, engine);
}

// ---- A date chosen for a water calendar ----------------------------------------------------------

void dateChosen(HWND dialog, BookPageSQLSet* page, bool confirmed) {
    if (!page) return;
    // A confirmation counts while the date dialog still exists; without one, the calendar's switch
    // is turned off below and its stored weekday stays.
    const bool haveDate = confirmed && page->pDateSel;
    const CTime date = haveDate ? mfcDateGet() : CTime();
    for (const Snap& snap : kSnaps) {
        if (snap.calendar != page->nCalendarChoice) continue;
        if (haveDate) {
            // CTime counts Sunday as 1, so a Wednesday is stored as "4".
            store(snap.dayKey, numberText(date.GetDayOfWeek()));
            // A water year also needs the month it begins in: a date in October stores "10".
            if (snap.calendar == BookPageSQLSet::kYear) store("WaterYearMonth", numberText(date.GetMonth()));
        }
        store(snap.key, haveDate ? "1" : "0");
        check(dialog, snap.id, haveDate);
    }
    // The date dialog goes whether or not a date was confirmed. Its window is destroyed before the
    // object, and the pointer is cleared so that bookpageDestroy() does not delete it twice.
    if (page->pDateSel) {
        if (page->pDateSel->GetSafeHwnd()) page->pDateSel->DestroyWindow();
        delete page->pDateSel;
        page->pDateSel = nullptr;
    }
    page->nCalendarChoice = BookPageSQLSet::kNoCalendar;
}

// ---- Commands -----------------------------------------------------------------------------------------

bool command(HWND dialog, DialogState& state, int id, int code, LPARAM control) {
    BookPageSQLSet* page = state.page;
    // Handled first because this field matters on EN_CHANGE, and the BN_CLICKED test further down
    // would turn that away.
    if (id == kLogMegabytes) {
        if (code != EN_CHANGE) return false;
        correctLogSize(dialog, state);
        return true;
    }
    // These ids are acted on whatever their notification code, so a command sent by code works
    // just as a button press does.
    switch (id) {
        case IDOK:
            saveSettings(dialog);
            return true;
        case IDCANCEL:  // Escape changes nothing
            return true;
        case kSetDatabase:
            setDatabase(dialog, page);
            return true;
        case kChangeFont:
            if (page && page->bookpageGetOwner())
                page->bookpageGetOwner()->bookSetFont(GetDlgItem(dialog, kLetterHead));
            return true;
        case kDateChosen:
            dateChosen(dialog, page, control != 0);
            return true;
        default:
            break;
    }
    // From here on the ids are buttons; notifications from the other edit fields end here.
    if (code != BN_CLICKED) return false;
    BookPageSQLRslt* result = page ? page->resultPage() : nullptr;
    if (id >= kLeft && id <= kRight) {
        // Changes the result page at once; the profile gets the alignment when the settings are
        // saved.
        if (result) result->bookpageSetLetterHeadAlign(static_cast<UINT>(id - kLeft));
        return true;
    }
    for (const Snap& snap : kSnaps)
        if (snap.id == id) {
            // Written at the click, which is why saveSettings() has no step for the Snap-To boxes.
            store(snap.key, checked(dialog, id) ? "1" : "0");
            return true;
        }
    for (const CheckBox& box : kCheckBoxes) {
        if (box.id != id) continue;
        const bool on = checked(dialog, id);
        // Calls the member the row names on the result page. With no result page the click still
        // ticks the box, and a `saved` row still reaches the profile later.
        if (box.toResult && result) (result->*box.toResult)(on);
        if (box.writtenOnClick) store(box.key, on ? "1" : "0");
        if (id == kUseFontRequest) EnableWindow(GetDlgItem(dialog, kFontRequest), on);
        return true;
    }
    return false;
}
}  // namespace

// TRUE is returned for a command that command() handled; everything else is left to the default
// dialog handling.
INT_PTR CALLBACK BookPageSQLSet::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // The window owns this state: it is made here and deleted at WM_NCDESTROY, the last
            // message a window gets.
            auto* state = new DialogState{reinterpret_cast<BookPageSQLSet*>(lParam)};
            // Must come before openDialog(), since filling the controls already sends
            // notifications that look the state up.
            SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
            openDialog(dialog, *state);
            // FALSE tells Windows not to move the focus to a control; the page takes it in
            // bookpageChange() when it comes into view.
            return FALSE;
        }
        case WM_COMMAND: {
            DialogState* state = stateOf(dialog);
            return state && command(dialog, *state, LOWORD(wParam), HIWORD(wParam), lParam) ? TRUE : FALSE;
        }
        case WM_NCDESTROY:
            if (DialogState* state = stateOf(dialog)) {
                // Covers a dialog destroyed by something other than the page, such as its parent
                // window: the page then holds no dead handle. The comparison keeps a different
                // dialog's handle in place.
                if (state->page && state->page->hDialog == dialog) state->page->hDialog = nullptr;
                // Cleared before the delete, so a later lookup finds null and not freed memory.
                SetWindowLongPtr(dialog, DWLP_USER, 0);
                delete state;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// ---- The page ------------------------------------------------------------------------------------------

BookPageSQLSet::BookPageSQLSet() = default;

// A constructor cannot return a failure, so it goes out through `result`, which may be null. The
// page object exists either way, and with no dialog its hDialog stays null, which the other
// methods test for. `owner` must not be null, as its window becomes the dialog's parent.
BookPageSQLSet::BookPageSQLSet(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = bookpageInit(caption, index);
    if (hr == S_OK) {
        // The template is not visible: the page shows it when in view.
        hDialog = CreateDialogParam(brastow::moduleHandle(), MAKEINTRESOURCE(kTemplate), owner->GetSafeHwnd(),
                                    DialogProc, reinterpret_cast<LPARAM>(this));
        if (!hDialog) hr = E_FAIL;
    }
    if (result) *result = hr;
}

BookPageSQLSet::~BookPageSQLSet() { bookpageDestroy(); }

// Null when the page has no book or its book is not a BookSQL; engine() and resultPage() pass that
// null on to their callers.
BookSQL* BookPageSQLSet::console() const { return dynamic_cast<BookSQL*>(m_pBook); }

bookMfcSQLBookSQL* BookPageSQLSet::engine() const {
    BookSQL* c = console();
    return c ? c->pMfcSQL : nullptr;
}

BookPageSQLRslt* BookPageSQLSet::resultPage() const {
    BookSQL* c = console();
    return c ? c->pPageRslt : nullptr;
}

// Can be called more than once, and the destructor calls it again: each pointer and handle is
// cleared after release, so a second call finds nothing to do.
LONG BookPageSQLSet::bookpageDestroy() {
    if (pDateSel) {
        if (pDateSel->GetSafeHwnd()) pDateSel->DestroyWindow();
        delete pDateSel;
        pDateSel = nullptr;
    }
    delete pFont;
    pFont = nullptr;
    // DestroyWindow runs WM_NCDESTROY before it returns, so the dialog's state is freed while this
    // page still exists.
    if (hDialog) DestroyWindow(hDialog);
    hDialog = nullptr;
    // The entry that used the font has gone with the dialog.
    if (hFontEntry) DeleteObject(hFontEntry);
    hFontEntry = nullptr;
    return S_OK;
}

// Leaving the page saves it: the dialog is sent the same command as its IDOK button, and
// SendMessage returns after saveSettings() has finished, before the dialog is hidden.
LONG BookPageSQLSet::bookpageChanging() {
    if (hDialog) {
        SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(hDialog, IDOK)));
        ShowWindow(hDialog, SW_HIDE);
    }
    return S_OK;
}

// The Snap-To boxes are read here on each showing, not in openDialog(), so they pick up changes
// made to the profile while the page was out of view.
LONG BookPageSQLSet::bookpageChange() {
    if (!hDialog) return S_OK;
    // The keys are written back so that they exist with their defaults.
    for (const Snap& snap : kSnaps) {
        const CString text = setting(snap.key, "0");
        store(snap.key, text);
        check(hDialog, snap.id, std::atol(text) > 0);
    }
    store("WaterYearDay", setting("WaterYearDay", "1"));
    SetWindowPos(hDialog, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hDialog, SW_SHOWNORMAL);
    SetFocus(hDialog);
    return S_OK;
}

// IsDialogMessage gives the dialog its keyboard handling, with Tab between controls, Enter as IDOK
// and Escape as IDCANCEL. TRUE means the message was used and must not be dispatched again.
BOOL BookPageSQLSet::bookpagePreTranslateMessage(MSG* msg) { return hDialog ? IsDialogMessage(hDialog, msg) : FALSE; }

// ---- The letterhead font --------------------------------------------------------------------------------

LONG BookPageSQLSet::bookpageSetFont(HWND window, LOGFONT* font) {
    // Applies a font already described, as when the stored one is read back. It replaces
    // hFontEntry alone: pFont and the profile are not touched, and a null font changes nothing.
    if (!font) return S_OK;
    if (hFontEntry) DeleteObject(hFontEntry);
    hFontEntry = CreateFontIndirect(font);
    if (window && hFontEntry) ::SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(hFontEntry), TRUE);
    return S_OK;
}

// Lets the user choose, starting from the font the window has now, or from the dialog's own
// default when the window reports none. Returns IDCANCEL when the choice is dismissed, otherwise
// the result of applying it.
LONG BookPageSQLSet::bookpageSetFont(HWND window) {
    LOGFONT current{};
    HFONT font = window ? reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0)) : nullptr;
    const bool haveCurrent = font && GetObject(font, sizeof current, &current);
    CFontDialog dialog(haveCurrent ? &current : nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr,
                       CWnd::FromHandle(hDialog));
    HDC printer = m_pBook ? m_pBook->GetPrinterDC() : nullptr;
    dialog.m_cf.hDC = printer;
    // With a printer the list is narrowed to scalable fonts that both screen and printer have, so
    // the letterhead can print as it is shown.
    if (printer) dialog.m_cf.Flags |= CF_BOTH | CF_WYSIWYG | CF_SCALABLEONLY | CF_INITTOLOGFONTSTRUCT;
    const LONG hr = dialog.DoModal() == IDOK ? bookpageSetFont(window, &dialog) : IDCANCEL;
    // The device context belongs to this function and has to outlive DoModal(), which reads it
    // through m_cf.
    if (printer) DeleteDC(printer);
    return hr;
}

// Turns the chosen font into the entry's font and the stored settings. The profile is written at
// the end, so a step that fails earlier leaves the stored font as it was, although S_OK is still
// returned.
LONG BookPageSQLSet::bookpageSetFont(HWND window, CFontDialog* dialog) {
    delete pFont;
    pFont = nullptr;
    if (!dialog) return S_OK;
    const CString face = dialog->GetFaceName();
    CFont pointFont;
    LOGFONT lf{};
    // GetSize() is in tenths of a point, as CreatePointFont expects: 120 is 12 points. This works
    // out the height; the weight and styles are not among its arguments and are copied in below.
    if (!pointFont.CreatePointFont(dialog->GetSize(), face) || !pointFont.GetLogFont(&lf)) return S_OK;
    lf.lfWeight = dialog->GetWeight();
    lf.lfItalic = dialog->IsItalic() ? 1 : 0;
    lf.lfUnderline = dialog->IsUnderline() ? 1 : 0;
    lf.lfStrikeOut = dialog->IsStrikeOut() ? 1 : 0;
    // Cut to 31 characters, because lfFaceName holds 32 with its terminator.
    std::string name = face.str().substr(0, LF_FACESIZE - 1);
    // Clears the whole array first, so a shorter name leaves no tail of the earlier one and is
    // always terminated.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), '\0');
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    pFont = new CFont;
    if (!pFont->CreateFontIndirect(&lf)) {
        delete pFont;
        pFont = nullptr;
        return S_OK;
    }
    if (hFontEntry) DeleteObject(hFontEntry);
    // A second font from the same description: pFont and hFontEntry are separate objects, each
    // deleted on its own.
    hFontEntry = CreateFontIndirect(&lf);
    if (!hFontEntry) return S_OK;
    if (window) ::SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(hFontEntry), TRUE);
    CString label;
    // A size of 120 with the face Arial reads "12 Point - Arial"; openDialog() shows this stored
    // text the next time.
    label.Format("%d Point - %s", dialog->GetSize() / 10, face.GetString());
    label = label.Left(255);
    if (hDialog) SetDlgItemText(hDialog, kFontLabel, label);
    // Written with the size of a LOGFONT, the same size openDialog() asks for when it reads the
    // structure back.
    BrastowApp.writePrivateProfileStruct("LetterHeadFontLog", &lf, sizeof lf);
    store("LetterHeadFontLogPitch", numberText(dialog->GetSize() / 10));
    store("LetterHeadFont", label);
    return S_OK;
}

// Sets a font by size and name without asking the user, and writes nothing to the profile.
LONG BookPageSQLSet::bookpageSetFont(HWND window, int points, const char* face) {
    bookpageCreateFont(points, face);
    if (window && hFontEntry) ::SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(hFontEntry), TRUE);
    return S_OK;
}

// Takes whole points and passes tenths on, so 12 becomes 120. A null face drops pFont but keeps
// the entry's present font and counts as success.
LONG BookPageSQLSet::bookpageCreateFont(int points, const char* face) {
    delete pFont;
    pFont = nullptr;
    if (!face) return S_OK;
    pFont = new CFont;
    LOGFONT lf{};
    if (!pFont->CreatePointFont(points * 10, face)) {
        delete pFont;
        pFont = nullptr;
        return E_FAIL;
    }
    if (pFont->GetLogFont(&lf)) {
        if (hFontEntry) DeleteObject(hFontEntry);
        hFontEntry = CreateFontIndirect(&lf);
        // On failure pFont is dropped as well, so the two members do not describe different fonts.
        if (!hFontEntry) {
            delete pFont;
            pFont = nullptr;
            return E_FAIL;
        }
    }
    return S_OK;
}

// ---- The date dialog -----------------------------------------------------------------------------------

void BookPageSQLSet::GetDate() {
    // At most one date dialog is open for a page: an earlier one is destroyed before the new one
    // is made.
    if (pDateSel) {
        if (pDateSel->GetSafeHwnd()) pDateSel->DestroyWindow();
        delete pDateSel;
    }
    // Starts at today's date and is owned by the page until dateChosen() or bookpageDestroy()
    // deletes it. nCalendarChoice is not set here, though dateChosen() relies on it to know which
    // calendar the date is for.
    pDateSel = new mfcDateSel(m_pBook, hDialog, CTime::GetCurrentTime());
}
