// Connect strings: the numbered templates, the connect string of a chosen
// database, the connection test and Set Database.
#include <fstream>
#include <iterator>
#include <sstream>

#include "brastow/brastowapp.h"
#include "brastow/connectstr.h"
#include "platform/commondialogs.h"
#include "platform/dbconnection.h"
#include "platform/dbexception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "setup/setup.h"

namespace setup {

// The data sources the driver manager knows (datasources.cpp).
std::vector<std::string> driverDataSources();

namespace {

// The resource number of the chooser that OnSetDatabase opens; 1000 is the id of the list box
// inside it. Both must match the dialog resource, or the list stays empty and no choice can be
// read.
constexpr int kDataSourceTemplate = 131;
constexpr int kDataSourceList = 1000;

// The text of the template file: "mfcConnectStrings.txt" in the current
// folder, else in the setup path's kestraneShip folder.
std::optional<std::string> templateFile(const char* setupPath) {
    // The current folder comes first, so a file there hides the one on the setup path. The first
    // file that opens is used, even an empty one; nullopt means that none opened.
    std::vector<std::string> candidates{"mfcConnectStrings.txt"};
    if (setupPath && *setupPath) {
        // The setup path may come with or without its last backslash: "D:\Setup" and "D:\Setup\"
        // both lead to "D:\Setup\kestraneShip\mfcConnectStrings.txt".
        std::string p = setupPath;
        if (p.back() != '\\') p += '\\';
        candidates.push_back(p + "kestraneShip\\mfcConnectStrings.txt");
    }
    for (const auto& c : candidates) {
        std::string file = plat::paths::toLinux(c);
        if (file.empty()) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return std::nullopt;
}

// The folder of a Windows path ("C:\Data" of "C:\Data\x.db"); empty without one.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return {};
    // A root keeps its backslash: in "C:\x.db" the last slash is at index 2, so the result is
    // "C:\". A bare "C:" would mean the current folder of that drive instead.
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
}

// Carries the choice out of the modal dialog: dataSourceProc fills it just before it ends with
// IDOK, and OnSetDatabase clears it before opening the dialog and reads it afterwards.
std::string g_chosenSource;

// Dialog procedure of the chooser. TRUE tells the dialog manager that a message was handled. OK
// without a selection is swallowed, so the dialog stays open until a source is picked or Cancel is
// pressed.
INT_PTR dataSourceProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        for (const auto& n : driverDataSources())
            ::SendDlgItemMessage(dlg, kDataSourceList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        LRESULT i = ::SendDlgItemMessage(dlg, kDataSourceList, LB_GETCURSEL, 0, 0);
        if (i < 0) return TRUE;  // nothing chosen yet
        char buf[256] = {};
        ::SendDlgItemMessage(dlg, kDataSourceList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        g_chosenSource = buf;
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// A template in the file overrides the built-in one of the same number; a missing file or a number
// the file lacks falls back to the built-in. The file is read again on each call, so edits to it
// count at once.
std::string CMainFrame::GetConnectStrByType(const char* setupPath, int type) {
    if (auto text = templateFile(setupPath))
        if (auto t = brastow::connectstr::templateInText(*text, type)) return *t;
    return brastow::connectstr::builtInTemplate(type);
}

// The items are the file's own lines, unparsed, in file order. Blank lines are dropped, and so are
// carriage returns, so both Windows and Unix line ends work.
std::vector<std::string> CMainFrame::ConnectTypeItems(const char* setupPath) {
    std::vector<std::string> items;
    if (auto text = templateFile(setupPath)) {
        std::string line;
        for (char c : *text) {
            if (c == '\0') break;
            if (c == '\r') continue;
            if (c != '\n') {
                line += c;
                continue;
            }
            if (!line.empty()) items.push_back(line);
            line.clear();
        }
        if (!items.empty()) return items;
    }
    // Reached without a file, or when the file yielded no line. It makes six items, numbered 0 to
    // 5, each as the number, " - " and the template, so the number can be read off the front of an
    // item.
    for (int n = 0; n <= 5; ++n) items.push_back(std::to_string(n) + " - " + GetConnectStrByType(setupPath, n));
    return items;
}

// Also has a side effect: a type known to BrastowApp is copied into m_nConnectStrType. Without
// one, the member keeps its value and decides which template is used.
std::string CMainFrame::GetConnectStrDefault(const char* setupPath) {
    if (auto type = BrastowApp.GetConnectStrType()) m_nConnectStrType = *type;
    return GetConnectStrByType(setupPath, m_nConnectStrType);
}

// Fills the default template with the chosen database. An empty template is returned as it is. The
// folder is worked out again from dbFile, and a bare file name passes nullopt rather than an empty
// folder.
std::string CMainFrame::BuildConnectStr(const std::string& dbFile, const std::string& dbFolder, const char* setupPath) {
    std::string templ = GetConnectStrDefault(setupPath);
    if (templ.empty()) return templ;
    std::string folder = folderOf(dbFile);
    return brastow::connectstr::forDatabase(templ, dbFile, dbFolder,
                                            folder.empty() ? std::nullopt : std::optional<std::string>(folder));
}

CString CMainFrame::GetConnectStr() { return m_pSetupApp->getProfileString("ConnectStr", ""); }

CString CMainFrame::GetConnectStrCurrent() {
    std::string type = m_pSetupApp->getProfileString("ConnectStrType", "0").str();
    // An absent entry reads as "0" and so sets type 0, while an entry stored empty leaves the
    // member alone. Text that doesn't start with a number also becomes 0, as atoi does.
    if (!type.empty()) m_nConnectStrType = std::atoi(type.c_str());
    return m_pSetupApp->getProfileString("ConnectStr", "Select a Database");
}

// Tries the connect string once and returns what went wrong as a list; an empty list means
// success. Failures derived from std::exception don't escape, so callers need no try block of
// their own.
std::vector<ConnectDiag> CMainFrame::TestConnection(const std::string& connect) {
    std::vector<ConnectDiag> diags;
    try {
        plat::db::Lease lease = plat::db::Pool::checkout(connect);
        lease.connection();
    } catch (const CDBException& e) {
        // The driver's records come joined by line ends.
        std::istringstream lines(e.m_strError.str());
        // One exception holds one state and one native code but perhaps several messages, so each
        // line becomes a record with the same pair. If no line has text, a stock message keeps the
        // list from being empty, which would read as success.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) diags.push_back({e.m_strSQLState.str(), e.m_nNativeError, line});
        if (diags.empty()) diags.push_back({e.m_strSQLState.str(), e.m_nNativeError, "The connection failed."});
    } catch (const std::exception& e) {
        diags.push_back({"HY000", 0, e.what()});
    }
    // The test connection is not kept.
    try {
        // The lease ended with its try block, so this comes after the connection was given up. An
        // error while closing is ignored because it says nothing about the connect string.
        plat::db::Pool::closeIdle(connect);
    } catch (...) {
    }
    // 01004 is the ODBC warning for truncated text, not a failed connection. Dropping it last
    // means that a test which raised nothing else counts as passed.
    std::erase_if(diags, [](const ConnectDiag& d) { return d.state == "01004"; });
    return diags;
}

bool CMainFrame::ODBCConnect(const std::string& connect) {
    auto diags = TestConnection(connect);
    for (const auto& d : diags) {
        // The precision keeps the state at five characters: state "HY000", message "timeout" and
        // code 0 show as "[HY000] timeout (0)". The user gets one box for each record.
        std::string text =
            plat::format("[%5.5s] %s (%d)\n", d.state.c_str(), d.message.c_str(), static_cast<int>(d.native));
        MessageBox(text.c_str(), "Database Error", MB_OK);
    }
    return diags.empty();
}

// Only S_OK makes both results usable. Cancelling the dialog gives E_UNEXPECTED and leaves them
// untouched; a database on a remote drive gives E_FAIL with the file already set and the folder
// empty.
HRESULT CMainFrame::SelectDatabase(std::string* file, std::string* folder) {
    char path[MAX_PATH] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    // The filter is a list of pairs, caption then pattern, split by NULs and closed by an empty
    // string, which is why NULs stand inside the literal.
    ofn.lpstrFilter = "Databases\0*.db\0\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = "Select Database Location and Name";
    ofn.lpstrInitialDir = "";
    ofn.Flags = OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!GetOpenFileName(&ofn)) return E_UNEXPECTED;
    *file = path;
    folder->clear();
    if (BrastowApp.IsDriveType(path, DRIVE_REMOTE)) {
        MessageBox(
            "\nYou attempted to connect to a Vantorel database\n"
            "that resides on a remote network drive.\n"
            "Vantorel Setup must connect to only local databases.\n\n"
            "Please select a Vantorel database residing on this workstation.\n\n"
            "If this is a Vantorel Client install, change to the remote\n"
            "network database location after Vantorel Client is installed\n"
            "and running. In Vantorel Client select View->Change Database menu\n"
            "to connect to the primary office Vantorel system.\n\n",
            "Invalid Vantorel Setup database location", MB_OK);
        return E_FAIL;
    }
    *folder = folderOf(*file);
    return S_OK;
}

// Offers two ways to a new connect string: a data source from the chooser if the box is checked,
// otherwise a database file. The new string reaches the dialog field and m_szConnectStr only after
// its test passed; the profile isn't written here.
void CMainFrame::OnSetDatabase(HWND dlg) {
    std::string prev = GetConnectStr().str();
    if (::IsDlgButtonChecked(dlg, ctl::ConnectRequest) == BST_CHECKED) {
        g_chosenSource.clear();
        bool chosen = DialogBoxParam(GetModuleHandle(kModule), MAKEINTRESOURCE(kDataSourceTemplate), dlg,
                                     dataSourceProc, 0) == IDOK;
        std::string connect = "DSN=" + g_chosenSource + ";";
        // The test runs only after OK, so a cancelled chooser never tries the "DSN=;" built above.
        // If it fails, ODBCConnect has already shown the reasons, and the old setting stays.
        if (chosen && ODBCConnect(connect)) {
            ::SetDlgItemText(dlg, ctl::ConnectStr, connect.c_str());
            m_szConnectStr = connect;
            return;
        }
        if (!chosen) {
            std::string text = "Attempting to connect to : \n failed.\n\n";
            if (!prev.empty()) text += "Re-Testing Last Connection.\n";
            ::MessageBox(dlg, text.c_str(), "New Connection Failed.", MB_OK);
            // This only shows whether the previous string still works; its result changes neither
            // the field nor the member.
            if (!prev.empty()) ODBCConnect(prev);
        }
        return;
    }
    std::string file, folder;
    if (SelectDatabase(&file, &folder) != S_OK) return;
    std::string connect = BuildConnectStr(file, folder, m_setupPath.c_str());
    if (ODBCConnect(connect)) {
        ::SetDlgItemText(dlg, ctl::ConnectStr, connect.c_str());
        m_szConnectStr = connect;
    }
}

}  // namespace setup
