// The common dialogs: open and save file, font, print and print setup, in the
// Win32 shape (GetOpenFileName, ChooseFont, PrintDlg, CommDlgExtendedError)
// and the MFC one (CFontDialog, CPrintDialog).
//
// Each dialog is a request to the backend of blocking calls: the desktop shows
// a real dialog, the headless backend asks the test's responder. What the
// answer must satisfy (a file that must exist, a page range inside the
// document) is checked here, the same for both; an answer that fails is sent
// back with the reason (`complaint`), as a real dialog stays open. Cancel
// returns FALSE with CommDlgExtendedError() 0, as Windows does.
//
// hDevMode and hDevNames are fixed blocks (the handle is the pointer) from the
// COM task allocator; PrintDlg's caller frees them with CoTaskMemFree.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/printing.h"
#include "platform/types.h"
#include "platform/ui.h"

class CWnd;

// ---- Errors (CommDlgExtendedError) ----------------------------------------------------
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD CFERR_NOFONTS = 0x2001;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
DWORD CommDlgExtendedError();

// ---- File dialogs -----------------------------------------------------------------------
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    void* hInstance;
    LPCSTR lpstrFilter;  // pairs of name and pattern, each ended by a null, the list by a second one
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;     // in: the proposed name; out: the full path chosen (Windows form)
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the file name alone
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAME = OPENFILENAME*;
constexpr DWORD OPENFILENAME_SIZE_VERSION_400 = 76;  // the 32-bit sizes callers may give
constexpr DWORD OPENFILENAME_SIZE_WIN32 = 88;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;

BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// ---- Font dialog --------------------------------------------------------------------------
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;             // the printer, with CF_PRINTERFONTS
    LOGFONT* lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT; out always
    INT iPointSize;      // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;  // in and out with CF_EFFECTS
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    void* hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin;  // points, with CF_LIMITSIZE
    INT nSizeMax;
};
using LPCHOOSEFONT = CHOOSEFONT*;
constexpr DWORD CHOOSEFONT_SIZE_WIN32 = 60;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;
constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
constexpr WORD PRINTER_FONTTYPE = 0x4000;

BOOL ChooseFont(CHOOSEFONT* cf);

// ---- Print dialog ---------------------------------------------------------------------------
struct DEVNAMES {
    WORD wDriverOffset;  // characters from the start of the block
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;   // DEVMODE*
    HGLOBAL hDevNames;  // DEVNAMES*
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    void* hInstance;
    LPARAM lCustData;
    void* lpfnPrintHook;
    void* lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using LPPRINTDLG = PRINTDLG*;
constexpr DWORD PRINTDLG_SIZE_WIN32 = 66;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

BOOL PrintDlg(PRINTDLG* pd);

// ---- What the backend is asked ----------------------------------------------------------------
namespace plat::dialogs {

using RequestBase = plat::ui::CommonDialogRequest;

struct FileFilter {
    std::string name;     // "Databases"
    std::string pattern;  // "*.db;*.mdb"
};

// kind "file"
class FileRequest : public RequestBase {
public:
    const char* kind() const override { return "file"; }
    bool save = false;
    std::string title;  // empty: the dialog's own ("Open", "Save As")
    std::vector<FileFilter> filters;
    int filterIndex = 1;           // 1-based
    std::string folder;            // the folder it starts in, Windows form
    std::string fileName;          // the name proposed
    std::string defaultExtension;  // without the dot
    DWORD flags = 0;
    std::string complaint;  // why the last answer was sent back; empty the first time
    // The answer: the file (Windows form, a full Linux path, or a name in
    // `folder`), and the filter in use (0 leaves filterIndex).
    std::string path;
    int chosenFilter = 0;
};

// kind "font"
class FontRequest : public RequestBase {
public:
    const char* kind() const override { return "font"; }
    DWORD flags = 0;
    bool haveInitial = false;  // CF_INITTOLOGFONTSTRUCT: `font` is where it starts
    int dpi = 96;              // the device the size is for (the printer with CF_PRINTERFONTS)
    int minPoints = 0;         // CF_LIMITSIZE
    int maxPoints = 0;
    std::string complaint;
    // In: where the dialog starts. Out: the choice. Face, weight, italic,
    // underline and strike-out are read from `font`; the size from `pointSize`.
    LOGFONT font{};
    int pointSize = 0;  // tenths of a point
    COLORREF color = 0;
};

// kind "print"
class PrintRequest : public RequestBase {
public:
    const char* kind() const override { return "print"; }
    bool setup = false;  // print setup: printer, paper and orientation only
    DWORD flags = 0;     // the PD_ flags the caller gave
    std::vector<plat::print::PrinterInfo> printers;
    WORD minPage = 0;
    WORD maxPage = 0;
    std::string complaint;
    // In: where the dialog starts. Out: the choice. devMode's orientation,
    // paper size and copies are read; `range` is PD_ALLPAGES, PD_SELECTION
    // or PD_PAGENUMS.
    std::string printer;
    DEVMODE devMode{};
    WORD copies = 1;
    DWORD range = PD_ALLPAGES;
    WORD fromPage = 0;
    WORD toPage = 0;
    bool collate = false;
};

// kind "preview": the pages of a print preview to show until the user closes
// them. `print` set in the answer asks to print the document after.
class PreviewRequest : public RequestBase {
public:
    const char* kind() const override { return "preview"; }
    std::shared_ptr<plat::print::PreviewDocument> document;
    std::string title;
    bool print = false;
};

// Asks the backend of blocking calls (plat::ui::backend()); true when the
// user confirmed.
bool ask(RequestBase& request);

// Puts a printer and its settings into a PRINTDLG's device mode and names
// (new blocks in place of the old), so a dialog starts there or a DC can be made.
void usePrinter(PRINTDLG& pd, const plat::print::Selection& printer);

}  // namespace plat::dialogs

// ---- MFC ----------------------------------------------------------------------------------------
class CFontDialog {
public:
    explicit CFontDialog(LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS, CDC* printer = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFontDialog() = default;
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

    virtual INT_PTR DoModal();  // IDOK (1) or IDCANCEL (2)
    void GetCurrentFont(LOGFONT* lf) const;
    CString GetFaceName() const;
    int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_cf.lpLogFont->lfWeight; }
    BOOL IsStrikeOut() const { return m_cf.lpLogFont->lfStrikeOut ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_cf.lpLogFont->lfUnderline ? TRUE : FALSE; }
    BOOL IsBold() const { return m_cf.lpLogFont->lfWeight == FW_BOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_cf.lpLogFont->lfItalic ? TRUE : FALSE; }

private:
    CWnd* parent_;
};

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                          CWnd* parent = nullptr);
    // Frees the device mode and names it holds; the DC is its caller's.
    virtual ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    PRINTDLG m_pd;

    virtual INT_PTR DoModal();  // IDOK or IDCANCEL
    // The default printer without a dialog (PD_RETURNDEFAULT).
    BOOL GetDefaults();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A DC for the device mode and names it holds, kept in m_pd.hDC.
    HDC CreatePrinterDC();
    DEVMODE* GetDevMode() const { return static_cast<DEVMODE*>(m_pd.hDevMode); }
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) ? TRUE : FALSE; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

private:
    CWnd* parent_;
};
