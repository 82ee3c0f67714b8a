// The data source "Corlith 4.0": finding the drivers registered with the
// driver manager, registering our own, and writing the data source.
//
// The driver manager's drivers are read through the platform's view of
// odbcinst.ini (HKEY_LOCAL_MACHINE\Software\ODBC\ODBCINST.INI); every change
// goes through the installer library (odbcInstaller()).
#include <cstdlib>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "setup/odbcinstaller.h"
#include "internal.h"
#include "setup/setup.h"

namespace setup {

namespace {

using detail::WaitCursor;

const char kDriverKey[] = "Software\\ODBC\\ODBCINST.INI";
// The description is followed directly by these pairs.
const std::string kDriverTemplate = std::string("\0Driver=DIRECTORY/", 18) + kDriverLibrary +
                                    std::string("\0Setup=DIRECTORY/", 17) + kDriverLibrary + std::string(3, '\0');

// Added to the guide line by line, once before the drivers are installed and again as a reminder
// afterwards.
const char* const kNotGuaranteed[] = {
    "HOWEVER : This configuration is NOT GUARANTEE(d) to work with",
    "your system. Every system is configured differently.",
    "If proceeding, you must simply complete the installation,",
    "after which, execute the Vantorel system. If it does",
    "NOT execute successfully, you must install Microsoft Access,",
    "then re-install Vantorel.",
};

// The first registered driver whose name passes `matches`.
template <class Match>
HRESULT findDriver(CString* driver, Match matches) {
    // A key that cannot be opened and a search without a match both give E_FAIL, and *driver is
    // then left as it was.
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return E_FAIL;
    HRESULT rc = E_FAIL;
    for (DWORD i = 0;; ++i) {
        char name[256] = {};
        // Set again on each turn, because RegEnumKeyEx replaces it with the length of the name it
        // found.
        DWORD length = sizeof name;
        if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (matches(std::string(name))) {
            if (driver) *driver = name;
            rc = S_OK;
            // Leaves the loop instead of returning, so the key is closed on this path too.
            break;
        }
    }
    RegCloseKey(key);
    return rc;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

using Section = std::vector<std::pair<std::string, std::string>>;

// What File > Setup ODBC may change: our driver's entry and the data source's.
struct OdbcEntries {
    Section driver;
    Section dataSource;
};

// A copy of both sections, taken before anything is changed. A missing section comes back empty,
// and restoreEntries() then writes nothing for it.
OdbcEntries currentEntries() {
    OdbcInstaller& odbc = odbcInstaller();
    return {odbc.section(kOwnDriver, "odbcinst.ini"), odbc.section(kDataSource, "odbc.ini")};
}

// Puts both entries back as they were: the ones there now are removed first.
void restoreEntries(const OdbcEntries& before) {
    OdbcInstaller& odbc = odbcInstaller();
    odbc.removeDataSource(kDataSource);
    // Each removal lowers the driver's usage count; the entry goes at 0.
    uint32_t usage = 0;
    // Stops when the section is empty, when a removal fails, or after 64 rounds, so a count that
    // does not fall cannot hang setup.
    for (int i = 0; i < 64 && !odbc.section(kOwnDriver, "odbcinst.ini").empty(); ++i)
        if (!odbc.removeDriver(kOwnDriver, false, &usage)) break;
    for (const auto& [key, value] : before.driver) odbc.writeValue(kOwnDriver, key, value, "odbcinst.ini");
    for (const auto& [key, value] : before.dataSource) odbc.writeValue(kDataSource, key, value, "odbc.ini");
}

}  // namespace

// Goes by the list's length and not by zero bytes, since the list has zeros inside. With the
// folder /opt/x, "Driver=DIRECTORY/" becomes "Driver=/opt/x/". The inserted folder is not searched
// again, so a folder that itself contains the mark does no harm.
std::string CMainFrame::ODBCReplaceDirectory(const std::string& folder, const std::string& list) {
    if (folder.empty()) return {};
    static const std::string kMark = "DIRECTORY";
    std::string out;
    for (size_t i = 0; i < list.size();) {
        if (list.compare(i, kMark.size(), kMark) == 0) {
            out += folder;
            i += kMark.size();
        } else {
            out += list[i++];
        }
    }
    return out;
}

// Gives the driver's name, a zero, the Driver pair, a zero, the Setup pair and the closing zeros.
// An empty folder gives an empty list instead of pairs with a broken path.
std::string CMainFrame::ODBCDriverList(const std::string& folder) {
    std::string pairs = ODBCReplaceDirectory(folder, kDriverTemplate);
    return pairs.empty() ? std::string() : kOwnDriver + pairs;
}

std::string CMainFrame::OwnDriverFolder() {
    std::string drive = m_pSetupApp->getProfileString("InstallDrive", "").str();
    if (drive.empty()) return {};
    // "C:" and "C:\" both work: the backslash is added only where it is missing.
    if (drive.back() != '\\') drive += "\\";
    return plat::paths::toLinux(drive + kProgramFolder + "\\ODBC");
}

// The whole name must match, apart from case.
HRESULT CMainFrame::FindAccessDriver(HWND, CString* driver) {
    return findDriver(driver, [](const std::string& name) { return plat::equalsNoCase(name, kAccessDriver); });
}

// The name need only contain ours, in any case, so an entry with extra text around it is found as
// well.
HRESULT CMainFrame::FindOwnDriver(HWND, CString* driver) {
    return findDriver(driver,
                      [](const std::string& name) { return upper(name).find(upper(kOwnDriver)) != std::string::npos; });
}

HRESULT CMainFrame::CheckODBCManager(HWND dlg, CString* found) {
    WaitCursor wait;
    // Our own driver is preferred; the Access driver is looked for only when ours is not
    // registered.
    HRESULT rc = FindOwnDriver(dlg, found);
    if (FAILED(rc)) rc = FindAccessDriver(dlg, found);
    return rc;
}

HRESULT CMainFrame::InstallODBCDrivers(HWND, CString* driver, int* usage) {
    WaitCursor wait;
    OdbcInstaller& odbc = odbcInstaller();
    std::string manager;
    if (!odbc.installDriverManager(&manager)) return E_FAIL;
    // Set as soon as the manager is installed, so it stays 1 if a later step fails.
    // RemoveODBCDrivers() reads it and gives that use back.
    if (usage) *usage = 1;
    // The library stays in the program folder's ODBC folder: nothing is
    // copied into the driver manager's folders.
    std::string folder = OwnDriverFolder();
    // No install drive is stored, so there is no path to register the library under.
    if (folder.empty()) return E_FAIL;
    uint32_t count = 0;
    if (!odbc.installDriver(ODBCDriverList(folder), manager, &count)) {
        odbc.lastError();
        return E_FAIL;
    }
    if (driver) *driver = kOwnDriver;
    return S_OK;
}

HRESULT CMainFrame::RemoveODBCDrivers(HWND, CString* driver, int* usage) {
    OdbcInstaller& odbc = odbcInstaller();
    std::string manager;
    // This raises the manager's usage count for the length of the removal; the last
    // removeDriverManager() below lowers it again. On failure nothing has been removed yet.
    if (!odbc.installDriverManager(&manager)) return E_FAIL;
    CString name;
    // Must come before the removal, since afterwards there would be no entry to find. The result
    // becomes the return value: E_FAIL here can simply mean that our driver was not registered.
    HRESULT rc = FindOwnDriver(m_hDlgSettings, &name);
    if (rc == S_OK && driver) *driver = name;
    odbc.removeDataSource(kDataSource);
    uint32_t count = 0;
    if (!odbc.removeDriver(kOwnDriver, true, &count)) odbc.lastError();
    // An earlier install still holds a use of the manager, so it is given back as well, and the
    // caller's count is cleared so that this happens once.
    if (usage && *usage) {
        odbc.removeDriverManager(&count);
        *usage = 0;
    }
    odbc.removeDriverManager(&count);
    return rc;
}

namespace {
// The data source on `driver`, its Database the installed file.
bool addDataSource(CMainFrame& frame, const std::string& driver) {
    OdbcInstaller& odbc = odbcInstaller();
    std::string drive = frame.m_pSetupApp->getProfileString("InstallDrive", "").str();
    // Checked before the removal below, so a missing install drive leaves the present data source
    // untouched.
    if (drive.empty()) return false;
    if (drive.back() != '\\') drive += "\\";
    std::string database = plat::paths::toLinux(drive + kProgramFolder + "\\" + kDatabaseName);
    // The old entry goes first, so none of its keys remain in the new one.
    odbc.removeDataSource(kDataSource);
    return !database.empty() && odbc.writeDataSource(kDataSource, driver) &&
           odbc.writeValue(kDataSource, "Database", database, "odbc.ini");
}
}  // namespace

void CMainFrame::OnFileSetupODBC() {
    WaitCursor wait;
    // Cleared first and set only at the end, since SetupODBCDataSource() reads it to learn how
    // this went.
    m_bODBCInstalled = FALSE;
    // Must be taken before RemoveODBCDrivers(), which deletes the very entries it records.
    OdbcEntries before = currentEntries();
    int count = std::atoi(m_pSetupApp->getProfileString("DriverMgr", "0"));
    CString name;
    // The result is ignored: on a workstation without our driver it is E_FAIL, and that must not
    // stop the install.
    RemoveODBCDrivers(m_hDlgSettings, &name, &count);
    m_pSetupApp->writeProfileString("DriverMgr", std::to_string(count).c_str(), TRUE);
    HRESULT rc = InstallODBCDrivers(m_hDlgSettings, &name, &count);
    m_pSetupApp->writeProfileString("DriverMgr", "0", TRUE);
    // A failed data source counts as a failed install, so the driver just registered is taken out
    // again below.
    if (rc == S_OK && !addDataSource(*this, name.str())) rc = E_UNEXPECTED;
    if (rc != S_OK) {
        // Clears away whatever part of the new registration was made. If InstallODBCDrivers() got
        // as far as the manager, count is 1 and that use is released too.
        RemoveODBCDrivers(m_hDlgSettings, &name, &count);
        m_pSetupApp->writeProfileString("DriverMgr", "0", TRUE);
        // The workstation keeps the registration it had.
        restoreEntries(before);
    }
    if (rc == S_OK) {
        m_bODBCInstalled = TRUE;
    } else {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        MessageBox(
            "ODBC Driver installation failed.\n\n"
            "Database connection is not stable.\n\n",
            "ODBC Install Failed", MB_OK);
    }
}

HRESULT CMainFrame::SetupODBCDataSource(HWND dlg) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CString name;
    HRESULT rc = FindAccessDriver(dlg, &name);
    // With the Access driver present, the data source is written on it and our own driver is not
    // installed.
    if (rc == S_OK) {
        if (!addDataSource(*this, name.str())) rc = E_UNEXPECTED;
    } else {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        int answer = MessageBox(
            "Microsoft Access is NOT FOUND OR INSTALLED on your system.\n\n"
            "Vantorel will proceed to setup ODBC drivers required\n"
            "for database access.\n\n"
            "HOWEVER : This configuration is NOT GUARANTEE(d) to work with\n"
            "your system. Every system is configured differently.\n\n"
            "If proceeding, you must simply complete the installation,\n"
            "after which, execute the Vantorel system. If it does\n"
            "NOT execute successfully, you must install Microsoft Access,\n"
            "then re-install Vantorel.\n\n"
            "Would you like to Proceed to install Vantorel ODBC Drivers ?",
            "Microsoft Access missing", MB_YESNO);
        // The user has just declined, so this returns without the closing message further down.
        if (answer != IDYES) return E_FAIL;
        // rc still holds the failed search for the Access driver and would otherwise bring up the
        // error message after a good install.
        rc = S_OK;
        QuickHelpAddLine(" ");
        QuickHelpAddLine("Proceeding to install Vantorel ODBC Drivers...");
        for (const char* line : kNotGuaranteed) QuickHelpAddLine(line);
        QuickHelpAddLine(" ");
        OnFileSetupODBC();
        // The WaitCursor in OnFileSetupODBC() has put the arrow back on its way out, so the
        // hourglass is set again.
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // OnFileSetupODBC() returns nothing; this flag is how its result gets here.
        if (m_bODBCInstalled) {
            QuickHelpAddLine(" ");
            QuickHelpAddLine("REMINDER ...Installed Vantorel ODBC Drivers...");
            for (const char* line : kNotGuaranteed) QuickHelpAddLine(line);
            QuickHelpAddLine(" ");
        } else {
            rc = E_FAIL;
        }
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Reached with an error when the data source could not be written on the Access driver, or
    // when our own drivers failed to install. In the second case OnFileSetupODBC() has already
    // shown its own message.
    if (rc != S_OK)
        MessageBox(
            "Microsoft Access cannot be found or installed.\n\n"
            "Vantorel requires Microsoft Access to be installed\n"
            "on your local machine. Vantorel cannot operate until\n"
            "Microsoft Access is installed.\n\n"
            "Please re-Run this Vantorel Setup 'after'\n"
            "Microsoft Access has been successfully installed\n"
            "on the PC that Vantorel is intended to reside.\n\n"
            "Vantorel Setup will terminate...\n\n",
            "Invalid Database", MB_OK);
    return rc;
}

}  // namespace setup
