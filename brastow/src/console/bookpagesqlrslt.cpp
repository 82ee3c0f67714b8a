/*
 * Shows what a run wrote in a list, a text or a rich-text view, and connects that view to the
 * engine as its output. bookpageCreate makes the view for nViewKind and gives it the options of
 * the "Settings" page; bookpageDestroy disconnects the engine before it deletes the views. A run
 * can also be held: bookpageRunHold records the state, bookpageDestroy then sets the old views
 * aside, and bookpageRunKeep or bookpageRunTakeBack decides which ones stay. While m_bReprinting
 * is set, creating and destroying views does nothing.
 */
#include "brastow/bookpagesqlrslt.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "brastow/book.h"
#include "brastow/bookedit.h"
#include "brastow/booklistsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlset.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "platform/commondialogs.h"
#include "platform/gdi.h"
#include "platform/number.h"

namespace {
// The style of the text and rich-text views: child, border, both scroll
// bars, tab stop, multi-line; shown by bookpageSize and bookpageChange.
constexpr DWORD kViewStyle = 0x40B10004;

LONG profileNumber(const char* key, const char* defaultValue) {
    // atol gives 0 for text that is not a number, so a damaged entry reads as 0 and not as the
    // default.
    return std::atol(BrastowApp.getProfileString(key, defaultValue));
}

template <class View>
void dropView(View*& view) {
    if (!view) return;
    // The window goes before its object, and the pointer is cleared last, so a second call finds
    // nothing to do.
    if (view->GetSafeHwnd()) view->DestroyWindow();
    delete view;
    view = nullptr;
}

// The views' windows, for what is done to each alike.
template <class Fn>
void eachView(bookListSQL* list, bookEdit* edit, bookRichEdit* rich, Fn fn) {
    if (list) fn(static_cast<CWnd&>(*list));
    if (edit) fn(static_cast<CWnd&>(*edit));
    if (rich) fn(static_cast<CWnd&>(*rich));
}
}  // namespace

BookPageSQLRslt::BookPageSQLRslt() = default;

BookPageSQLRslt::BookPageSQLRslt(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = S_OK;
    if (!owner)
        hr = E_UNEXPECTED;
    else if (index == kNoIndex)
        bookpageCreate(kRich);
    else
        hr = bookpageInit(caption, index);  // no view yet: the first run makes it
    if (result) *result = hr;
}

BookPageSQLRslt::~BookPageSQLRslt() {
    if (hFont) DeleteObject(hFont);
    hFont = nullptr;
    // Must come before bookpageDestroy: with a run still held, that call would move the current
    // views into m_held, where nothing would delete them any more.
    dropHeld();
    bookpageDestroy();
}

BookSQL* BookPageSQLRslt::console() const { return dynamic_cast<BookSQL*>(m_pBook); }

bookMfcSQLBookSQL* BookPageSQLRslt::engine() const {
    BookSQL* c = console();
    return c ? c->pMfcSQL : nullptr;
}

CRect BookPageSQLRslt::viewRect() const {
    CRect client;
    if (m_pBook && m_pBook->bookGetOwner()) m_pBook->bookGetOwner()->GetClientRect(&client);
    return CRect(10, 52, client.right - 10, client.bottom - 105);
}

// ---- The views ---------------------------------------------------------------------------------------

LONG BookPageSQLRslt::bookpageCreate(int kind) {
    // A kind out of range leaves nViewKind as it was. After bookpageDestroy that is kNone, for
    // which the switch makes no view.
    if (kind >= kList && kind <= kRich) nViewKind = kind;
    return bookpageCreate();
}

LONG BookPageSQLRslt::bookpageCreate() {
    if (m_bReprinting) return S_OK;  // the print's view stands in for the page's until it ends
    LONG hr = S_OK;
    const CRect rect = viewRect();
    CWnd* owner = m_pBook ? m_pBook->bookGetOwner() : nullptr;
    bookMfcSQLBookSQL* e = engine();
    switch (nViewKind) {
        case kList:
            // The pointer is overwritten here and in the other cases, so a caller that replaces a
            // view calls bookpageDestroy first.
            pList = new bookListSQL();
            pList->bookListSQLCreate(m_pBook, kView, rect);
            pList->bookListSetRowLimit(m_listLimit);
            if (e) {
                e->MfcSQLSetOutput(pList);
                nViewKind = kList;
            }
            pList->bookListSetFont();
            bookpageSetSettings();
            break;
        case kText:
            pEdit = new bookEdit(owner, this);
            // On failure the object stays in pEdit without a window. That is why other methods
            // test GetSafeHwnd as well as the pointer, and dropView still deletes it.
            if (!pEdit->Create(nullptr, "", kViewStyle, rect, m_pBook, kView)) {
                hr = E_FAIL;
                break;
            }
            pEdit->GetEditCtrl().LimitText(m_viewLimit);
            if (e) {
                e->MfcSQLSetOutput(pEdit);
                nViewKind = kText;
            }
            pEdit->bookEditSetFont();
            pEdit->bookEditSetMargins(100, 100, 100, 100);
            bookpageSetSettings();
            break;
        case kRich: {
            pRichEdit = new bookRichEdit(owner, this);
            // Counts rich-text views alone; the list and the text view leave it as it is.
            ++m_viewsMade;
            if (!pRichEdit->Create(nullptr, "", kViewStyle, rect, m_pBook, kView)) {
                hr = E_FAIL;
                break;
            }
            CRichEditCtrl& control = pRichEdit->GetRichEditCtrl();
            control.LimitText(m_viewLimit);
            control.SetOptions(
                ECOOP_SET, ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_WANTRETURN | ECO_SAVESEL);
            if (e) {
                e->MfcSQLSetOutput(pRichEdit);
                nViewKind = kRich;
            }
            pRichEdit->bookEditSetFont();
            // Runs after the view's own font is set, so that a requested font replaces it and not
            // the other way round.
            applyFontRequest();
            pRichEdit->bookEditSetMargins(0.5, 0.5, 0.5, 0.5);
            bookpageSetSettings();
            // Keeps the switches this view was made with, so that they can be told from later
            // changes on the "Settings" page.
            m_viewSwitches = settingsSwitches();
            // A rich edit control sends EN_PROTECTED only when its event mask asks for it;
            // bookpageDoNotify passes notifications on to the view.
            control.SetEventMask(ENM_PROTECTED);
            break;
        }
        default:
            break;
    }
    // A view made while another page is in front is not placed yet; bookpageChange does that when
    // this page comes up.
    if ((pList || pEdit || pRichEdit) && m_pBook && m_pBook->bookGetPageCurrentIdx() == static_cast<LONG>(m_nPageIndex))
        bookpageSize(0, 0, 0);
    return hr;
}

// A new rich-text view takes the requested font: the saved one without
// asking, or the dialog's choice each time.
void BookPageSQLRslt::applyFontRequest() {
    if (profileNumber("FontRequestUse", "0") <= 0) return;
    const LONG request = profileNumber("FontRequest", "0");
    LOGFONT saved{};
    const bool haveSaved = BrastowApp.getPrivateProfileStruct("FontRequestLetterHeadFontLog", &saved, sizeof saved);
    const LONG pitch = haveSaved ? profileNumber("FontRequestLetterHeadFontLogPitch", "8") : 0;
    // With FontRequest at 0 and a saved font of pitch 8, that font is applied without a question.
    // A request above 0, or no saved font, opens the dialog.
    if (request <= 0 && haveSaved)
        bookpageSetFont(pRichEdit->GetSafeHwnd(), pitch, &saved);
    else
        bookpageSetFont();
}

LONG BookPageSQLRslt::bookpageDestroy() {
    if (m_bReprinting) return S_OK;
    // This happens once per held run. If the run makes yet another view, aside is already set and
    // the view in between is deleted, while the views from before the run stay in m_held.
    if (m_held.active && !m_held.aside) {
        // A held run's first new view: the ones there are kept aside, hidden.
        m_held.aside = true;
        m_held.kind = nViewKind;
        m_held.list = pList;
        m_held.edit = pEdit;
        m_held.rich = pRichEdit;
        eachView(pList, pEdit, pRichEdit, [](CWnd& view) {
            if (view.GetSafeHwnd()) view.ShowWindow(SW_HIDE);
        });
        pList = nullptr;
        pEdit = nullptr;
        pRichEdit = nullptr;
    }
    // The engine lets go of its outputs before the views are deleted, or it could write into freed
    // memory. The casts pick the overload, since a bare null would fit all three.
    if (bookMfcSQLBookSQL* e = engine()) {
        e->MfcSQLSetOutput(static_cast<MfcSQLListOutput*>(nullptr));
        e->MfcSQLSetOutput(static_cast<MfcSQLEditOutput*>(nullptr));
        e->MfcSQLSetOutput(static_cast<MfcSQLRichOutput*>(nullptr));
    }
    bookpageRunForget();
    // The views outlive their windows: the page deletes them.
    dropView(pList);
    dropView(pEdit);
    dropView(pRichEdit);
    nViewKind = kNone;
    return S_OK;
}

// ---- A run that may be taken back ------------------------------------------------------------------------

void BookPageSQLRslt::bookpageRunHold() {
    // Ends an earlier hold first, so views it had set aside are deleted and not lost when the
    // fields are filled again.
    dropHeld();
    m_held.active = true;
    // A copy, because making a new view clears m_run through bookpageRunForget.
    m_held.run = m_run;
    m_held.viewsMade = m_viewsMade;
    m_held.viewSwitches = m_viewSwitches;
    // The sizes mark where the old content ends, in case the run writes on in the same view and
    // has to be cut back.
    if (pList && pList->GetSafeHwnd()) m_held.listCount = pList->GetListCtrl().GetItemCount();
    if (pEdit && pEdit->GetSafeHwnd()) m_held.editLength = pEdit->GetEditCtrl().GetWindowTextLength();
    if (pRichEdit && pRichEdit->GetSafeHwnd()) m_held.richLength = pRichEdit->GetRichEditCtrl().GetTextLength();
}

void BookPageSQLRslt::dropHeld() {
    dropView(m_held.list);
    dropView(m_held.edit);
    dropView(m_held.rich);
    m_held = Held{};
}

// Accepts the new result: views set aside are deleted, and the current ones are not touched.
void BookPageSQLRslt::bookpageRunKeep() { dropHeld(); }

void BookPageSQLRslt::attachViews() {
    bookMfcSQLBookSQL* e = engine();
    if (!e) return;
    // The casts choose the overload that matches the view. A null view is skipped, so it does not
    // clear an output.
    if (pList) e->MfcSQLSetOutput(static_cast<MfcSQLListOutput*>(pList));
    if (pEdit) e->MfcSQLSetOutput(static_cast<MfcSQLEditOutput*>(pEdit));
    if (pRichEdit) e->MfcSQLSetOutput(static_cast<MfcSQLRichOutput*>(pRichEdit));
}

void BookPageSQLRslt::bookpageRunTakeBack() {
    if (!m_held.active) return;
    Held held = m_held;
    // Emptied before the views go back to the page. If m_held still pointed to them, a later
    // dropHeld would delete views that are in use.
    m_held = Held{};
    if (held.aside) {
        // Deletes the views the held run made. It also resets nViewKind and disconnects the
        // engine, so the kind, the pointers and the outputs are restored after it.
        bookpageDestroy();
        nViewKind = held.kind;
        pList = held.list;
        pEdit = held.edit;
        pRichEdit = held.rich;
        // The views back are the ones the page made last: a press that made
        // the views taken back made none that is shown.
        m_viewsMade = held.viewsMade;
        m_viewSwitches = held.viewSwitches;
        attachViews();
        // The views were hidden when they were set aside. On another page they stay hidden until
        // bookpageChange shows them.
        if (m_pBook && m_pBook->bookGetPageCurrentIdx() == static_cast<LONG>(m_nPageIndex)) {
            bookpageSize(0, 0, 0);
            eachView(pList, pEdit, pRichEdit, [](CWnd& view) {
                if (view.GetSafeHwnd()) view.ShowWindow(SW_SHOWNORMAL);
            });
        }
    } else {
        // The run wrote on after the text that was there: that is cut off.
        if (pList && pList->GetSafeHwnd()) {
            CListCtrl& list = pList->GetListCtrl();
            // Goes from the end so that the remaining indexes stay valid: with 10 rows before and
            // 12 now, it deletes 11 and then 10.
            for (int i = list.GetItemCount() - 1; i >= held.listCount; --i) list.DeleteItem(i);
        }
        if (pEdit && pEdit->GetSafeHwnd()) {
            CEdit& edit = pEdit->GetEditCtrl();
            // Selects from the old end to the end of the text, and the empty replacement then
            // deletes that part.
            edit.SetSel(held.editLength, -1);
            edit.ReplaceSel("");
        }
        if (pRichEdit) pRichEdit->bookEditCutAfter(held.richLength);
    }
    // Comes last because bookpageDestroy above forgets the current run, which would wipe a record
    // restored earlier.
    m_run = std::move(held.run);
}

LONG BookPageSQLRslt::bookpageSize(UINT, int, int) {
    CRect client;
    if (m_pBook && m_pBook->bookGetOwner()) m_pBook->bookGetOwner()->GetClientRect(&client);
    eachView(pList, pEdit, pRichEdit, [&](CWnd& view) {
        if (view.GetSafeHwnd())
            view.SetWindowPos(nullptr, 10, 52, client.right - 20, client.bottom - 105, SWP_NOZORDER | SWP_NOACTIVATE);
    });
    return S_OK;
}

LONG BookPageSQLRslt::bookpageChanging() {
    eachView(pList, pEdit, pRichEdit, [](CWnd& view) {
        if (view.GetSafeHwnd()) view.ShowWindow(SW_HIDE);
    });
    return S_OK;
}

LONG BookPageSQLRslt::bookpageChange() {
    bookpageSize(0, 0, 0);
    eachView(pList, pEdit, pRichEdit, [](CWnd& view) {
        if (!view.GetSafeHwnd()) return;
        view.ShowWindow(SW_SHOWNORMAL);
        view.SetFocus();
    });
    // An open message box takes the focus back after the loop above has given it to a view.
    if (m_pBook && m_pBook->bookMessageBoxWindow() && IsWindow(m_pBook->bookMessageBoxWindow()))
        ::SetFocus(m_pBook->bookMessageBoxWindow());
    return S_OK;
}

BOOL BookPageSQLRslt::bookpageCmdMsg(UINT id, int code, void*, AFX_CMDHANDLERINFO*) {
    return id == kView && PageRsltSet(code) == S_OK;
}

// ---- The "Settings" page's options ----------------------------------------------------------------------

BookPageSQLRslt::ViewSwitches BookPageSQLRslt::settingsSwitches() const {
    // Without the "Settings" dialog the defaults are returned with read not set, and takeSwitches
    // then leaves the engine as it is.
    ViewSwitches s;
    BookSQL* c = console();
    HWND settings = c && c->pPageSet ? c->pPageSet->hDialog : nullptr;
    if (!settings) return s;
    auto checked = [settings](int id) -> BOOL { return IsDlgButtonChecked(settings, id) == BST_CHECKED; };
    BOOL number = FALSE;
    const UINT places = GetDlgItemInt(settings, 1015, &number, FALSE);
    // A field that is empty or not a number gives 2 places; other values are bounded first.
    s.places = number ? static_cast<UINT>(plat::boundedDecimalPlaces(places)) : 2;
    // Room for four characters and the terminator. Just the first is used, and an empty field
    // gives a zero character.
    char ruleText[5] = {};
    GetDlgItemText(settings, 1016, ruleText, sizeof ruleText);
    s.rule = ruleText[0];
    s.read = true;
    s.titles = checked(1018);
    s.totals = checked(1019);
    s.date = checked(1020);
    s.letterHead = checked(1010);
    return s;
}

void BookPageSQLRslt::takeSwitches(const ViewSwitches& s) {
    bookMfcSQLBookSQL* e = engine();
    if (!s.read || !e) return;
    e->MfcSQLWantDate(s.date);
    e->MfcSQLSetDecimalPlaces(s.places);
    e->MfcSQLWantTitles(s.titles);
    e->MfcSQLWantTotals(s.totals);
    e->MfcSQLWantLetterHead(s.letterHead);
    e->MfcSQLSetTitleSeperatorLineChar(s.rule);
}

LONG BookPageSQLRslt::bookpageSetSettings() {
    BookSQL* c = console();
    HWND settings = c && c->pPageSet ? c->pPageSet->hDialog : nullptr;
    if (!settings) return S_OK;
    auto checked = [settings](int id) -> BOOL { return IsDlgButtonChecked(settings, id) == BST_CHECKED; };
    const ViewSwitches s = settingsSwitches();
    const UINT alignment = checked(1007) ? 0 : checked(1008) ? 1 : checked(1009) ? 2 : 0xFFFFFFFFu;

    if (pList) {
        bookpageSetDecimalPlaces(s.places);
        bookpageSetTitles(s.titles);
        bookpageSetTotals(s.totals);
        pList->bookListSetRuleChar(s.rule);
    }
    // The text and rich-text views take the same settings.
    auto applyTo = [&](auto* view) {
        if (!view) return;
        view->bookEditSetHeaders(checked(1011));
        view->bookEditSetFooters(checked(1012));
        view->bookEditSetPageNumbering(checked(1013));
        view->bookEditSetLetterHead(s.letterHead);
        bookpageSetDecimalPlaces(s.places);
        view->bookEditSetLetterHeadAlign(alignment);
        bookpageSetTitles(s.titles);
        // Brings the date, totals, letter head and rule character to the engine. The calls above
        // reach it just for decimal places and titles.
        takeSwitches(s);
    };
    applyTo(pEdit);
    applyTo(pRichEdit);
    if (pEdit) pEdit->bookEditSetTitleTotalChar(s.rule);
    return S_OK;
}

// Titles, decimal places and the letter head go to both the view and the engine, because each uses
// them. Totals and the date go to the engine alone; headers, footers, page numbers and the letter
// head's alignment go to the views alone.
void BookPageSQLRslt::bookpageSetTitles(BOOL on) {
    if (pEdit) pEdit->bookEditSetTitles(on);
    if (pRichEdit) pRichEdit->bookEditSetTitles(on);
    if (bookMfcSQLBookSQL* e = engine()) e->MfcSQLWantTitles(on);
}

void BookPageSQLRslt::bookpageSetTotals(BOOL on) {
    if (bookMfcSQLBookSQL* e = engine()) e->MfcSQLWantTotals(on);
}

void BookPageSQLRslt::bookpageSetDate(BOOL on) {
    if (bookMfcSQLBookSQL* e = engine()) e->MfcSQLWantDate(on);
}

void BookPageSQLRslt::bookpageSetDecimalPlaces(UINT places) {
    if (pEdit) pEdit->bookEditSetDecimalPlaces(places);
    if (pRichEdit) pRichEdit->bookEditSetDecimalPlaces(places);
    if (bookMfcSQLBookSQL* e = engine()) e->MfcSQLSetDecimalPlaces(places);
}

void BookPageSQLRslt::bookpageSetLetterHead(BOOL on) {
    if (pEdit) pEdit->bookEditSetLetterHead(on);
    if (pRichEdit) pRichEdit->bookEditSetLetterHead(on);
    if (bookMfcSQLBookSQL* e = engine()) e->MfcSQLWantLetterHead(on);
}

void BookPageSQLRslt::bookpageSetHeaders(BOOL on) {
    if (pEdit) pEdit->bookEditSetHeaders(on);
    if (pRichEdit) pRichEdit->bookEditSetHeaders(on);
}

void BookPageSQLRslt::bookpageSetFooters(BOOL on) {
    if (pEdit) pEdit->bookEditSetFooters(on);
    if (pRichEdit) pRichEdit->bookEditSetFooters(on);
}

void BookPageSQLRslt::bookpageSetPageNumbering(BOOL on) {
    if (pEdit) pEdit->bookEditSetPageNumbering(on);
    if (pRichEdit) pRichEdit->bookEditSetPageNumbering(on);
}

void BookPageSQLRslt::bookpageSetLetterHeadAlign(UINT alignment) {
    if (pEdit) pEdit->bookEditSetLetterHeadAlign(alignment);
    if (pRichEdit) pRichEdit->bookEditSetLetterHeadAlign(alignment);
}

// ---- Edit and print ------------------------------------------------------------------------------------

LONG BookPageSQLRslt::bookpageEditCopy() {
    if (pEdit) pEdit->GetEditCtrl().Copy();
    if (pRichEdit) pRichEdit->GetRichEditCtrl().Copy();
    return S_OK;
}

LONG BookPageSQLRslt::bookpageEditCut() {
    if (pEdit) pEdit->GetEditCtrl().Cut();
    if (pRichEdit) pRichEdit->GetRichEditCtrl().Cut();
    return S_OK;
}

LONG BookPageSQLRslt::bookpageEditPaste() {
    if (pEdit) pEdit->GetEditCtrl().Paste();
    if (pRichEdit) pRichEdit->GetRichEditCtrl().Paste();
    return S_OK;
}

LONG BookPageSQLRslt::bookpagePrint() {
    if (!pList && !pEdit && !pRichEdit) return bookpageNothingToPrint();
    LONG hr = S_OK;
    // A list of typed SQL is printed whole from its run, cut or not (a
    // list cannot print itself).
    if (pList) hr = !pRichEdit && !m_run.text.IsEmpty() ? bookpagePrintWhole() : pList->bookpagePrint();
    if (pEdit) hr = pEdit->bookpagePrint();
    // A result the view cut is printed whole from its run.
    if (pRichEdit) hr = pRichEdit->bookEditIsCut() ? bookpagePrintWhole() : pRichEdit->bookpagePrint();
    return hr;
}

LONG BookPageSQLRslt::bookpagePrintPreview() {
    // Unlike bookpagePrint, the preview shows the view as it stands and does not make the run
    // again.
    if (!pList && !pEdit && !pRichEdit) return bookpageNothingToPrint();
    LONG hr = S_OK;
    if (pList) pList->bookpagePrintPreview();
    if (pEdit) hr = pEdit->bookpagePrintPreview();
    if (pRichEdit) hr = pRichEdit->bookpagePrintPreview();
    return hr;
}

// ---- Fonts --------------------------------------------------------------------------------------------

HWND BookPageSQLRslt::bookpageGetFontWindow(CFont** font, LOGFONT* logFont) {
    if (pEdit) {
        if (font) *font = pEdit->GetEditCtrl().GetFont();
        return pEdit->GetEditCtrl().GetSafeHwnd();
    }
    if (pRichEdit) {
        CRichEditCtrl& control = pRichEdit->GetRichEditCtrl();
        CHARFORMAT2 format{};
        format.cbSize = sizeof format;
        control.GetSelectionCharFormat(format);
        // Builds a font from the face at the selection and the view's size, and passes logFont
        // along to be filled. The text branch above leaves logFont alone.
        pRichEdit->bookEditCreateFont(static_cast<int>(pRichEdit->bookEditGetFontSize()), format.szFaceName, 0,
                                      logFont);
        if (font) *font = pRichEdit->bookEditGetFont();
        return control.GetSafeHwnd();
    }
    return nullptr;
}

LONG BookPageSQLRslt::bookpageSetFont(CFontDialog* dialog) {
    // Stays E_FAIL when there is no text or rich-text view. bookpageSetFont() relies on that to
    // turn to the version with points and face, which also serves the list.
    LONG hr = E_FAIL;
    if (pEdit) hr = pEdit->bookEditSetFont(dialog);
    if (pRichEdit) hr = pRichEdit->bookEditSetFont(dialog);
    return hr;
}

LONG BookPageSQLRslt::bookpageSetFont(int points, const char* face) {
    LONG hr = S_OK;
    char* faceName = const_cast<char*>(face);
    if (pList) {
        pList->bookListCreateFont(points, faceName);
        hr = pList->bookListSetFont();
    }
    if (pEdit) {
        pEdit->bookEditCreateFont(points, faceName);
        hr = pEdit->bookEditSetFont();
    }
    if (pRichEdit) {
        pRichEdit->bookEditCreateFont(points, faceName, 1, nullptr);
        hr = pRichEdit->bookEditSetFont();
    }
    return hr;
}

LONG BookPageSQLRslt::bookpageSetFont(HWND window, LONG pitch, LOGFONT* font) {
    // A rich-text view gets its font by face and size. Other cases, such as a pitch of 0, go on to
    // the plain window font below.
    if (pRichEdit && pitch >= 1 && font && font->lfFaceName[0]) {
        pRichEdit->bookEditCreateFont(0, nullptr, 0, nullptr);
        pRichEdit->bookEditCreateFont(static_cast<int>(pitch), font->lfFaceName, 0, nullptr);
        pRichEdit->bookEditSetFont();
        return S_OK;
    }
    if (hFont) DeleteObject(hFont);
    // The page owns this handle: WM_SETFONT does not copy the font, so it is kept until the next
    // call or the destructor deletes it.
    hFont = font ? CreateFontIndirect(font) : nullptr;
    if (window && hFont) ::SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    return S_OK;
}

LONG BookPageSQLRslt::bookpageSetFont() {
    LOGFONT chosen{};
    CFontDialog dialog(nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, nullptr);
    CFont* windowFont = nullptr;
    HDC printer = bookpageGetFontCfd(&dialog, &windowFont, &chosen);
    if (windowFont && (dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT)) dialog.m_cf.lpLogFont = &chosen;
    // The saved size is in points and iPointSize in tenths of a point, so "8" becomes 80. Saving
    // divides by 10 again.
    if (BrastowApp.getPrivateProfileStruct("FontRequestLetterHeadFontLog", &chosen, sizeof chosen))
        dialog.m_cf.iPointSize = 10 * static_cast<int>(profileNumber("FontRequestLetterHeadFontLogPitch", "8"));
    else
        chosen = LOGFONT{};
    LONG hr = 2;  // cancelled
    if (dialog.DoModal() == IDOK) {
        dialog.GetCurrentFont(&chosen);
        if (bookpageSetFont(&dialog) != S_OK) bookpageSetFont(dialog.GetSize() / 10, dialog.GetFaceName());
        // Saved for a rich-text view alone; applyFontRequest reads both entries when it sets up
        // the next one.
        if (pRichEdit && pRichEdit->bookEditGetFont()) {
            BrastowApp.writePrivateProfileStruct("FontRequestLetterHeadFontLog", &chosen, sizeof chosen);
            CString points;
            points.Format("%d", dialog.GetSize() / 10);
            BrastowApp.writeProfileString("FontRequestLetterHeadFontLogPitch", points);
        }
        hr = S_OK;
    }
    // The device context from bookpageGetFontCfd is this method's to delete, on cancel too, and
    // not before the dialog has closed.
    if (printer) DeleteDC(printer);
    return hr;
}

// ---- What the views ask while printing ----------------------------------------------------------------

void BookPageSQLRslt::bookpageSupplyLetterHead(CString* text) {
    BookSQL* c = console();
    HWND settings = c && c->pPageSet ? c->pPageSet->hDialog : nullptr;
    if (!text) return;
    // Holds 16383 characters and the terminator; GetDlgItemText cuts longer text. Without the
    // "Settings" dialog the letter head is a bare line break.
    char buffer[16384] = {};
    if (settings) GetDlgItemText(settings, 1004, buffer, sizeof buffer);
    *text = buffer;
    *text += "\r\n";
}

void BookPageSQLRslt::bookpageSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) {
    if (!pRichEdit) return;
    LOGFONT stored{};
    // Read into a copy, so that a missing entry leaves the caller's font unchanged.
    if (font && BrastowApp.getPrivateProfileStruct("LetterHeadFontLog", &stored, sizeof stored)) *font = stored;
    const CString text = BrastowApp.getProfileString("LetterHeadFontLogPitch", "16");
    // A missing entry counts as 16 through the default above, while one that is present but empty
    // gives 0.
    if (pitch) *pitch = text.IsEmpty() ? 0 : std::atol(text);
}

void BookPageSQLRslt::bookpageSupplyAlignment(UINT* alignment) {
    if (pRichEdit && alignment) *alignment = pRichEdit->bookEditGetLetterHeadAlign();
}

// ---- Files and notifications ------------------------------------------------------------------------------

LONG BookPageSQLRslt::bookpageFileOpen() {
    // An existing rich-text view is thrown away first, so the file is loaded into a new, empty
    // one.
    if (pRichEdit) bookpageDestroy();
    bookpageCreate(kRich);
    // bookpageCreate makes nothing while a reprint is under way, so the pointer may still be null
    // here.
    if (pRichEdit) {
        BrastowApp.CurrentDir(TRUE);
        char path[MAX_PATH] = {};
        BrastowApp.FileGet(path, &pRichEdit->GetRichEditCtrl());
        BrastowApp.CurrentDir(FALSE);
    }
    return E_FAIL;
}

LONG BookPageSQLRslt::bookpageFileSave() {
    // A view that bookEditRefuseCut turns down writes no file, since a cut result would be saved
    // without its missing part.
    if (pRichEdit && !pRichEdit->bookEditRefuseCut("saved file")) {
        BrastowApp.CurrentDir(TRUE);
        char path[MAX_PATH] = {};
        BrastowApp.FilePut(path, &pRichEdit->GetRichEditCtrl());
        BrastowApp.CurrentDir(FALSE);
    }
    return E_FAIL;
}

BOOL BookPageSQLRslt::bookpageDoNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // FALSE reports the notification as not handled; the list and the text view take none through
    // here.
    return pRichEdit ? pRichEdit->OnNotify(wParam, lParam, result) : FALSE;
}
