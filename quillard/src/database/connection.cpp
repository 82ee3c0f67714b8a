// The database object's connection: construction, the choice of the
// connection, the shared query connection and the file dialogs.
#include <cstdlib>
#include <cstring>

#include "brastow/book.h"
#include "brastow/brastowappinterface.h"
#include "platform/commondialogs.h"
#include "platform/database.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "quillard/kestranecdatabase.h"
#include "platform/number.h"
#include "quillard/quillard.h"

namespace {

bool isOurs(const CString& connect) { return plat::db::isOurDatabase(connect.str()); }

// Names a database file of ours, whether or not the file is still there.
bool namesOurFile(const CString& connect) { return !plat::db::databaseFile(connect.str()).empty(); }

// What a connect string names in "Database=", up to its ";".
CString databaseValue(const CString& connect) {
    return CString(plat::db::ConnectString(connect.str()).get("Database"));
}

void copyOut(char* buffer, size_t size, const std::string& text) {
    if (!buffer || !size) return;
    std::strncpy(buffer, text.c_str(), size - 1);
    buffer[size - 1] = '\0';
}

struct FileDialog {
    const char* title;
    const char* filter;  // name and pattern pairs, each ended by a null, the list by a second
    const char* defaultExtension;
    const char* initialFolder;
    DWORD flags;
};

// The open-file dialog of the three file operations: the chosen path in
// `file`, and the folder it was chosen in (or the dialog's initial one) in
// `folder`; the process's current folder is left as it was.
LONG runFileDialog(const FileDialog& d, char* file, char* folder) {
    if (!file) return E_FAIL;
    QuillardApp.CurrentDir(TRUE);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = d.filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = d.initialFolder;
    ofn.lpstrTitle = d.title;
    ofn.lpstrDefExt = d.defaultExtension;
    ofn.Flags = d.flags;
    LONG result = 0;
    if (GetOpenFileName(&ofn)) {
        if (*file && folder) {
            if (d.initialFolder) {
                copyOut(folder, 256, d.initialFolder);
            } else {
                char current[256] = "";
                GetCurrentDirectory(sizeof current, current);
                copyOut(folder, 256, current);
            }
        }
    } else {
        // Cancelled, or the dialog could not run: either way nothing was chosen.
        if (DWORD error = CommDlgExtendedError())
            plat::diag::log("data: the file dialog \"%s\" failed with error 0x%x", d.title, error);
        result = E_FAIL;
    }
    QuillardApp.CurrentDir(FALSE);
    return result;
}

constexpr DWORD kMustExist = OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
constexpr const char kDatabaseFilter[] = "Databases\0*.db\0";
constexpr const char* kDatabaseTitle = "Select Database Location and Name";

}  // namespace

// ---------------------------------------------------------------- construction

kestraneCDatabase::kestraneCDatabase(book* owner, LONG* result) : m_pBook(owner) {
    LONG code = 0;
    connect(&code);
    if (code == 0) makeMemberSets();
    if (code != 0 && result) *result = code;
}

kestraneCDatabase::kestraneCDatabase() {
    LONG code = 0;
    connect(&code);
}

void kestraneCDatabase::connect(LONG* result) {
    m_pDatabase = new CDatabase;
    *result = kestraneCDatabase::ConnectCDatabase();
}

int kestraneCDatabase::DecimalPlaces() {
    return m_pBook ? m_pBook->bookGetDecimalPlaces()
                   : plat::decimalPlaces(QuillardApp.getProfileString("DecimalPlaces", "2").str());
}

// ---------------------------------------------------------------- connection

CString kestraneCDatabase::ConnectCDatabaseGetConnectStr() {
    return QuillardApp.getProfileString("ConnectStr", "Select a Database");
}

CString kestraneCDatabase::ConnectCDatabaseGetConnectStrInstalled() {
    return QuillardApp.getProfileString("ConnectStrInstalled", "");
}

LONG kestraneCDatabase::ConnectCDatabase() {
    CString connect;
    if (!m_bSelectDatabase) {
        connect = ConnectCDatabaseGetConnectStr();
        if (!connect.IsEmpty() && !isOurs(connect)) {
            // Only a database of ours whose file has gone falls back to the
            // installed one; any other text is refused as it stands.
            const bool fileGone = namesOurFile(connect);
            plat::diag::log("data: the stored connect string names no database of ours%s",
                            fileGone ? " that exists" : "");
            const CString installed = fileGone ? ConnectCDatabaseGetConnectStrInstalled() : CString();
            if (!installed.IsEmpty() && isOurs(installed)) {
                connect = installed;
                m_strConnectInstalled = installed;
            } else if (!fileGone) {
                return E_FAIL;
            }
            // Without one, the open below refuses the missing file by its name.
        }
    }
    const bool interactive = connect.IsEmpty() || m_bSelectDatabase;
    if (interactive) {
        char file[MAX_PATH] = "";
        char folder[256] = "";
        if (FileGetDB(file, folder) != 0 || !*file) return E_FAIL;
        plat::db::ConnectString chosen;
        chosen.set("Driver", "SQLite3");
        chosen.set("Database", file);
        connect = CString(chosen.str());
    }
    try {
        if (!m_pDatabase->OpenEx(connect, CDatabase::useCursorLib)) return E_FAIL;
    } catch (const CDBException& e) {
        // What the database layer says names the file or server and why (a
        // damaged or cut-short file, a read-only folder, a server that is down).
        plat::diag::log("data: the database could not be opened: %s", e.what());
        MessageBox(m_pBook ? m_pBook->GetSafeHwnd() : nullptr, e.m_strError, "Database", MB_OK | MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    if (interactive) {
        connect = GetODBCConnectStr();
        QuillardApp.writeProfileString("ConnectStr", connect);
    }
    m_strConnect = connect;
    startSharedQueries();
    return 0;
}

// The shared query connection answers on the database this object opened
// (a fallback or a choice included), never on another.
void kestraneCDatabase::startSharedQueries() {
    if (!m_pInterface) m_pInterface = new CBrastowAppInterface;
    m_pInterface->InitDB(m_strConnect);
}

CString kestraneCDatabase::ConnectCDatabaseGetConnectStrGetDrive(CString connect) {
    const CString path = databaseValue(connect);
    if (path.IsEmpty()) return CString();
    if (path.GetLength() >= 2 && path[1] == ':') return path.Left(2);
    char current[MAX_PATH] = "";
    const DWORD n = GetCurrentDirectory(sizeof current, current);
    if (n >= 2 && n < sizeof current && current[1] == ':') return CString(current, 2);
    return CString();
}

CString kestraneCDatabase::GetODBCDatabaseName() {
    CString name = databaseValue(GetODBCConnectStr());
    const int dot = name.Find('.');
    return dot >= 0 ? name.Left(dot) : name;
}

CString kestraneCDatabase::GetODBCConnectStr() { return m_pDatabase ? m_pDatabase->GetConnect() : CString(); }

// ---------------------------------------------------------------- file dialogs

LONG kestraneCDatabase::FileGetDB(char* file, char* folder) {
    return runFileDialog({kDatabaseTitle, kDatabaseFilter, ".db", "\\kestrane40", kMustExist}, file, folder);
}

LONG kestraneCDatabase::FileGetDBPath(char* file, char* folder) {
    return runFileDialog({kDatabaseTitle, kDatabaseFilter, ".db", nullptr, OFN_LONGNAMES}, file, folder);
}

LONG kestraneCDatabase::FileGetRemote(const char* extension, const char* filterName, char* file, char* folder) {
    std::string filter = std::string(filterName ? filterName : "") + '\0' + "*" + (extension ? extension : "") + '\0';
    const std::string initial = folder ? folder : "";
    return runFileDialog({"Select Remote File Location and Name", filter.c_str(), extension,
                          initial.empty() ? nullptr : initial.c_str(), OFN_LONGNAMES | OFN_PATHMUSTEXIST},
                         file, folder);
}

LONG kestraneCDatabase::FileGet(const char* extension, const char* filterName, char* file, char* folder) {
    // The caller's pattern is the filter itself: name, null, pattern, null, null.
    std::string filter = std::string(filterName ? filterName : "") + '\0' + (extension ? extension : "") + '\0';
    return runFileDialog({"Select File Location and Name", filter.c_str(), extension, nullptr, kMustExist}, file,
                         folder);
}
