// CBrastowApp: printers, drives, text files and the number check.
#include <cctype>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "brastow/brastowapp.h"
#include "brastow/richeditstream.h"
#include "platform/commondialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/mfc.h"
#include "platform/number.h"
#include "platform/richedit.h"

// ---- Printers -------------------------------------------------------------------------------------

HDC CBrastowApp::SelectPrinter(HWND owner) {
    // PD_PRINTSETUP shows the setup dialog, and PD_RETURNDC has it hand back a device context for
    // the chosen printer. The caller owns that context; a cancelled dialog gives null.
    PRINTDLG pd{};
    pd.lStructSize = PRINTDLG_SIZE_WIN32;
    pd.hwndOwner = owner;
    pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
    pd.nFromPage = 1;
    pd.nToPage = 1;
    pd.nCopies = 1;
    BOOL chosen = PrintDlg(&pd);
    CoTaskMemFree(pd.hDevMode);
    CoTaskMemFree(pd.hDevNames);
    return chosen ? pd.hDC : nullptr;
}

DEVMODE* CBrastowApp::GetDefaultPrinterDevMode(const char* printerName) {
    if (!printerName) return nullptr;
    // A call with mode 0 only asks for the size. It has to be asked because a driver may keep
    // private data behind the DEVMODE structure, so sizeof would be too small.
    LONG size = DocumentProperties(nullptr, nullptr, printerName, nullptr, nullptr, 0);
    if (size < 1) return nullptr;
    auto* devMode = static_cast<DEVMODE*>(CoTaskMemAlloc(static_cast<size_t>(size)));
    if (!devMode) return nullptr;
    std::memset(devMode, 0, static_cast<size_t>(size));
    if (DocumentProperties(nullptr, nullptr, printerName, devMode, nullptr, DM_OUT_BUFFER) < 0) {
        CoTaskMemFree(devMode);
        return nullptr;
    }
    // The caller frees this with CoTaskMemFree.
    return devMode;
}

HDC CBrastowApp::GetPrinterDC(const char* printerName) {
    if (!printerName) return nullptr;
    DEVMODE* devMode = GetDefaultPrinterDevMode(printerName);
    // devMode may be null here when the settings could not be read; CreateDC then uses the
    // driver's defaults. It is needed only during this call, so it is freed straight after.
    HDC dc = CreateDC(nullptr, printerName, nullptr, devMode);
    CoTaskMemFree(devMode);
    return dc;
}

char* CBrastowApp::GetDefaultPrinterName() {
    CString name = GetProfileString("windows", "device", "none");
    if (name.IsEmpty()) return nullptr;
    // The extra byte takes the terminator along. The copy belongs to the caller, who frees it with
    // CoTaskMemFree as GetDefaultPrinterDC does.
    auto* copy = static_cast<char*>(CoTaskMemAlloc(name.str().size() + 1));
    if (copy) std::memcpy(copy, name.GetString(), name.str().size() + 1);
    return copy;
}

HDC CBrastowApp::GetDefaultPrinterDC() {
    char* name = GetDefaultPrinterName();
    if (!name) return nullptr;
    HDC dc = GetPrinterDC(name);
    CoTaskMemFree(name);
    return dc;
}

// ---- Drives and numbers -------------------------------------------------------------------------------

DWORD CBrastowApp::GetDrives() { return GetLogicalDrives(); }

// Only the first character of drive counts, in either case, so "d", "D:" and "d:\data" all ask
// about drive D.
BOOL CBrastowApp::IsDriveType(const char* drive, UINT type) {
    if (!drive || !*drive) return FALSE;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*drive)));
    DWORD present = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, bit 1 for B and so on: for D, i is 3 and the mask is 8. A drive that
        // is not present falls through to FALSE without its type being asked.
        if (!(present & (1u << i)) || letter != 'A' + i) continue;
        const char root[] = {static_cast<char>('A' + i), ':', '\\', '\0'};
        return GetDriveType(root) == type ? TRUE : FALSE;
    }
    return FALSE;
}

// Answers 0 for text that is no number, 1 for a number without a point and 2 for one with a point.
int CBrastowApp::IsNumber(CString text) {
    bool point = false;
    if (!plat::parseNumber(text.str(), nullptr, &point)) return 0;
    return point ? 2 : 1;
}

// ---- Text files ----------------------------------------------------------------------------------------

namespace {

// Gives the process's current folder back when it goes, whatever happened.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() { kept_ = GetCurrentDirectory(sizeof folder_, folder_) > 0; }
    ~KeepCurrentFolder() {
        if (kept_) SetCurrentDirectory(folder_);
    }

private:
    char folder_[MAX_PATH] = {};
    bool kept_ = false;
};

// The file dialog into the caller's buffer: S_OK chosen, S_FALSE cancelled, E_FAIL failed.
HRESULT chooseFile(char* fileName, HWND owner, bool save, bool rich) {
    // The explicit NUL and the literal's own together end the filter list.
    static const char kAll[] = "All Files\0*.*\0";
    static const char kRtf[] = "Rtf Files\0*.rtf\0";
    char title[MAX_PATH] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_WIN32;
    ofn.hwndOwner = save ? nullptr : owner;
    ofn.lpstrFilter = save && rich ? kRtf : kAll;
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = !save && rich ? "" : ".";
    // Loading insists on a file that exists; saving may name a new one, but its folder must exist
    // in both cases.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_LONGNAMES | (save ? 0 : OFN_FILEMUSTEXIST);
    if (save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn)) return S_OK;
    // The dialog returns false both for a cancel and for an error; an extended error of 0 means
    // the user cancelled.
    return CommDlgExtendedError() == 0 ? S_FALSE : E_FAIL;
}

HRESULT writeFile(const char* path, const char* bytes, size_t count) {
    // CREATE_ALWAYS empties a file that exists, so its old content is gone even if the write below
    // fails.
    HANDLE h = CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
    DWORD written = 0;
    // Zero bytes count as success without a write and leave an empty file. A short write counts as
    // a failure.
    bool ok = count == 0 || (WriteFile(h, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count);
    // CloseHandle stands first so that it runs even when ok is already false.
    ok = CloseHandle(h) && ok;
    return ok ? S_OK : E_FAIL;
}

// The whole file, up to its first null byte.
HRESULT readFile(const char* path, std::string& text) {
    HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
    HRESULT hr = S_OK;
    try {
        char chunk[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(h, chunk, sizeof chunk, &got, nullptr)) {
                hr = E_FAIL;
                break;
            }
            // A successful read of zero bytes marks the end of the file.
            if (got == 0) break;
            text.append(chunk, got);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is caught here so that the handle is still closed below. The text
        // may then be partial, which is why getText looks at the result before using it.
        hr = E_FAIL;
    }
    CloseHandle(h);
    text.resize(std::strlen(text.c_str()));
    return hr;
}

HRESULT putText(const char* fileName, HWND control, bool rich) {
    if (!rich) {
        CString text;
        CWnd::FromHandle(control)->GetWindowText(text);
        return writeFile(fileName, text.GetString(), text.str().size());
    }
    _richEditStreamOut out{nullptr, 0};
    if (!brastow::richstream::streamOut(control, &out)) {
        // The stream may have filled part of the buffer before it failed, so it is freed on this
        // path too.
        CoTaskMemFree(out.buffer);
        return E_FAIL;
    }
    HRESULT hr = writeFile(fileName, out.buffer, static_cast<size_t>(out.length));
    CoTaskMemFree(out.buffer);
    return hr;
}

HRESULT getText(const char* fileName, HWND control, bool rich) {
    std::string text;
    if (HRESULT hr = readFile(fileName, text); hr != S_OK) return hr;
    if (!rich) {
        SetWindowText(control, text.c_str());
        return S_OK;
    }
    // The stream structure counts in LONG, so a longer text could not be described by it.
    if (text.size() > static_cast<size_t>(LONG_MAX)) return E_FAIL;
    _richEditStreamIn in{text.data(), static_cast<LONG>(text.size()), 0};
    DWORD error = 0;
    brastow::richstream::streamIn(control, &in, &error);
    if (error) return E_FAIL;
    // Puts the caret at the start, with nothing selected.
    SendMessage(control, EM_SETSEL, 0, 0);
    return S_OK;
}

// Saves (save) or loads the control's text through the file dialog.
HRESULT moveText(char* fileName, const CWnd* control, bool save, bool rich) {
    // fileName is both the dialog's starting name and the place for the chosen one, so it must be
    // terminated and hold MAX_PATH characters.
    HWND hwnd = control ? control->m_hWnd : nullptr;
    if (!fileName || !hwnd) return E_UNEXPECTED;
    // Declared before the dialog, which may change the current folder, and alive until the file
    // has been read or written, so a relative name still resolves as the dialog left it.
    KeepCurrentFolder keep;
    HRESULT hr = chooseFile(fileName, hwnd, save, rich);
    // A cancel comes back to the caller as S_FALSE, with neither the file nor the control touched.
    if (hr != S_OK) return hr;
    return save ? putText(fileName, hwnd, rich) : getText(fileName, hwnd, rich);
}

}  // namespace

// The control's type picks the format: a CEdit moves plain text, a CRichEditCtrl goes through the
// rich-text stream.
HRESULT CBrastowApp::FilePut(char* fileName, CEdit* edit) { return moveText(fileName, edit, true, false); }
HRESULT CBrastowApp::FileGet(char* fileName, CEdit* edit) { return moveText(fileName, edit, false, false); }
HRESULT CBrastowApp::FilePut(char* fileName, CRichEditCtrl* richEdit) {
    return moveText(fileName, richEdit, true, true);
}
HRESULT CBrastowApp::FileGet(char* fileName, CRichEditCtrl* richEdit) {
    return moveText(fileName, richEdit, false, true);
}
