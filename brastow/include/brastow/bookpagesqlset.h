// BookPageSQLSet: the "Settings" page of the SQL console (and of every book
// derived from it). Its window is the modeless "Database Settings" dialog
// (template 1000), which shows the connect string in use and edits what the
// query output and the reports use: letterhead text, font and alignment,
// decimal places, the title/total character, field wrapping, the log size,
// the snapping of the water calendars and the font request. Leaving the page
// saves every setting; some switches act at once. The dialog's controls are
// also the live store of the "Result" page's output options.
//
// Each dialog keeps its own page (and through it its console), so two
// consoles never reach each other's engine or "Result" page.
#pragma once
#include "brastow/bookpage.h"
#include "platform/cstring.h"

class BookSQL;
class BookPageSQLRslt;
class bookMfcSQLBookSQL;
class mfcDateSel;
class CFont;
class CFontDialog;

class BookPageSQLSet : public bookpage {
public:
    static constexpr UINT kTemplate = 1000;
    // Which water calendar a chosen date is for.
    enum Calendar { kNoCalendar = -1, kWeek = 1, kMonth = 2, kYear = 3 };

    BookPageSQLSet();
    // Registers the page and makes its dialog, hidden, as a child of the
    // book. *result: E_FAIL when the dialog cannot be made.
    BookPageSQLSet(book* owner, const char* caption, UINT index, LONG* result);
    ~BookPageSQLSet() override;

    LONG bookpageCreate() override { return S_OK; }
    // Deletes the date dialog and the letterhead font object and destroys
    // the dialog. S_OK.
    LONG bookpageDestroy() override;
    // Leaving: every setting is saved (as "Save Settings"), the dialog hidden.
    LONG bookpageChanging() override;
    // Coming into view: the Snap-To boxes from the profile, the dialog shown
    // at (2, 27) with the focus.
    LONG bookpageChange() override;
    // A read-only console shows the whole dialog: the flag is advisory.
    void bookpageButtonProcessReadOnly() override {}
    LONG bookpageSize(UINT, int, int) override { return S_OK; }
    LONG bookpageMove(int, int) override { return S_OK; }
    BOOL bookpageCmdMsg(UINT, int, void*, AFX_CMDHANDLERINFO*) override { return FALSE; }
    // Tab, arrows, Enter and Escape move and act within the dialog.
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    LONG bookpageEditCopy() override { return S_OK; }
    LONG bookpageEditCut() override { return S_OK; }
    LONG bookpageEditPaste() override { return S_OK; }
    // The font dialog for the letterhead entry (window): S_OK when a font
    // was chosen, 2 when cancelled.
    LONG bookpageSetFont(HWND window) override;
    // The letterhead entry's font from a LOGFONT. S_OK.
    LONG bookpageSetFont(HWND window, LOGFONT* font) override;
    using bookpage::bookpageSetFont;

    // ---- its own operations
    // Opens the date dialog (one at a time) for the calendar choice.
    virtual void GetDate();
    // Applies a font dialog's choice to the letterhead entry and stores it:
    // "LetterHeadFontLog", "LetterHeadFontLogPitch", "LetterHeadFont".
    virtual LONG bookpageSetFont(HWND window, CFontDialog* dialog);
    // The letterhead entry's font from a size and face. S_OK.
    virtual LONG bookpageSetFont(HWND window, int points, const char* face);
    // The letterhead font object and entry font from a size and face;
    // E_FAIL when they cannot be made.
    LONG bookpageCreateFont(int points, const char* face);

    // The dialog procedure of template 1000; the page is its creation
    // parameter (null: a dialog of no console, which only reads and writes
    // the profile).
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The console's parts the dialog reaches; null when absent.
    BookSQL* console() const;
    bookMfcSQLBookSQL* engine() const;
    BookPageSQLRslt* resultPage() const;

    CFont* pFont = nullptr;          // owned: the letterhead font object
    HFONT hFontEntry = nullptr;      // owned: the font given to the letterhead entry
    HWND hDialog = nullptr;          // the "Database Settings" dialog
    mfcDateSel* pDateSel = nullptr;  // owned: the open date dialog
    LONG nCalendarChoice = kNoCalendar;
};
