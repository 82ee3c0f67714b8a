// The letterhead font: the base font of the system's printed output, chosen
// with the font dialog, shown on the letterhead box and stored in three keys.
#include <cstring>
#include <string>

#include "brastow/brastowapp.h"
#include "platform/commondialogs.h"
#include "platform/gdi.h"
#include "setup/setup.h"

namespace setup {

namespace {
// Gives an empty string when there is no dialog. The zeroed buffer also covers a failed read, and
// text past 255 characters is cut.
std::string caption(HWND dlg) {
    char buf[256] = {};
    if (dlg) ::GetDlgItemText(dlg, ctl::FontCaption, buf, sizeof buf);
    return buf;
}
}  // namespace

// Makes the new font before deleting the old one, so a failed creation leaves m_hFontLetterHead as
// it was. The frame owns the handle. With a null wnd only the member changes, and no control is
// told.
HRESULT CMainFrame::SetWindowFont(HWND wnd, const LOGFONT& lf) {
    HFONT font = CreateFontIndirect(&lf);
    if (!font) return E_FAIL;
    if (m_hFontLetterHead) DeleteObject(m_hFontLetterHead);
    m_hFontLetterHead = font;
    if (wnd) ::SendMessage(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return S_OK;
}

void CMainFrame::LetterHeadFontSave(const LOGFONT& lf, const std::string& pitch) {
    m_pSetupApp->writePrivateProfileStruct("LetterHeadFontLog", &lf, sizeof lf, TRUE);
    m_pSetupApp->writeProfileString("LetterHeadFontLogPitch", pitch.c_str(), TRUE);
    m_pSetupApp->writeProfileString("LetterHeadFont", caption(m_hDlgSettings).c_str(), TRUE);
}

// CreatePointFont counts in tenths of a point, so 10 points go in as 100. The CFont is only a way
// to get a filled LOGFONT: SetWindowFont makes its own font from lf, which outlives this local
// one.
HRESULT CMainFrame::LetterHeadFontShow(int points, const char* face) {
    if (!face) return E_UNEXPECTED;
    CFont font;
    if (!font.CreatePointFont(points * 10, face)) return E_FAIL;
    LOGFONT lf{};
    if (font.GetLogFont(&lf) != sizeof lf) return E_FAIL;
    if (FAILED(SetWindowFont(nullptr, lf))) return E_FAIL;
    // The caption is left as it stands, so LetterHeadFont takes what it shows.
    LetterHeadFontSave(lf, std::to_string(lf.lfHeight));
    return S_OK;
}

HRESULT CMainFrame::LetterHeadFontLoad(HWND edit) {
    LOGFONT lf{};
    // The || skips SetWindowFont when no stored struct can be read, so a zeroed lf is never used.
    // Either failure falls back to the default face, which also writes the three keys.
    if (!m_pSetupApp->getPrivateProfileStruct("LetterHeadFontLog", &lf, sizeof lf) || FAILED(SetWindowFont(edit, lf)))
        LetterHeadFontShow(10, "Courier New");
    // The fallback's result is not looked at; the handle tells whether there is a font. It was set
    // without a window, hence the message to the edit box below.
    if (!m_hFontLetterHead) return E_FAIL;
    ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFontLetterHead), TRUE);
    return S_OK;
}

HRESULT CMainFrame::LetterHeadFontApply(HWND edit, const LOGFONT& chosen, int pointTenths) {
    if (!chosen.lfFaceName[0] || pointTenths <= 0) return E_UNEXPECTED;
    CFont point;
    if (!point.CreatePointFont(pointTenths, chosen.lfFaceName)) return E_FAIL;
    LOGFONT lf{};
    if (point.GetLogFont(&lf) != sizeof lf) return E_FAIL;
    // CreatePointFont knows only size and face, so the style picked in the dialog is copied over
    // by hand.
    lf.lfWeight = chosen.lfWeight;
    lf.lfItalic = chosen.lfItalic;
    lf.lfUnderline = chosen.lfUnderline;
    lf.lfStrikeOut = chosen.lfStrikeOut;
    std::memcpy(lf.lfFaceName, chosen.lfFaceName, sizeof lf.lfFaceName);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    if (FAILED(SetWindowFont(edit, lf))) return E_FAIL;
    // Whole points only: 120 tenths give "12 Point - " and the face name, and 105 give 10.
    std::string points = std::to_string(pointTenths / 10);
    std::string text = points + " Point - " + lf.lfFaceName;
    if (m_hDlgSettings) ::SetDlgItemText(m_hDlgSettings, ctl::FontCaption, text.c_str());
    m_pSetupApp->writePrivateProfileStruct("LetterHeadFontLog", &lf, sizeof lf, TRUE);
    m_pSetupApp->writeProfileString("LetterHeadFontLogPitch", points.c_str(), TRUE);
    // Stores the text built here instead of reading the caption back, so the key is right even
    // without a settings dialog.
    m_pSetupApp->writeProfileString("LetterHeadFont", text.substr(0, 255).c_str(), TRUE);
    return S_OK;
}

HRESULT CMainFrame::OnChangeFont(HWND dlg) {
    HWND edit = ::GetDlgItem(dlg, ctl::LetterHead);
    LOGFONT current{};
    HFONT shown = reinterpret_cast<HFONT>(::SendMessage(edit, WM_GETFONT, 0, 0));
    bool haveCurrent = shown && ::GetObject(shown, sizeof current, &current) == sizeof current;
    HDC printer = BrastowApp.GetDefaultPrinterDC();
    DWORD flags = CF_SCREENFONTS | CF_EFFECTS;
    if (printer) {
        // CF_WYSIWYG offers fonts that both screen and printer have, so it is set only when there
        // is a printer DC to compare with.
        flags |= CF_PRINTERFONTS | CF_WYSIWYG | CF_SCALABLEONLY;
        if (haveCurrent) flags |= CF_INITTOLOGFONTSTRUCT;
    }
    CFontDialog fd(haveCurrent ? &current : nullptr, flags);
    fd.m_cf.hDC = printer;
    // 2 is a positive HRESULT, so SUCCEEDED() holds for it too. A caller must compare with S_OK to
    // tell a chosen font from a cancel.
    HRESULT hr = 2;  // cancelled: nothing changes
    if (fd.DoModal() == IDOK) {
        LOGFONT chosen{};
        fd.GetCurrentFont(&chosen);
        hr = LetterHeadFontApply(edit, chosen, fd.GetSize());
    }
    // The dialog uses this DC while it is open, so it is freed only after DoModal has returned.
    if (printer) DeleteDC(printer);
    return hr;
}

}  // namespace setup
