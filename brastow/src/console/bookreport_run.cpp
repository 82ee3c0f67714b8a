// bookReport: running a report through the console's "Query" page, from SQL
// text or from a report SQL file, and the report font.
#include <string>

#include "brastow/bookmfcsql.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookreport.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"

namespace {
// Report SQL files live in the system's Reports folder on the install drive.
constexpr const char* kReportsFolder = "\\Kestrane40\\Reports";

// The drive part of "InstallDrive": its first two characters.
std::string installDrive() { return BrastowApp.getProfileString("InstallDrive", "C:").str().substr(0, 2); }

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && plat::equalsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

void tell(BookSQL* book, const std::string& text) {
    plat::diag::log("report runner: %s", text.c_str());
    MessageBox(book ? book->GetSafeHwnd() : nullptr, text.c_str(), "Report File", MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

namespace brastow {
// The path of a report SQL file: the drive of "InstallDrive" followed by the
// name without a drive of its own, with a "\" between them when neither has one.
std::string reportFilePath(const std::string& drive, const std::string& name) {
    const size_t colon = name.find(':', 1);
    const std::string rest = colon == std::string::npos ? name : name.substr(colon + 1);
    std::string path = drive;
    if (drive.find('\\') == std::string::npos && (rest.empty() || rest[0] != '\\')) path += '\\';
    return path + rest;
}
}  // namespace brastow

LONG bookReport::reportExec(LONG* rows) {
    // A report with nowhere to run has not run.
    if (!pMfcSQL || !pBookSQL || !pBookSQL->pPageQuery) return E_UNEXPECTED;
    return pBookSQL->pPageQuery->PageQueryOk(0, rows);
}

LONG bookReport::reportExecFromSQL(CString sql, LONG* rows) {
    return reportRun(sql.GetString(), sql.GetLength(), rows);
}

LONG bookReport::reportExecFromFile(LONG* rows) {
    if (!szReportFile[0]) return E_UNEXPECTED;
    const std::string drive = installDrive();
    const std::string path = plat::paths::fullWindows(brastow::reportFilePath(drive, szReportFile));
    const std::string folder = plat::paths::fullWindows(drive + kReportsFolder);
    // Report SQL runs as it stands, so only the system's own report files
    // are taken: a name that leads elsewhere is refused.
    if (path.empty() || folder.empty() || !startsWithNoCase(path, folder + "\\")) {
        tell(pBookSQL, "The report file " + brastow::reportFilePath(drive, szReportFile) +
                           " is not in the Reports folder " + drive + kReportsFolder + ".");
        return E_FAIL;
    }
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        tell(pBookSQL, "The report file " + path + " cannot be read.");
        return E_FAIL;
    }
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    UINT read = 0;
    try {
        read = text.empty() ? 0 : file.Read(text.data(), static_cast<UINT>(text.size()));
    } catch (const CException&) {
        file.Abort();
        tell(pBookSQL, "The report file " + path + " cannot be read.");
        return E_FAIL;
    }
    file.Close();
    text.resize(read);
    return reportRun(text.c_str(), static_cast<LONG>(text.size()), rows);
}

// The statement into the "Query" page's entry and run from there; the entry
// is emptied after a run that went well and keeps a failed statement.
LONG bookReport::reportRun(const char* text, LONG length, LONG* rows) {
    LONG hr = reportSetExecStr(text, length);
    if (hr == S_OK) {
        BookPageSQL* query = pBookSQL ? pBookSQL->pPageQuery : nullptr;
        if (query && query->m_edit.GetSafeHwnd()) {
            query->m_edit.SetWindowText(pszExecStr);
            hr = reportExec(rows);
            if (hr == S_OK) query->m_edit.SetWindowText("");
        } else {
            hr = E_UNEXPECTED;
        }
    }
    reportSetExecStr(nullptr, 0);
    return hr;
}

LONG bookReport::reportCreateFont(int points, const char* face) {
    delete pFont;
    pFont = nullptr;
    if (!face) return S_OK;
    pFont = new CFont;
    if (!pFont->CreatePointFont(points * 10, face)) {
        delete pFont;
        pFont = nullptr;
        return E_FAIL;
    }
    // Through the view's own font, which may change the format of its
    // protected markers too.
    if (pRichEdit && pRichEdit->GetSafeHwnd()) {
        pRichEdit->bookEditCreateFont(points, face, 0, nullptr);
        pRichEdit->bookEditSetFont();
    }
    return S_OK;
}
