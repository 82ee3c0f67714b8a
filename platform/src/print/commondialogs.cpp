// The common dialogs: each builds its request, asks the backend, checks the
// answer as the real dialog would (sending it back with the reason when it
// fails) and writes the result into the caller's structure.
#include "platform/commondialogs.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <functional>

#include "gdi/gdi_internal.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/mfc.h"
#include "platform/paths.h"

namespace {

// A backend that keeps giving answers the dialog cannot take is cancelled.
constexpr int kMaxRounds = 50;

thread_local DWORD g_error = 0;

BOOL fail(DWORD code) {
    g_error = code;
    return FALSE;
}

bool sizeOk(DWORD given, size_t ours, std::initializer_list<DWORD> win32) {
    if (given == ours) return true;
    for (DWORD w : win32)
        if (given == w) return true;
    return false;
}

// ---- Files ---------------------------------------------------------------------------------

std::vector<plat::dialogs::FileFilter> parseFilters(LPCSTR f) {
    std::vector<plat::dialogs::FileFilter> out;
    while (f && *f) {
        plat::dialogs::FileFilter filter;
        filter.name = f;
        f += std::strlen(f) + 1;
        if (!*f) break;
        filter.pattern = f;
        f += std::strlen(f) + 1;
        out.push_back(std::move(filter));
    }
    return out;
}

size_t nameStart(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool isDirectory(const std::string& linux) {
    struct stat st {};
    return !linux.empty() && ::stat(linux.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& linux) {
    struct stat st {};
    return !linux.empty() && ::stat(linux.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The answer as a full Windows path: a Linux path is mapped, a bare name is
// taken in the dialog's folder.
std::string fullPathOf(const plat::dialogs::FileRequest& req) {
    const std::string& p = req.path;
    if (p.empty()) return {};
    if (p[0] == '/') return plat::paths::toWindows(p);
    bool drive = p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
    if (drive || p[0] == '\\') return plat::paths::fullWindows(p);
    return plat::paths::fullWindows(req.folder + "\\" + p);
}

// Why the chosen file cannot be taken; empty when it can.
std::string fileComplaint(std::string& full, const plat::dialogs::FileRequest& req) {
    std::string name = full.substr(nameStart(full));
    if (full.empty() || name.empty()) return "The file name is not valid.";
    if (!req.defaultExtension.empty() && name.find('.') == std::string::npos) {
        full += "." + req.defaultExtension;
        name = full.substr(nameStart(full));
    }
    std::string linux = plat::paths::toLinux(full);
    if (linux.empty()) return full.substr(0, 2) + " is not accessible.";
    if (isDirectory(linux)) return name + "\nis a folder. Choose a file.";
    bool pathMust = req.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    std::string folder = linux.substr(0, linux.find_last_of('/') + 1);
    if (pathMust && !isDirectory(folder.empty() ? "/" : folder))
        return name + "\nPath does not exist.\nCheck the path and try again.";
    if ((req.flags & OFN_FILEMUSTEXIST) && !isFile(linux))
        return name + "\nFile not found.\nCheck the file name and try again.";
    return {};
}

BOOL fileDialog(OPENFILENAME* ofn, bool save) {
    g_error = 0;
    if (!ofn) return fail(CDERR_INITIALIZATION);
    if (!sizeOk(ofn->lStructSize, sizeof(OPENFILENAME), {OPENFILENAME_SIZE_VERSION_400, OPENFILENAME_SIZE_WIN32}))
        return fail(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return fail(CDERR_INITIALIZATION);

    plat::dialogs::FileRequest req;
    req.owner = ofn->hwndOwner;
    req.save = save;
    req.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    req.filters = parseFilters(ofn->lpstrFilter);
    req.filterIndex = ofn->nFilterIndex ? static_cast<int>(ofn->nFilterIndex) : 1;
    req.flags = ofn->Flags;
    if (ofn->lpstrDefExt) {
        req.defaultExtension = ofn->lpstrDefExt;
        // Windows wants it without the dot; callers that give one mean the same.
        while (!req.defaultExtension.empty() && req.defaultExtension[0] == '.') req.defaultExtension.erase(0, 1);
    }
    std::string proposed(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    size_t split = nameStart(proposed);
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        req.folder = plat::paths::fullWindows(ofn->lpstrInitialDir);
    else if (split > 0)
        req.folder = plat::paths::fullWindows(proposed.substr(0, split));
    if (req.folder.empty()) req.folder = plat::paths::fullWindows(".");
    req.fileName = proposed.substr(split);

    std::string full;
    for (int round = 0;; ++round) {
        if (round == kMaxRounds) return FALSE;
        req.path.clear();
        req.chosenFilter = 0;
        if (!plat::dialogs::ask(req)) return FALSE;
        full = fullPathOf(req);
        req.complaint = fileComplaint(full, req);
        if (req.complaint.empty()) break;
    }

    if (full.size() + 1 > ofn->nMaxFile) {
        // Windows puts the size needed in the first two bytes.
        if (ofn->nMaxFile >= 2) {
            WORD need = static_cast<WORD>(full.size() + 1);
            std::memcpy(ofn->lpstrFile, &need, sizeof need);
        }
        return fail(FNERR_BUFFERTOOSMALL);
    }
    std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
    size_t nameAt = nameStart(full);
    std::string name = full.substr(nameAt);
    size_t dot = name.rfind('.');
    ofn->nFileOffset = static_cast<WORD>(nameAt);
    ofn->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(nameAt + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > name.size())
        std::memcpy(ofn->lpstrFileTitle, name.c_str(), name.size() + 1);
    int filter = req.chosenFilter ? req.chosenFilter : req.filterIndex;
    if (filter >= 1 && filter <= static_cast<int>(req.filters.size())) ofn->nFilterIndex = static_cast<DWORD>(filter);
    // The dialog leaves the process in the chosen file's folder unless told not to.
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectory(full.substr(0, nameAt).c_str());
    return TRUE;
}

// ---- Fonts ---------------------------------------------------------------------------------

BYTE pitchOf(const LOGFONT& lf) {
    std::string family = plat::gdi::resolvedFamily(lf);
    if (family.find("Mono") != std::string::npos) return FIXED_PITCH | FF_MODERN;
    if (family.find("Serif") != std::string::npos && family.find("Sans") == std::string::npos)
        return VARIABLE_PITCH | FF_ROMAN;
    return VARIABLE_PITCH | FF_SWISS;
}

std::string fontComplaint(const plat::dialogs::FontRequest& req) {
    if (!req.font.lfFaceName[0]) return "There is no font with that name.\nChoose a font from the list of fonts.";
    if (req.pointSize <= 0) return "Size must be a number.";
    if ((req.flags & CF_LIMITSIZE) && (req.pointSize < req.minPoints * 10 || req.pointSize > req.maxPoints * 10))
        return "Size must be between " + std::to_string(req.minPoints) + " and " + std::to_string(req.maxPoints) +
               " points.";
    return {};
}

// ---- Printers ------------------------------------------------------------------------------

HGLOBAL newDevNames(const std::string& device, bool isDefault) {
    static const char kDriver[] = "winspool";
    size_t header = sizeof(DEVNAMES);
    size_t size = header + sizeof kDriver + device.size() + 1 + 1;
    char* block = static_cast<char*>(CoTaskMemAlloc(size));
    if (!block) return nullptr;
    std::memset(block, 0, size);
    auto* dn = reinterpret_cast<DEVNAMES*>(block);
    dn->wDriverOffset = static_cast<WORD>(header);
    dn->wDeviceOffset = static_cast<WORD>(header + sizeof kDriver);
    dn->wOutputOffset = static_cast<WORD>(header + sizeof kDriver + device.size() + 1);
    dn->wDefault = isDefault ? DN_DEFAULTPRN : 0;
    std::memcpy(block + dn->wDriverOffset, kDriver, sizeof kDriver);
    std::memcpy(block + dn->wDeviceOffset, device.c_str(), device.size() + 1);
    return block;
}

std::string devNamesString(HGLOBAL names, WORD DEVNAMES::*offset) {
    if (!names) return {};
    const char* block = static_cast<const char*>(names);
    return block + (static_cast<const DEVNAMES*>(names)->*offset);
}

std::string printComplaint(const plat::dialogs::PrintRequest& req) {
    if (!plat::print::findPrinter(req.printer)) return "Printer \"" + req.printer + "\" was not found.";
    if (req.setup) return {};
    if (req.copies < 1 || req.copies > 9999) return "The number of copies must be between 1 and 9999.";
    if (req.range == PD_SELECTION && (req.flags & PD_NOSELECTION)) return "There is no selection to print.";
    if (req.range == PD_PAGENUMS) {
        if (req.flags & PD_NOPAGENUMS) return "Pages cannot be chosen for this document.";
        if (req.fromPage > req.toPage || req.fromPage < req.minPage || req.toPage > req.maxPage)
            return "Enter pages between " + std::to_string(req.minPage) + " and " + std::to_string(req.maxPage) + ".";
    }
    return {};
}

}  // namespace

// ---- The backend ------------------------------------------------------------------------------

namespace plat::dialogs {
bool ask(RequestBase& request) {
    const plat::ui::ModalComing modal;
    return plat::ui::backend().commonDialog(request);
}

void usePrinter(PRINTDLG& pd, const plat::print::Selection& printer) {
    DEVMODE dm = printer.devMode;
    std::memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
    std::strncpy(dm.dmDeviceName, printer.printer.c_str(), CCHDEVICENAME - 1);
    dm.dmSize = sizeof dm;
    // The caller's blocks are ours from an earlier call.
    CoTaskMemFree(pd.hDevMode);
    CoTaskMemFree(pd.hDevNames);
    pd.hDevMode = CoTaskMemAlloc(sizeof(DEVMODE));
    if (pd.hDevMode) std::memcpy(pd.hDevMode, &dm, sizeof dm);
    pd.hDevNames = newDevNames(printer.printer, plat::equalsNoCase(printer.printer, plat::print::defaultPrinterName()));
}
}  // namespace plat::dialogs

DWORD CommDlgExtendedError() { return g_error; }

BOOL GetOpenFileName(OPENFILENAME* ofn) { return fileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return fileDialog(ofn, true); }

BOOL ChooseFont(CHOOSEFONT* cf) {
    g_error = 0;
    if (!cf) return fail(CDERR_INITIALIZATION);
    if (!sizeOk(cf->lStructSize, sizeof(CHOOSEFONT), {CHOOSEFONT_SIZE_WIN32})) return fail(CDERR_STRUCTSIZE);
    if (!cf->lpLogFont) return fail(CDERR_INITIALIZATION);
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) return fail(CFERR_MAXLESSTHANMIN);

    plat::dialogs::FontRequest req;
    req.owner = cf->hwndOwner;
    req.flags = cf->Flags;
    bool printer = (cf->Flags & CF_PRINTERFONTS) && cf->hDC;
    req.dpi = printer ? GetDeviceCaps(cf->hDC, LOGPIXELSY) : 96;
    if (req.dpi <= 0) req.dpi = 96;
    req.minPoints = cf->nSizeMin;
    req.maxPoints = cf->nSizeMax;
    req.haveInitial = (cf->Flags & CF_INITTOLOGFONTSTRUCT) != 0;
    if (req.haveInitial) {
        req.font = *cf->lpLogFont;
        if (cf->lpLogFont->lfHeight) req.pointSize = MulDiv(std::abs(cf->lpLogFont->lfHeight), 72, req.dpi) * 10;
    }
    // A size set by the caller is where the dialog starts.
    if (cf->iPointSize > 0) req.pointSize = cf->iPointSize;
    if (cf->Flags & CF_EFFECTS) req.color = cf->rgbColors;

    for (int round = 0;; ++round) {
        if (round == kMaxRounds) return FALSE;
        if (!plat::dialogs::ask(req)) return FALSE;
        req.complaint = fontComplaint(req);
        if (req.complaint.empty()) break;
    }

    LOGFONT out{};
    out.lfHeight = -MulDiv(req.pointSize, req.dpi, 720);
    out.lfWeight = req.font.lfWeight ? req.font.lfWeight : FW_NORMAL;
    out.lfItalic = req.font.lfItalic ? 1 : 0;
    if (cf->Flags & CF_EFFECTS) {
        out.lfUnderline = req.font.lfUnderline ? 1 : 0;
        out.lfStrikeOut = req.font.lfStrikeOut ? 1 : 0;
    }
    out.lfCharSet = req.font.lfCharSet;
    out.lfOutPrecision = 3;   // OUT_STROKE_PRECIS, as the dialog reports TrueType faces
    out.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
    out.lfQuality = 1;
    std::memcpy(out.lfFaceName, req.font.lfFaceName, LF_FACESIZE);
    out.lfFaceName[LF_FACESIZE - 1] = '\0';
    out.lfPitchAndFamily = pitchOf(out);
    *cf->lpLogFont = out;
    cf->iPointSize = req.pointSize;
    if (cf->Flags & CF_EFFECTS) cf->rgbColors = req.color;
    cf->nFontType = static_cast<WORD>((printer ? PRINTER_FONTTYPE : SCREEN_FONTTYPE) |
                                      (out.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                      (out.lfItalic ? ITALIC_FONTTYPE : 0));
    return TRUE;
}

BOOL PrintDlg(PRINTDLG* pd) {
    g_error = 0;
    if (!pd) return fail(CDERR_INITIALIZATION);
    if (!sizeOk(pd->lStructSize, sizeof(PRINTDLG), {PRINTDLG_SIZE_WIN32})) return fail(CDERR_STRUCTSIZE);

    std::string name;
    DEVMODE dm{};
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
        auto def = plat::print::printers().front();
        name = def.name;
        dm = def.settings;
    } else {
        plat::dialogs::PrintRequest req;
        req.owner = pd->hwndOwner;
        req.setup = (pd->Flags & PD_PRINTSETUP) != 0;
        req.flags = pd->Flags;
        req.printers = plat::print::printers();
        req.minPage = pd->nMinPage;
        req.maxPage = pd->nMaxPage;
        // It starts on the printer and settings given, else on the default.
        auto given = plat::print::findPrinter(devNamesString(pd->hDevNames, &DEVNAMES::wDeviceOffset));
        plat::print::PrinterInfo start = given ? *given : req.printers.front();
        req.printer = start.name;
        req.devMode = plat::gdi::mergeDevMode(start.settings, static_cast<const DEVMODE*>(pd->hDevMode));
        bool devModeCopies = (pd->Flags & PD_USEDEVMODECOPIES) && (req.devMode.dmFields & DM_COPIES);
        req.copies = devModeCopies ? static_cast<WORD>(std::max<SHORT>(1, req.devMode.dmCopies))
                                   : std::max<WORD>(1, pd->nCopies);
        req.range = pd->Flags & (PD_SELECTION | PD_PAGENUMS);
        req.fromPage = pd->nFromPage;
        req.toPage = pd->nToPage;
        req.collate = (pd->Flags & PD_COLLATE) != 0;
        for (int round = 0;; ++round) {
            if (round == kMaxRounds) return FALSE;
            if (!plat::dialogs::ask(req)) return FALSE;
            req.complaint = printComplaint(req);
            if (req.complaint.empty()) break;
            if (!plat::print::findPrinter(req.printer)) req.printer = start.name;
        }
        auto chosen = plat::print::findPrinter(req.printer);
        name = chosen->name;
        dm = plat::gdi::mergeDevMode(chosen->settings, &req.devMode);
        if (!req.setup) {
            if (pd->Flags & PD_USEDEVMODECOPIES) {
                dm.dmCopies = static_cast<SHORT>(req.copies);
                dm.dmFields |= DM_COPIES;
                pd->nCopies = 1;
            } else {
                dm.dmCopies = 1;
                pd->nCopies = req.copies;
            }
            pd->Flags =
                (pd->Flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE)) | req.range | (req.collate ? PD_COLLATE : 0);
            if (req.range == PD_PAGENUMS) {
                pd->nFromPage = req.fromPage;
                pd->nToPage = req.toPage;
            }
        }
    }
    plat::dialogs::usePrinter(*pd, plat::print::Selection{name, dm});
    if (!pd->hDevMode || !pd->hDevNames) return fail(CDERR_MEMALLOCFAILURE);
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC(nullptr, name.c_str(), nullptr, &dm)
                                            : CreateIC(nullptr, name.c_str(), nullptr, &dm);
        if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
    }
    return TRUE;
}

// ---- CFontDialog ---------------------------------------------------------------------------

CFontDialog::CFontDialog(LOGFONT* initial, DWORD flags, CDC* printer, CWnd* parent) : parent_(parent) {
    std::memset(&m_cf, 0, sizeof m_cf);
    std::memset(&m_lf, 0, sizeof m_lf);
    m_cf.lStructSize = sizeof m_cf;
    m_cf.Flags = flags;
    if (initial) {
        m_cf.lpLogFont = initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        m_lf = *initial;
    } else {
        m_cf.lpLogFont = &m_lf;
    }
    if (printer && printer->m_hDC) {
        m_cf.hDC = printer->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = parent_ ? parent_->GetSafeHwnd() : nullptr;
    BOOL ok = ::ChooseFont(&m_cf);
    if (ok && m_cf.lpLogFont) m_lf = *m_cf.lpLogFont;
    return ok ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LOGFONT* lf) const {
    if (lf) *lf = m_lf;
}

CString CFontDialog::GetFaceName() const {
    return m_cf.lpLogFont
               ? CString(std::string(m_cf.lpLogFont->lfFaceName, strnlen(m_cf.lpLogFont->lfFaceName, LF_FACESIZE)))
               : CString();
}

// ---- CPrintDialog ---------------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : parent_(parent) {
    std::memset(&m_pd, 0, sizeof m_pd);
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.Flags &= ~PD_RETURNIC;
}

CPrintDialog::~CPrintDialog() {
    CoTaskMemFree(m_pd.hDevMode);
    CoTaskMemFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal() {
    if (parent_) m_pd.hwndOwner = parent_->GetSafeHwnd();
    return ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    m_pd.Flags |= PD_RETURNDEFAULT;
    CoTaskMemFree(m_pd.hDevMode);
    CoTaskMemFree(m_pd.hDevNames);
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    BOOL ok = ::PrintDlg(&m_pd);
    m_pd.Flags &= ~PD_RETURNDEFAULT;
    return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
    std::string device = devNamesString(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
    m_pd.hDC = device.empty() ? nullptr : ::CreateDC(nullptr, device.c_str(), nullptr, GetDevMode());
    return m_pd.hDC;
}

CString CPrintDialog::GetDeviceName() const { return devNamesString(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetDriverName() const { return devNamesString(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetPortName() const { return devNamesString(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }

int CPrintDialog::GetCopies() const {
    if ((m_pd.Flags & PD_USEDEVMODECOPIES) && GetDevMode()) return GetDevMode()->dmCopies;
    return m_pd.nCopies;
}
